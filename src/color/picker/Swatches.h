// The list of colours that the colours palette keeps, and its files.
#pragma once

#include <vector>

#include "color/model/ColorValue.h"

namespace kv {

using SwatchList = std::vector<ColorValue>;

constexpr int kMaxSwatches = 4096;

// Both do nothing to a full list.
void InsertSwatch(SwatchList& list, int index, const ColorValue& color);
void AppendSwatch(SwatchList& list, const ColorValue& color);

// A swatches file starts with a version; the list in the preferences does not. Colours that this program
// does not know are left out.
SwatchList ReadSwatchList(TReadStream& stream, bool withVersion);
void WriteSwatchList(TWriteStream& stream, const SwatchList& list, bool withVersion);
// Red, green and blue bytes.
SwatchList ReadColorTableSwatches(TReadStream& stream);
SwatchList ReadDefaultSwatches();

// Both ask the user for the file. A failure leaves the list, or the file, as it was.
void LoadSwatches(SwatchList& list, bool append);
void SaveSwatches(const SwatchList& list);

}  // namespace kv
