// What the Image Size and Canvas Size dialogs share: a width and a height, each in a unit of the user's
// choice, and the file size that follows from them.
#pragma once

#include <optional>
#include <string>

#include "dialogs/Dialogs.h"
#include "transform/SizeCommands.h"

namespace kv {

class TSizeDialog : public TKVDialog {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

    virtual void SetUp(const TImageDocument& image);
    Point NewSize() const;

    TView* FindInvalidEntry() override;
    void ReportInvalidEntry(TView& entry) override;

protected:
    // The height or the width.
    struct Side {
        TImageSizeUnit::Kind Kind() const { return cluster->KindOfUnit(cluster->GetUnit()); }
        bool IsLength() const { return Kind() >= TImageSizeUnit::kInches; }
        TFixedPoint& Field() const { return cluster->Field(); }
        void SetPixels(double count) { pixels = std::clamp<double>(count, 1, kMaxImageSide); }

        TImageSizeUnit* cluster = nullptr;
        TStaticText* currentText = nullptr;
        int current = 0;    // pixels
        double pixels = 0;  // the new size, not rounded
    };

    // The field holds a number that the user typed, perhaps under another unit.
    virtual void SideTyped(Axis axis);
    virtual bool EntriesParse() const;
    void ShowNewSide(Axis axis);
    // The side as typed would need more pixels than highest, which an image cannot have: it stays refused
    // until it is changed, rather than leaving a size other than the one typed. Less than a pixel is one.
    void RefuseSide(Axis axis, double highest);
    // The pixels that the side's field now stands for, refused when an image cannot have them.
    void JudgeSide(Axis axis, double wanted);
    bool IsRefused(Axis axis) const { return refusals[axis].has_value(); }

    Side sides[2];  // by axis
    Fixed currentResolution = 0;
    double resolution = 0;  // the new one, in pixels per inch

private:
    struct Refusal {
        std::string text;  // as it was typed
        double highest;    // the pixels that the side may have
    };

    void UnitChanged(Axis axis);
    void ShowCurrentSide(Axis axis);
    void UpdateNewFileSize();

    const TImageDocument* document = nullptr;
    std::optional<Refusal> refusals[2];  // by axis
};

}  // namespace kv
