// Sampling, converting and storing the curve of an ink.
#pragma once

#include "color/model/TransferRecord.h"

namespace kv {

class TReadStream;
class TWriteStream;
struct CurveRecord;

// Dot areas are in tenths of a percent.
constexpr int kSolid = 1000;

// Node j is the dot area printed for 25 j.
using TransferNodes = std::array<int, 41>;
constexpr int kTransferNodeStep = 25;
TransferNodes SampleTransferRecord(const TransferRecord& record);

TransferRecord CurveToTransferRecord(const CurveRecord& curve);

TransferRecord ReadTransferRecord(TReadStream& stream);  // raises kErrBadData
void WriteTransferRecord(TWriteStream& stream, const TransferRecord& record);

}  // namespace kv
