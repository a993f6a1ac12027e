/* A filter that fails in a new way each time that it is chosen: first it reports an error of its own, then it
   asks for a margin wider than any that a filter may have, and then it runs out of memory and fails once more
   as it is finished. */
#include "kelvandor_plugin.h"

static int Entry(int selector, void* data) {
    KvFilterBlock* const block = data;
    switch (selector) {
        case kKvFilterParameters: ++block->parameters[0]; break;
        case kKvFilterStart:
            if (block->parameters[0] == 2) block->margin = 100000;
            break;
        case kKvFilterArea:
            if (block->parameters[0] == 1) return kKvFailed;
            if (block->parameters[0] == 3) return kKvOutOfMemory;
            break;
        case kKvFilterFinish:
            if (block->parameters[0] == 3) return kKvFailed;
            break;
    }
    return kKvOK;
}

const KvPlugIn kvPlugIn = {KV_PLUG_IN_VERSION, kKvFilter, Entry, "Misbehave", "Samples", 0};
