/*
 * Stores a list of curves behind a version word and a count, and reads it back into a full set
 * whose remaining entries keep their defaults.
 */
#include "color/model/CurvesFile.h"

#include "framework/core/Streams.h"

namespace kv {
namespace {

constexpr int kCurvesFileVersion = 1;

}  // namespace

CurveSet ReadCurvesFile(TReadStream& stream) {
    if (stream.ReadShort() != kCurvesFileVersion) RaiseFailure(kErrBadData);
    CurveSet curves;
    const int count = stream.ReadShort();
    // The count bounds the writes into the fixed array below; an empty list is refused too.
    if (count < 1 || count > std::ssize(curves)) RaiseFailure(kErrBadData);
    for (int index = 0; index < count; ++index) curves[index] = ReadCurveRecord(stream);
    return curves;
}

void WriteCurvesFile(TWriteStream& stream, std::span<const CurveRecord> curves) {
    stream.WriteShort(kCurvesFileVersion);
    stream.WriteShort(int(curves.size()));
    for (const CurveRecord& curve : curves) WriteCurveRecord(stream, curve);
}

}  // namespace kv
