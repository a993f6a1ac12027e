/* An extension that reports a failure of its own when it is started, or else when it is ended: FAIL_WHEN is
   the selector. */
#include "kelvandor_plugin.h"

static int Entry(int selector, void* data) {
    (void)data;
    return selector == FAIL_WHEN ? kKvFailed : kKvOK;
}

const KvPlugIn kvPlugIn = {KV_PLUG_IN_VERSION, kKvExtension, Entry, NAME};
