/* All that a Kelvandor plug-in needs, for C and C++. See docs/plug-ins.md. */
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KV_PLUG_IN_VERSION 1

/* KV_CODE('m', 'e', 'm', 'o') */
#define KV_CODE(a, b, c, d) ((uint32_t)(a) << 24 | (uint32_t)(b) << 16 | (uint32_t)(c) << 8 | (uint32_t)(d))

enum { kKvExtension = 0, kKvFilter = 1 };

/* What an entry point answers. Another negative number is reported as the error of that code when the program
   has a text for it, and else with the plug-in's name and the number; a positive one stops the work without
   an alert. */
enum { kKvOK = 0, kKvFailed = -1, kKvOutOfMemory = -108, kKvCancelled = -128 };

enum {
    kKvGrayscale = 1,
    kKvIndexed = 2,
    kKvRGB = 3,
    kKvCMYK = 4,
    kKvMultichannel = 7,
    kKvDuotone = 8,
    kKvLab = 9
};

typedef struct KvPlugIn {
    int32_t version; /* KV_PLUG_IN_VERSION */
    int32_t kind;
    int (*entry)(int selector, void* block);
    const char* name;     /* UTF-8 */
    const char* category; /* filters: the submenu, or null */
    uint32_t modes;       /* filters: 1 << mode for each mode that they can work in; 0 for all */
} KvPlugIn;

/* The module defines this. */
extern __attribute__((visibility("default"))) const KvPlugIn kvPlugIn;

/* Extensions */

enum {
    kKvExtensionStart = 1, /* with a KvExtensionBlock */
    kKvExtensionEnd = 2    /* with no block */
};

typedef void (*KvRoutine)(void);

typedef struct KvSuite {
    uint32_t code;
    int16_t version;
    int16_t slotCount;
    KvRoutine* slots; /* the live table */
} KvSuite;

typedef struct KvExtensionBlock {
    int32_t hostValue;
    int32_t suiteCount;
    KvSuite suites[5]; /* core, prss, vide, memo, disp */
} KvExtensionBlock;

/* Filters. Every selector comes with a KvFilterBlock. */

enum {
    kKvFilterParameters = 1, /* left out when the last filter is repeated */
    kKvFilterStart = 2,
    kKvFilterArea = 3,  /* once for each piece of the area */
    kKvFilterFinish = 4 /* follows every start that succeeded */
};

enum { kKvMaxPlanes = 16, kKvMaxMargin = 256 };

typedef struct KvPlane {
    int32_t channel;
    int32_t sourceRowBytes;
    int32_t resultRowBytes;
    const uint8_t* source; /* the piece's top-left pixel; the margin lies around it */
    uint8_t* result;       /* starts as a copy of the source */
} KvPlane;

typedef struct KvFilterBlock {
    int32_t hostValue;
    int32_t mode;
    int32_t imageRows, imageColumns;
    /* The filter's own. They start as zeros and last until the program ends; the module may not. */
    uint64_t parameters[32];
    /* Set this at the start: how many pixels around a piece the filter reads. Edges are repeated. */
    int32_t margin;

    /* With kKvFilterArea: the piece, and the channels that are being edited. */
    int32_t top, left, rows, columns;
    int32_t planeCount;
    KvPlane planes[kKvMaxPlanes];
} KvFilterBlock;

#ifdef __cplusplus
}
#endif
