/*
 * Keeps a height and a width in step with what the user types, whatever the unit. Each side stores
 * its new size as unrounded pixels, and the fields, the file size and NewSize are all worked out
 * from that. Notices from a side's field or unit lead to SideTyped or UnitChanged, which convert
 * the entry and let JudgeSide clamp it and record a refusal. FindInvalidEntry and
 * ReportInvalidEntry later use that refusal to hold the user at the field. CompleteSetup must have
 * found the items before SetUp fills them.
 */
#include "transform/SizeDialog.h"

#include <cmath>

#include "document/ImageDocument.h"
#include "framework/application/Preferences.h"
#include "platform/base/Alerts.h"
#include "resources/dialogs.h"

namespace kv {

void TSizeDialog::CompleteSetup() {
    TKVDialog::CompleteSetup();
    sides[kVertical] = {&Item<TImageSizeUnit>(*this, "rowU"_cc), &Item<TStaticText>(*this, "cht "_cc)};
    sides[kHorizontal] = {&Item<TImageSizeUnit>(*this, "colU"_cc), &Item<TStaticText>(*this, "cwid"_cc)};
}

void TSizeDialog::SetUp(const TImageDocument& image) {
    constexpr int kUnitOfPixels = 2;  // the rulers' units follow in their own order
    document = &image;
    currentResolution = image.pageSetup.resolution;
    resolution = FIX2X(currentResolution);
    for (const Axis axis : kBothAxes) {
        Side& side = sides[axis];
        side.pixels = side.current = image.GetImageBounds().Extent(axis);
        side.cluster->SetPercentReference(side.current);
        // The unit is set before the two calls below, since both read it to choose how to show the
        // side.
        side.cluster->SetUnit(kUnitOfPixels + RulerUnits());
        ShowCurrentSide(axis);
        ShowNewSide(axis);
    }
    for (const FourCC key : {"csiz"_cc, "size"_cc})
        Item<TSizeText>(*this, key).SetSize(image.GetImageByteSize());
}

Point TSizeDialog::NewSize() const {
    // SetPixels keeps each side at 1 or more, so rounding cannot give an empty image.
    return {int(std::lround(sides[kVertical].pixels)), int(std::lround(sides[kHorizontal].pixels))};
}

void TSizeDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    for (const Axis axis : kBothAxes) {
        const Side& side = sides[axis];
        if (notice == kNoticeUnitChanged && source == side.cluster) UnitChanged(axis);
        if (notice == kNoticeNumberChanged && source == &side.Field()) SideTyped(axis);
    }
    // Notices can be handled before SetUp has supplied a document, and the file size needs one.
    if (document) UpdateNewFileSize();
    TKVDialog::RespondToNotice(notice, source, event);
}

void TSizeDialog::UnitChanged(Axis axis) {
    const Side& side = sides[axis];
    // The present size in percent would say nothing, so the text keeps its former unit.
    if (side.Kind() != TImageSizeUnit::kPercent) ShowCurrentSide(axis);
    // An untouched field is converted to the new unit. A typed number stays as it is and takes on
    // a new meaning: 600 typed as pixels and then switched to percent asks for six times the
    // present side.
    if (!side.Field().IsChanged()) {
        ShowNewSide(axis);
        side.Field().SelectAll();
    } else if (side.Field().ParseText()) {
        SideTyped(axis);
    }
}

void TSizeDialog::SideTyped(Axis axis) {
    Side& side = sides[axis];
    const double value = side.cluster->GetFieldValue();
    double wanted = value;
    if (side.Kind() == TImageSizeUnit::kPercent)
        wanted = value / 100 * side.current;
    else if (side.IsLength())
        wanted = value * resolution;
    JudgeSide(axis, wanted);
}

// The test uses the wanted count because the stored one is already clamped, and the old refusal
// goes first so that an acceptable entry is not held back by it.
void TSizeDialog::JudgeSide(Axis axis, double wanted) {
    sides[axis].SetPixels(wanted);
    refusals[axis].reset();
    if (wanted > kMaxImageSide) RefuseSide(axis, kMaxImageSide);
}

void TSizeDialog::RefuseSide(Axis axis, double highest) {
    // Keeping the text ties the refusal to this very entry; once the field reads otherwise,
    // FindInvalidEntry ignores it.
    refusals[axis] = {sides[axis].Field().GetText(), highest};
}

TView* TSizeDialog::FindInvalidEntry() {
    // A side that its field refuses by itself is reported here too, so that it is told the same limit.
    for (const Axis axis : kBothAxes)
        if ((refusals[axis] && sides[axis].Field().GetText() == refusals[axis]->text) ||
            sides[axis].Field().FindInvalidEntry())
            return &sides[axis].Field();
    return TKVDialog::FindInvalidEntry();
}

// Names the numbers of the side's unit that give no more pixels than it may have.
void TSizeDialog::ReportInvalidEntry(TView& entry) {
    const auto found =
        std::ranges::find_if(kBothAxes, [&](Axis axis) { return &entry == &sides[axis].Field(); });
    if (found == std::end(kBothAxes)) return TKVDialog::ReportInvalidEntry(entry);
    const Side& side = sides[*found];
    TFixedPoint& field = side.Field();
    // Turns pixels into the whole number that the field counts in, with its decimals shifted in.
    // 3000 pixels at 300 per inch are 10 inches, which with a factor of 1, no offset and two
    // decimals become 1000.
    const auto shown = [&](double pixels) {
        double value = pixels;
        if (side.Kind() == TImageSizeUnit::kPercent) value = pixels / side.current * 100;
        if (side.IsLength()) value = pixels / resolution;
        const UnitFactor factor = side.cluster->GetUnitFactor(side.cluster->GetUnit());
        return (value - factor.offset) / factor.factor * std::pow(10.0, field.Decimals());
    };
    const auto& refusal = refusals[*found];
    const double highest = refusal && field.GetText() == refusal->text ? refusal->highest : kMaxImageSide;
    // Rounded down, so that the highest number named does not itself exceed the limit.
    field.ReportRange(field.Minimum(), std::min(field.Maximum(), int(std::floor(shown(highest)))));
}

void TSizeDialog::ShowNewSide(Axis axis) {
    const Side& side = sides[axis];
    if (side.Kind() == TImageSizeUnit::kPercent)
        side.cluster->SetFieldValue(side.pixels / side.current * 100);
    else
        side.cluster->SetFieldValue(side.IsLength() ? side.pixels / resolution : side.pixels);
}

void TSizeDialog::ShowCurrentSide(Axis axis) {
    const Side& side = sides[axis];
    // Takes the document's own resolution, not the new one, as this text describes the image as it
    // is.
    side.currentText->SetText(FormatPixelsInUnit(side.current, currentResolution, side.Kind()));
}

bool TSizeDialog::EntriesParse() const {
    return std::ranges::all_of(sides, [](const Side& side) { return side.Field().ParseText(); });
}

void TSizeDialog::UpdateNewFileSize() {
    auto& text = Item<TSizeText>(*this, "size"_cc);
    if (!EntriesParse()) return text.ClearSize();
    const Point size = NewSize();
    // One-bit rows are padded to 16-bit words: 17 pixels take 4 bytes. The 64-bit type keeps the
    // product below from overflowing an int.
    const int64_t rowBytes = document->Depth() == 1 ? 2 * CeilingDivide(size.h, 16) : size.h;
    text.SetSize(rowBytes * size.v * document->ChannelCount());
}

}  // namespace kv
