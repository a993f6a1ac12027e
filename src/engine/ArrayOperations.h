// Copies, fills and measures areas of arrays, on all workers. Areas are clipped to the arrays. These report
// progress, and only the two stream operations can be cancelled.
#pragma once

#include "engine/VMArray.h"

namespace kv {

class TReadStream;
class TWriteStream;

// Between any tile grids, and from 1 to 8, 8 to 1 and 16 to 8 bits. A 1-bit destination ignores `invert`,
// unless CopyVMArray fills it from another 1-bit array.
void CopyArrayRect(TVMArray& destination, const Rect& area, bool invert, const TVMArray& source);
void CopyVMArray(TVMArray& destination, bool invert, const TVMArray& source);

// Between arrays with the same tiles. A page without contents stays so in the copy.
void CopyPages(TVMArray& destination, bool invert, const TVMArray& source);

Owned<TVMArray> DuplicateVMArray(const TVMArray& source, bool invert = false, int interleave = 1);
Owned<TVMArray> NewArrayFromRect(const TVMArray& source, const Rect& area, bool invert = false,
                                 int interleave = 1);
// These two answer a single-page array for a single-page source.
Owned<TVMArray> CopyArrayPart(const TVMArray& source, const Rect& area, int interleave = 1);
Owned<TVMArray> CloneVMArray(const TVMArray& source, int interleave = 1);

// The value is a byte. Whole tiles become constant pages.
void FillArrayRect(TVMArray& array, const Rect& area, int value);
// 8 or 16 bits.
void MapArrayRect(TVMArray& array, const Rect& area, const LookUpTable& table);

// For backups: each tile that meets the area and has no contents is copied whole from the source.
void FillMissingTiles(TVMArray& array, const Rect& area, const TVMArray& source);
// For restoring them: copies the area where the source's tiles have contents.
void CopyTilesWithData(const TVMArray& source, const Rect& area, TVMArray& destination);
// The arrays have one depth. Tiles that are whole in both change owners and no bytes move.
void SwapArrayRects(TVMArray& a, const Rect& area, TVMArray& b);

// Around the pixels of an 8-bit array that are not 0 (not 255 on a white background); all zeros for none.
Rect BoundsOfNonBackground(const TVMArray& array, const Rect& area, bool whiteBackground = false);
Rect ArrayBoundsOfNonBackground(const TVMArray& array, bool whiteBackground = false);

// The form in settings files. Reading raises kErrBadData when the bounds or the depth are not the array's,
// and kErrBadPackedRow for a damaged row.
void WriteVMArray(const TVMArray& array, TWriteStream& stream);
void ReadVMArray(TVMArray& array, TReadStream& stream);

}  // namespace kv
