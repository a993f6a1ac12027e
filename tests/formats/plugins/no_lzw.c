/* An extension that refuses TIFF files with LZW compression. */
#include <stdbool.h>

#include "kelvandor_plugin.h"

enum { kQuerySetting = 7, kReadImageHook = 15 };
typedef bool (*QuerySetting)(uint32_t signature, uint32_t key, intptr_t* result);

/* The first member of the coding is its compression. */
static bool RefuseLZW(const int* coding) {
    return coding[0] == 5;
}

static int Entry(int selector, void* data) {
    if (selector != kKvExtensionStart) return kKvOK;
    const KvExtensionBlock* const block = data;
    const QuerySetting query = (QuerySetting)block->suites[0].slots[kQuerySetting];
    intptr_t fileSuite;
    if (!query(KV_CODE('Q', '4', 'X', 'M'), KV_CODE('f', 'i', 'l', 'e'), &fileSuite)) return kKvFailed;
    ((const KvSuite*)fileSuite)->slots[kReadImageHook] = (KvRoutine)RefuseLZW;
    return kKvOK;
}

const KvPlugIn kvPlugIn = {KV_PLUG_IN_VERSION, kKvExtension, Entry, "No LZW"};
