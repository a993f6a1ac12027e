/*
 * Works out the colour that each gray level prints with one to four inks, and stores the inks in
 * records of fixed size. A gray level passes through the curve of each ink to the share of paper
 * that the ink leaves uncovered; PrimaryShares turns these into the areas of sixteen primaries,
 * and their colours are averaged by area. The result depends on the current ink curves, which are
 * shared state, so colours and display tables have to be computed again when those change.
 */
#include "color/model/Duotone.h"

#include <algorithm>
#include <numeric>

#include "color/model/InkModel.h"
#include "color/model/TransferFunction.h"
#include "framework/core/Streams.h"
#include "platform/base/Failure.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"

namespace kv {
namespace {

constexpr int kMaxInks = DuotoneRecord::kMaxInks;
constexpr int kProcessInkNames = 1009;
constexpr IndexedString kStrBlackInk{kProcessInkNames, 4};

constexpr int kVersion = 1;
constexpr int kNameField = 63;
constexpr int kCurveBytes = 2 * TransferRecord::kPointCount;
constexpr int kSeparator = 20;

// The paper is covered by patches of each ink alone, of each overprint, and of nothing. Bit n is ink n.
constexpr int kPrimaryCount = 16;
constexpr int kPaper = kPrimaryCount - 1;
// The single inks come first, then the overprints in the order of DuotoneRecord::overprints, so
// that a primary less kMaxInks is an index into that array. With fewer inks the overprints in use
// are still the first ones: 1 for two inks, 4 for three, 11 for four.
constexpr unsigned kInksOfPrimary[kPrimaryCount] = {1, 2, 4, 8, 3, 5, 6, 7, 9, 10, 12, 11, 13, 14, 15, 0};

constexpr bool HoldsInk(int primary, int ink) {
    return kInksOfPrimary[primary] >> ink & 1;
}

// White stands for the paper, and for primaries with an ink that is not in use: their overprint
// index is negative or past the count.
ModelTriple ColorOfPrimary(const DuotoneRecord& record, int primary) {
    if (primary < record.inkCount) return ColorValueToModel(record.inks[primary].color);
    const int overprint = primary - kMaxInks;
    if (overprint < 0 || overprint >= record.OverprintCount()) return kModelWhite;
    const ColorValue& stored = record.overprints[overprint];
    return ColorValueToModel(IsColorValueUndefined(stored) ? ComputeOverprintColor(record, overprint)
                                                           : stored);
}

// The share of the area that each primary covers, when each ink leaves so much uncovered.
std::array<int, kPrimaryCount> PrimaryShares(const std::array<int, kMaxInks>& uncovered) {
    // Inks are taken to fall independently of one another, so a primary covers the product of its
    // factors. If ink 0 leaves 1/4 uncovered and ink 1 leaves 1/2, ink 0 alone covers 3/8, ink 1
    // alone 1/8, both together 3/8, and 1/8 stays paper.
    std::array<int, kPrimaryCount> shares{};
    for (int primary = 0; primary < kPaper; ++primary) {
        const auto factor = [&](int ink) {
            return HoldsInk(primary, ink) ? kModelOne - uncovered[ink] : uncovered[ink];
        };
        shares[primary] = Times12(Times12(factor(0), factor(1)), Times12(factor(2), factor(3)));
    }
    // The paper takes the remainder instead of its own product, so that the shares add up to
    // exactly kModelOne. Its share is still 0 in this sum.
    const int left = kModelOne - std::accumulate(shares.begin(), shares.end(), 0);
    shares[kPaper] = std::max(left, 0);

    // What rounding has made too much comes off the largest shares.
    std::array<int, kPrimaryCount> order;
    std::iota(order.begin(), order.end(), 0);
    std::ranges::stable_sort(order, std::greater{}, [&](int primary) { return shares[primary]; });
    // With left at -2, the two largest shares lose one unit each. The loop ends because the shares
    // add up to more than the excess.
    for (int turn = 0, excess = -left; excess > 0; ++turn) {
        if (int& share = shares[order[turn % kPrimaryCount]]; share > 0) {
            --share;
            --excess;
        }
    }
    return shares;
}

// Calls `read` for the fields in use, and passes over the others.
template <class Fields, class Read>
void ReadUsed(TReadStream& stream, Fields& fields, int used, int fieldBytes, Read read) {
    // `read` has to consume exactly fieldBytes, or the fields that follow are read from the wrong
    // place.
    std::for_each_n(fields.begin(), used, read);
    stream.Skip((std::ssize(fields) - used) * fieldBytes);
}

}  // namespace

DuotoneRecord DefaultDuotone() {
    DuotoneRecord record;
    record.inks[0].name = GetIndexedString(kStrBlackInk);
    return record;
}

bool SameDuotone(const DuotoneRecord& a, const DuotoneRecord& b) {
    const auto sameInk = [](const DuotoneInk& p, const DuotoneInk& q) {
        return EqualIgnoringCase(p.name, q.name) && p.color == q.color && p.curve == q.curve;
    };
    // The counts are compared first, so that both sides have equally many slots in use. Whatever
    // lies in the slots beyond them makes no difference.
    return a.inkCount == b.inkCount &&
           std::equal(a.inks.begin(), a.inks.begin() + a.inkCount, b.inks.begin(), sameInk) &&
           std::equal(a.overprints.begin(), a.overprints.begin() + a.OverprintCount(), b.overprints.begin());
}

DuotoneRecord ReadDuotoneRecord(TReadStream& stream, bool withVersion) {
    if (withVersion && stream.ReadShort() != kVersion) RaiseFailure(kErrBadData);
    DuotoneRecord record;
    const int count = record.inkCount = stream.ReadShort();
    // The count sets how many array elements the reads below fill and how many bytes they skip, so
    // it is checked before any of them.
    if (count < 1 || count > kMaxInks) RaiseFailure(kErrBadData);

    ReadUsed(stream, record.inks, count, kColorValueStreamSize,
             [&](DuotoneInk& ink) { ink.color = ReadColorValue(stream); });
    ReadUsed(stream, record.inks, count, 1 + kNameField,
             [&](DuotoneInk& ink) { ink.name = stream.ReadCountedString(kNameField); });
    ReadUsed(stream, record.inks, count, kCurveBytes + 2, [&](DuotoneInk& ink) {
        ink.curve = ReadTransferRecord(stream);
        stream.Skip(2);
    });
    // The separator is passed over without a check of its value.
    stream.Skip(2);
    ReadUsed(stream, record.overprints, record.OverprintCount(), kColorValueStreamSize,
             [&](ColorValue& color) { color = ReadColorValue(stream); });
    return record;
}

void WriteDuotoneRecord(TWriteStream& stream, bool withVersion, const DuotoneRecord& record) {
    DuotoneRecord used = record;
    // Unused slots are blanked in a copy, so that leftovers of removed inks do not reach the
    // stream. The color is given explicitly because a default ink would be black.
    std::fill(used.inks.begin() + used.inkCount, used.inks.end(), DuotoneInk{.color = {}});
    std::fill(used.overprints.begin() + used.OverprintCount(), used.overprints.end(), ColorValue{});

    if (withVersion) stream.WriteShort(kVersion);
    stream.WriteShort(used.inkCount);
    for (const DuotoneInk& ink : used.inks) WriteColorValue(stream, ink.color);
    for (const DuotoneInk& ink : used.inks) stream.WriteCountedString(ink.name, kNameField);
    for (const DuotoneInk& ink : used.inks) {
        WriteTransferRecord(stream, ink.curve);
        stream.WriteShort(0);
    }
    stream.WriteShort(kSeparator);
    for (const ColorValue& color : used.overprints) WriteColorValue(stream, color);
}

int FindProcessInk(const DuotoneRecord& record, int ink) {
    // The index of the name in the string list is also the plate number that is returned.
    for (int plate = 1; plate <= 4; ++plate)
        if (EqualIgnoringCase(record.inks[ink].name, GetIndexedString({kProcessInkNames, plate})))
            return plate;
    return 0;
}

ColorValue ComputeOverprintColor(const DuotoneRecord& record, int overprint) {
    // Starting from white, each ink takes its part of what the others let through: components of
    // 1/2 and 1/4 leave 1/8 of white's.
    ModelTriple product = kModelWhite;
    for (int ink = 0; ink < record.inkCount; ++ink)
        if (HoldsInk(kMaxInks + overprint, ink))
            std::ranges::transform(product, ColorValueToModel(record.inks[ink].color), product.begin(),
                                   Times12);
    ColorValue color;
    SetColorValueFromModel(color, product);
    return color;
}

std::array<ColorValue, 256> ComputeDuotoneColors(const DuotoneRecord& record) {
    std::array<CornerTriple, kPrimaryCount> primaries;
    for (int primary = 0; primary < kPrimaryCount; ++primary)
        primaries[primary] = ModelToCorner(ColorOfPrimary(record, primary));
    std::array<LookUpTable, kMaxInks> curves;
    for (int ink = 0; ink < record.inkCount; ++ink) curves[ink] = BuildTransferTable(record.inks[ink].curve);

    std::array<ColorValue, 256> colors;
    for (int gray = 0; gray < 256; ++gray) {
        // An ink that is not in use leaves everything uncovered, which gives the primaries that
        // hold it a factor of 0.
        std::array<int, kMaxInks> uncovered{kModelOne, kModelOne, kModelOne, kModelOne};
        // The gray level goes through the ink's own curve first, then through the expansion of
        // black, which serves for all inks whatever their colour.
        for (int ink = 0; ink < record.inkCount; ++ink)
            uncovered[ink] = CurrentInkCurves().inks[kBlackInk].expand[curves[ink][gray]];
        const auto shares = PrimaryShares(uncovered);
        // A weighted mean, as the shares add up to kModelOne. It is taken in corner coordinates
        // and converted back afterwards.
        CornerTriple mixed{};
        for (int primary = 0; primary < kPrimaryCount; ++primary)
            for (int axis = 0; axis < 3; ++axis)
                mixed[axis] += Times12(primaries[primary][axis], shares[primary]);
        SetColorValueFromModel(colors[gray], CornerToModel(mixed));
    }
    return colors;
}

DisplayColorTable BuildDuotoneDisplayTables(const DuotoneRecord& record) {
    const std::array<ColorValue, 256> colors = ComputeDuotoneColors(record);
    DisplayColorTable table;
    for (int gray = 0; gray < 256; ++gray) {
        const auto [red, green, blue] = GetColorValueRGBBytes(colors[gray]);
        table.red[gray] = red;
        table.green[gray] = green;
        table.blue[gray] = blue;
    }
    return table;
}

}  // namespace kv
