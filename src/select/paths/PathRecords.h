// The stored form of a path: records of 26 bytes, big-endian, with coordinates as 8.24 fractions of a frame.
// Image resources, the clipboard and plug-ins all use it.
//
// A record is a 16-bit selector and 24 bytes: 0 and 3 start a closed or open subpath (with its knot count),
// 1, 2, 4 and 5 are knots (linked, unlinked; closed, open), 6 the fill rule and 7 the clipboard's frame.
#pragma once

#include <optional>

#include "platform/base/Bytes.h"
#include "platform/base/Fixed.h"
#include "select/paths/Path.h"

namespace kv {

constexpr int kPathRecordSize = 26;

// What a path's records take, without a frame record.
int64_t PathRecordsSize(const TPath& path);

// Frames are in pixels. Empty subpaths are not written, nor names, selections or flags but the link.
Bytes WritePathRecords(const TPath& path, const VRect& frame);

// Adds the subpaths of the records at the front of the path, the last record's first, and sets its fill
// rule. Reading stops at the first record that belongs to no subpath. A failure takes back what was added.
void ReadPathRecords(ByteSpan records, const VRect& frame, TPath& path);

// The clipboard's form starts with the frame of the image it came from and its resolution.
struct ClipboardFrame {
    VRect frame;
    Fixed resolution = 0;  // pixels per inch
};
Bytes WriteClipboardPathRecords(const TPath& path, const ClipboardFrame& frame);
// None when the records do not start with a usable frame.
std::optional<ClipboardFrame> ReadClipboardPathRecords(ByteSpan records, TPath& path);

}  // namespace kv
