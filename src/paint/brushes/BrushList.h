// The program's list of brush tips, and its form in brush files and in the preferences.
//
// Ids rise along the list. A tool keeps only the id of its tip.
#pragma once

#include "framework/core/List.h"
#include "paint/brushes/Brush.h"

namespace kv {

constexpr int kMaxBrushes = 500;
constexpr int kNoBrushIndex = -1;
constexpr FourCC kBrushFileType = "Q4BR"_cc;

using BrushList = TOwningList<TBrush>;

BrushList& Brushes();

// Null outside the list.
TBrush* BrushAt(int index);
// For a tip that has been deleted: the next one, or else the last. A negative id finds none.
int FindBrushIndex(int id);
inline TBrush* FindBrush(int id) {
    return BrushAt(FindBrushIndex(id));
}

// Six hard tips and ten soft ones.
void AddDefaultBrushes(BrushList& list);

enum class BrushIds { fresh, stored };

// The tips take the place of the list's, unless there are none, or go after them as far as there is room.
// A failure leaves the list as it was.
void ReadBrushList(BrushList& list, TReadStream& stream, BrushIds ids, bool append);
void WriteBrushList(const BrushList& list, TWriteStream& stream);

void ReadBrushFile(BrushList& list, TReadStream& stream, bool append);
void WriteBrushFile(const BrushList& list, TWriteStream& stream);

}  // namespace kv
