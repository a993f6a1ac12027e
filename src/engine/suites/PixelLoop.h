// For the source files that define pixel routines.
#pragma once

#include "engine/Block.h"
#include "engine/suites/CoreSuite.h"

// Compiles a function twice, with its helpers and lambdas inlined; the loader picks the AVX2 form where the
// processor has it. Not for templates, nor for a function that a failure may pass through. The choice is
// made before a sanitizer has started, so those builds have the plain form only.
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) && \
    !defined(__SANITIZE_THREAD__)
#define KV_PIXEL_LOOP __attribute__((target_clones("avx2", "default"), flatten))
#else
#define KV_PIXEL_LOOP
#endif

namespace kv {

// Calls pixel(byte of the first block, bytes of the others...) over 8-bit blocks, in a loop that the
// compiler can vectorise. The first block gives the size. Capture by value, or each store reloads what was
// captured.
//     ForEachPixel([=](uint8_t& to, uint8_t from) { to = std::max(to, from); }, destination, source);
template <class Pixel, class First, class... Others>
inline void ForEachPixel(Pixel pixel, const First first, const Others... others) {
    CoreSuite::LoopHook();
    const auto alongRow = [&](auto*... row) {
        for (int column = 0; column < first.columns; ++column) pixel(row[column]...);
    };
    for (int row = 0; row < first.rows; ++row) alongRow(first.Row(row), others.Row(row)...);
}

// Calls work(start of a row of the first block, of the others...).
template <class Work, class First, class... Others>
inline void ForEachRow(Work work, const First first, const Others... others) {
    CoreSuite::LoopHook();
    if (first.IsEmpty()) return;
    for (int row = 0; row < first.rows; ++row) work(first.Row(row), others.Row(row)...);
}

}  // namespace kv
