/* A filter that moves the picture to the right, by one pixel more each time that it is chosen. It fails the
   third time. */
#include <string.h>

#include "kelvandor_plugin.h"

static void Shift(const KvFilterBlock* block, const KvPlane* plane, int distance) {
    for (int row = 0; row < block->rows; ++row) {
        memcpy(plane->result + row * plane->resultRowBytes,
               plane->source + row * plane->sourceRowBytes - distance, block->columns);
    }
}

static int Entry(int selector, void* data) {
    KvFilterBlock* const block = data;
    const int distance = (int)block->parameters[0];
    switch (selector) {
        case kKvFilterParameters: ++block->parameters[0]; break;
        case kKvFilterStart: block->margin = distance; break;
        case kKvFilterArea:
            if (distance == 3 && block->left > 0) return kKvOutOfMemory;
            for (int i = 0; i < block->planeCount; ++i) Shift(block, &block->planes[i], distance);
            break;
    }
    return kKvOK;
}

const KvPlugIn kvPlugIn = {KV_PLUG_IN_VERSION, kKvFilter, Entry,
                           "Shift Right",      "Samples", 1 << kKvGrayscale | 1 << kKvRGB};
