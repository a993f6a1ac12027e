// Brush tips: the shapes that the painting tools stamp. The brush list (BrushList.h) owns them.
#pragma once

#include "engine/Buffer.h"
#include "engine/VMArray.h"

namespace kv {

class TReadStream;
class TWriteStream;

constexpr int kMaxBrushSpacing = 999;
constexpr int kDefaultBrushSpacing = 25;
constexpr int kMaxBrushDiameter = 999;
constexpr int kMaxSampleSide = 1024;
constexpr int kMaxPhasedSide = 32;  // a larger tip gains nothing from being placed between pixels
constexpr int kCellPreviewSide = 31;
constexpr int kPhaseCount = 16;

// As a brush file has them.
enum TipKind { kComputedTip = 1, kSampledTip = 2 };

struct DabRequest {
    Rect margin;  // further room in every slice, added edge by edge
    int sliceCount = 1;
    // Fill 16 slices: number 4 * v + h is for a dab that lies v and h quarters into its pixel.
    bool phases = false;
    bool soft = false;
};

// A tip as the painting suite stamps it: a stack of slices, 0 for no paint and 255 for all of it.
class Dab {
public:
    // The tip's rectangle counts from the pixel under the pointer. The slices start as zeros.
    Dab(const Rect& tipRect, const DabRequest& request);
    Dab(Dab&&) = default;
    ~Dab();

    const Rect& Bounds() const { return bounds; }
    // Where the tip is to be drawn, before BuildPhaseSlices.
    Block TipSlice();
    void BuildPhaseSlices();
    // Makes it the painting suite's brush array.
    void Install();

private:
    Block Slice(int index);

    Rect bounds;
    bool phases;
    BudgetedBlock memory;
};

// What the palette shows of a tip, with 255 for all of the paint. It is empty for a tip that does not fit.
struct TipPicture {
    Block Pixels() { return PackedBlock(levels.data(), size); }

    Point size;
    Bytes levels;
};

class TBrush : public TObject {
public:
    void SetDefaults() override;

    virtual TipKind BrushKind() const = 0;
    // Null for a tip that cannot be copied. The copy has an id of its own.
    virtual Owned<TBrush> Clone() const { return nullptr; }
    // Runs the tip's dialog under the command's name. Cancel raises the silent failure.
    virtual void EditOptions(int command) = 0;

    virtual Dab PrepareDab(const DabRequest& request) const = 0;
    virtual bool UsesSubPixelPhases() const = 0;
    // How many pixels the dabs of a resting pointer may stray.
    virtual int GetJitter() const { return 0; }
    // The pixels of which the spacing is a percentage.
    virtual int GetStepBase() const = 0;
    // From one dab to the next, in quarter pixels; 0 for a dab wherever the pointer is seen.
    int DabStep() const { return (GetStepBase() * spacing + 24) / 25; }

    // Centred in the cell, as the soft tools paint it or as the hard ones do.
    virtual void DrawBrush(const Rect& cell, bool soft);
    // After any change. Without the memory for them, the tip has no pictures.
    void RebuildPreviews();

    // What follows the id in the tip's record. A value out of range raises kErrValueOutOfRange.
    virtual void ReadFrom(TReadStream& stream);
    virtual void WriteTo(TWriteStream& stream) const;

    int id = 0;
    int spacing = kDefaultBrushSpacing;  // percent

protected:
    virtual void BuildPreviews() = 0;

    TipPicture preview;
    TipPicture icon;
};

struct BrushShape {
    int diameter = 25;    // pixels
    int roundness = 100;  // percent
    int angle = 0;        // of the long axis, in degrees counterclockwise
    int hardness = 0;     // percent

    bool operator==(const BrushShape&) const = default;
};

class TComputedBrush : public TBrush {
public:
    TipKind BrushKind() const override { return kComputedTip; }
    Owned<TBrush> Clone() const override;
    void EditOptions(int command) override;

    Dab PrepareDab(const DabRequest& request) const override;
    bool UsesSubPixelPhases() const override { return shape.diameter <= kMaxPhasedSide; }
    int GetJitter() const override { return GetStepBase() * (100 - shape.hardness) / 100 / 20; }
    int GetStepBase() const override { return std::max((shape.diameter * shape.roundness + 50) / 100, 1); }

    void DrawBrush(const Rect& cell, bool soft) override;
    void ReadFrom(TReadStream& stream) override;
    void WriteTo(TWriteStream& stream) const override;

    BrushShape shape;
    int previewLimit = kCellPreviewSide;

private:
    void BuildPreviews() override;
};

// A piece of an image, used at its own size.
class TSampledBrush : public TBrush {
public:
    TipKind BrushKind() const override { return kSampledTip; }
    void EditOptions(int command) override;

    Dab PrepareDab(const DabRequest& request) const override;
    bool UsesSubPixelPhases() const override { return antiAliased && IsSampleSmall(); }
    int GetStepBase() const override { return std::min(sample->Bounds().Height(), sample->Bounds().Width()); }
    bool IsSampleSmall() const;

    void ReadFrom(TReadStream& stream) override;
    void WriteTo(TWriteStream& stream) const override;

    Owned<TVMArray> sample;
    bool antiAliased = true;

private:
    void BuildPreviews() override;
    void Destroy() override;
};

Owned<TComputedBrush> NewComputedBrush(int spacing, const BrushShape& shape);
Owned<TComputedBrush> NewDefaultBrush(int diameter, int hardness);
Owned<TSampledBrush> NewSampledBrush(Owned<TVMArray> sample);

// Tips made from now on get higher ids than this one.
void ReserveBrushId(int id);
void ResetBrushIds();

}  // namespace kv
