// The Image Size dialog, and the Auto Resolution dialog that it opens.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "document/ImageDocument.h"
#include "platform/toolbox/DrawPort.h"
#include "resources/transform.h"
#include "transform/SizeDialog.h"
#include "transform/UResize.h"

namespace kv {
namespace {

// What changes together.
enum class LinkState { none, proportions, fileSize };

// A bracket beside the fields that are linked.
class TLinkIndicator : public TBufferedControl {
public:
    // The pointers are not owned: the views must live as long as the indicator may draw them. Draw
    // takes the first and last as the ends of the bracket, so their order matters.
    void SetLinkedItems(std::vector<const TView*> items) {
        linked = std::move(items);
        MarkStale();
    }

private:
    void Draw(const VRect&) override {
        if (linked.empty()) return;
        const VRect extent = GetViewExtent();
        const int spine = extent.right - 2;
        for (const TView* item : linked)
            FillRectWithColor({MiddleOf(*item), extent.left, MiddleOf(*item) + 2, spine}, kAccentColor);
        // The spine runs 2 pixels past the last middle, so that it covers the full thickness of
        // the lowest arm.
        FillRectWithColor({MiddleOf(*linked.front()), spine, MiddleOf(*linked.back()) + 2, extent.right},
                          kAccentColor);
    }

    // Gives the upper row of a 2 pixel arm in this view's coordinates. It goes through the screen
    // because the item may have another parent. An item 20 high gives 9, so the arm fills rows 9
    // and 10, its exact middle.
    int MiddleOf(const TView& item) const {
        const VRect extent = item.GetViewExtent();
        return ScreenToLocal(item.LocalToScreen(extent.TopLeft())).v + extent.Height() / 2 - 1;
    }

    std::vector<const TView*> linked;  // from the top down
};

// Empty when the user cancels.
std::optional<Fixed> RunAutoResolution() {
    AutoResolutionRecord& record = ResizeModule().autoResolution;
    const ScopedDialog<> dialog(kViewAutoResolution);
    auto& screen = dialog.Item<TUnitsCluster>("scrn"_cc);
    TView& quality = dialog.Item("qual"_cc);
    screen.SetUnit(record.unit);
    screen.SetFieldFixed(record.frequency);
    // The radio index is one above the stored quality, here and where it is read back below. Both
    // offsets must change together, or the remembered choice would shift.
    SelectRadioByIndex(quality, record.quality + 1);

    if (PoseDialog(*dialog, ResizeModule().autoResolutionPoser) != kOKKey) return std::nullopt;

    // Written only after OK, so a cancelled dialog leaves the remembered settings alone.
    record = {screen.GetFieldFixed(), ResolutionUnit(screen.GetUnit()),
              AutoResolutionRecord::Quality(GetSelectedRadioIndex(quality) - 1)};
    // A screen of 133 gives 72 for draft, 199.5 for good and 266 for the remaining choice. Draft
    // never exceeds the screen: a screen of 60 gives 60.
    switch (record.quality) {
        case AutoResolutionRecord::kDraft: return std::min(record.frequency, 72 * kFixedOne);
        case AutoResolutionRecord::kGood: return record.frequency * 3 / 2;
        default: return record.frequency * 2;
    }
}

// Adds the resolution and the two links to the size dialog. Notices from the resolution field, its
// unit, the boxes and the Auto button are handled here first, while typing in a side arrives
// through SideTyped. The field link, not the boxes, decides what a change carries along, so code
// that changes a box must also call SetLinkState. With the file size linked, the pixels stay at
// the document's and only lengths and resolution trade against each other.
class TImageSizeDialog : public TSizeDialog {
public:
    void CompleteSetup() override {
        TSizeDialog::CompleteSetup();
        resolutionCluster = &Item<TImageResUnit>(*this, "resU"_cc);
        proportionsBox = &Item<TCheckBox>(*this, "prop"_cc);
        fileSizeBox = &Item<TCheckBox>(*this, "fsiz"_cc);
    }

    void SetUp(const TImageDocument& image) override {
        TSizeDialog::SetUp(image);
        // The unit comes before ShowResolution, which remembers unit and text together. Set
        // afterwards, it would no longer match, and Record would take the field's number for the
        // document's own.
        resolutionCluster->SetUnit(image.pageSetup.resolutionUnit);
        ShowResolution();
        ShowCurrentResolution();
        proportionsBox->SetChecked(true);
        fileSizeBox->SetChecked(ResizeModule().fixedFileSize);
        SetLinkState(LinkStateOfBoxes());
        UpdateResolutionBound();
    }

    ImageSizeRecord Record() const {
        const ShownResolution shown{resolutionCluster->GetUnit(), resolutionCluster->Field().GetText()};
        // The field may round or limit the document's resolution. While unit and text are still as
        // first shown, the exact value is returned, so that RunImageSize sees no change in it. An
        // empty ownResolution equals nothing, and then the field is read.
        const Fixed chosen = shown == ownResolution ? currentResolution : resolutionCluster->GetFieldFixed();
        return {NewSize(), chosen, ResolutionUnit(resolutionCluster->GetUnit())};
    }

    bool KeepsFileSize() const { return link == LinkState::fileSize; }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticeNumberChanged && source == &resolutionCluster->Field())
            ResolutionFieldChanged();
        else if (notice == kNoticeUnitChanged && source == resolutionCluster)
            ResolutionUnitChanged();
        else if (notice == kNoticeCheckBox)
            LinkBoxClicked(source);
        else if (notice == kNoticeButton && source && source->identifier == "auto"_cc)
            ChooseResolution();
        TSizeDialog::RespondToNotice(notice, source, event);
        // The base class may have closed the dialog in answer to the notice, and its views must
        // not be touched then.
        if (!IsDestroyed()) UpdateResolutionBound();
    }

    // A length that would need a resolution beyond the field's limits stays until it is changed. While the
    // file size is kept, the dialog reports a length that does not parse itself, with the bounds that it
    // takes.
    TView* FindInvalidEntry() override {
        // The refusal is tied to the typed text, so editing the field lifts it without further
        // bookkeeping.
        if (refused && link == LinkState::fileSize && sides[refused->axis].Field().GetText() == refused->text)
            return &sides[refused->axis].Field();
        if (link == LinkState::fileSize)
            for (const Side& side : sides)
                if (side.IsLength() && side.Field().FindInvalidEntry()) return &side.Field();
        return TSizeDialog::FindInvalidEntry();
    }

    // While the file size is kept, a length is bound by the resolutions that the resolution field takes: the
    // alert names those bounds, so that a number within the range it names is taken.
    void ReportInvalidEntry(TView& entry) override {
        const auto found =
            std::ranges::find_if(sides, [&](const Side& side) { return &side.Field() == &entry; });
        if (found == std::end(sides) || link != LinkState::fileSize || !found->IsLength())
            return TSizeDialog::ReportInvalidEntry(entry);
        const Side& side = *found;
        TFixedPoint& field = side.Field();
        // Field limits are whole numbers that include the decimals: with two decimals, 30000
        // stands for 300.00. This converts such a limit to pixels per inch, and shown converts
        // inches back to a whole number of the length field.
        const auto inPixelsPerInch = [&](int limit) {
            const UnitFactor factor = resolutionCluster->GetUnitFactor(resolutionCluster->GetUnit());
            return limit / std::pow(10.0, resolutionCluster->Field().Decimals()) * factor.factor +
                   factor.offset;
        };
        const auto shown = [&](double inches) {
            const UnitFactor factor = side.cluster->GetUnitFactor(side.cluster->GetUnit());
            return (inches - factor.offset) / factor.factor * std::pow(10.0, field.Decimals());
        };
        const TFixedPoint& resolutionField = resolutionCluster->Field();
        // Length and resolution are inverse, so the highest resolution gives the shortest length.
        // If the limits were 1 and 3000 per inch, a side of 6000 pixels could be 2 to 6000 inches
        // long. Rounding goes inward, so that both named bounds are themselves accepted.
        const int lowest =
            std::max(field.Minimum(),
                     int(std::ceil(shown(side.current / inPixelsPerInch(resolutionField.Maximum())))));
        const int highest =
            std::min(field.Maximum(),
                     int(std::floor(shown(side.current / inPixelsPerInch(resolutionField.Minimum())))));
        field.ReportRange(lowest, highest);
    }

private:
    struct Refusal {
        Axis axis;
        std::string text;  // as it was typed
    };

    struct ShownResolution {
        int unit = 0;
        std::string text;

        bool operator==(const ShownResolution&) const = default;
    };

    bool EntriesParse() const override {
        return TSizeDialog::EntriesParse() && resolutionCluster->Field().ParseText();
    }

    void SideTyped(Axis axis) override {
        const Axis otherAxis = axis == kVertical ? kHorizontal : kVertical;
        Side &side = sides[axis], &other = sides[otherAxis];
        // The file size can only be kept by trading length against resolution. A side in another
        // unit gives nothing to trade, so the link falls back to the proportions.
        if (!side.IsLength() || !other.IsLength()) ReleaseFileSizeLink();

        refused.reset();
        if (link == LinkState::fileSize) {
            // 1800 pixels typed as 6 inches want 300 per inch. If the value read back differs, the
            // field could not take it, and the text is kept as refused.
            const double wanted = side.current / side.cluster->GetFieldValue();
            resolutionCluster->SetFieldValue(wanted);
            resolution = resolutionCluster->GetFieldValue();  // within its limits
            if (resolution != wanted) refused = {axis, side.Field().GetText()};
        } else {
            TSizeDialog::SideTyped(axis);
        }
        if (link == LinkState::none) return;
        // The ratio comes from the document's size, not from the last shown one, so rounding does
        // not build up while typing. For 1800 by 1200, a width of 900 gives a height of 600.
        const double ratio = double(other.current) / side.current;
        other.SetPixels(ratio * side.pixels);
        ShowNewSide(otherAxis);
        // The limit given is for the typed side but must hold for both. If the other side is twice
        // as long, the typed one may reach only half of kMaxImageSide.
        if (link == LinkState::proportions && (IsRefused(axis) || ratio * side.pixels > kMaxImageSide))
            RefuseSide(axis, std::min<double>(kMaxImageSide, kMaxImageSide / ratio));
    }

    // Lengths stay and the pixels follow, unless a link holds the pixels. A length is then judged again, as
    // if it were typed at this resolution.
    void ResolutionFieldChanged() {
        resolution = resolutionCluster->GetFieldValue();
        const bool bothAreLengths = sides[kVertical].IsLength() && sides[kHorizontal].IsLength();
        // With one side in pixels and the proportions linked, the length cannot set its own pixels
        // without breaking the ratio. A height of 1200 pixels then shows 8 inches instead of 4
        // when the resolution goes from 300 to 150. With both sides as lengths, 4 inches stay and
        // become 600 pixels.
        const bool pixelsStay =
            link == LinkState::fileSize || (link == LinkState::proportions && !bothAreLengths);
        for (const Axis axis : kBothAxes) {
            Side& side = sides[axis];
            if (!side.IsLength()) continue;
            if (pixelsStay)
                ShowNewSide(axis);
            else if (side.Field().ParseText())
                JudgeSide(axis, std::round(side.cluster->GetFieldValue() * resolution));
        }
    }

    void ResolutionUnitChanged() {
        ShowCurrentResolution();
        TFixedPoint& field = resolutionCluster->Field();
        // An unedited field is rewritten from the stored resolution in the new unit. An edited one
        // keeps its number, which now counts in the new unit. Text that does not parse changes
        // nothing yet.
        if (!field.IsChanged()) {
            ShowResolution();
            field.SelectAll();
        } else if (field.ParseText()) {
            ResolutionFieldChanged();
        }
    }

    void ShowCurrentResolution() {
        Item<TStaticText>(*this, "cres"_cc)
            .SetText(FormatLengthWithUnit(currentResolution, resolutionCluster->GetUnit()));
    }

    void ChooseResolution() {
        std::optional<Fixed> chosen = RunAutoResolution();
        if (!chosen) return;
        // Per inch, the result is rounded to a whole number, so 199.6 becomes 200. Other units
        // keep the fraction.
        if (resolutionCluster->GetUnit() == kPerInch) chosen = LONG2FIX(FIXROUND(*chosen));
        // Must come before ResolutionFieldChanged, which would otherwise hold the pixels and
        // change the lengths instead.
        ReleaseFileSizeLink();
        resolutionCluster->SetFieldFixed(*chosen);
        ResolutionFieldChanged();
    }

    // Passes on the larger count among the sides shown in pixels, or 0 when neither is. Units and
    // numbers can both alter it, so it runs after each notice.
    void UpdateResolutionBound() {
        int pixels = 0;
        for (const Side& side : sides)
            if (side.Kind() == TImageSizeUnit::kPixels) pixels = std::max(pixels, side.Field().GetValue());
        resolutionCluster->SetPixelCount(pixels);
    }

    void LinkBoxClicked(TEventHandler* box) {
        if (box == proportionsBox) {
            const bool on = proportionsBox->IsChecked();
            // Without proportions the file size cannot be kept, so its box is cleared and
            // disabled. Its state is remembered and comes back when the proportions are linked
            // again.
            if (!on) fileSizeWasChecked = fileSizeBox->IsChecked();
            fileSizeBox->SetChecked(on && fileSizeWasChecked);
            fileSizeBox->SetEnabled(on);
        }
        // Relies on LinkState running from loosest to tightest. A tighter link starts again from
        // the document's size, since the sides entered so far may not fit it. The comparison needs
        // the old link, so SetLinkState follows.
        if (LinkStateOfBoxes() > link) ResetSize();
        SetLinkState(LinkStateOfBoxes());
        // Free of the proportions, a side is refused only for its own pixels.
        if (link == LinkState::none)
            for (const Axis axis : kBothAxes)
                if (IsRefused(axis)) TSizeDialog::SideTyped(axis);
    }

    void ResetSize() {
        for (const Axis axis : kBothAxes) {
            sides[axis].pixels = sides[axis].current;
            ShowNewSide(axis);
        }
        ShowResolution();
        resolutionCluster->Field().SelectAll();
    }

    // A file may give the document a resolution beyond the field's limits, which then shows the nearest of
    // them: left so, the field keeps the document's own.
    void ShowResolution() {
        resolutionCluster->SetFieldValue(resolution);
        ownResolution.reset();
        // A double holds each Fixed value exactly, so plain equality tells whether this is still
        // the document's resolution.
        if (resolution == FIX2X(currentResolution))
            ownResolution = {resolutionCluster->GetUnit(), resolutionCluster->Field().GetText()};
    }

    // Clears the box along with the link, so that LinkStateOfBoxes agrees at the next click.
    // Loosening keeps the entered sides, so nothing is reset.
    void ReleaseFileSizeLink() {
        if (link != LinkState::fileSize) return;
        fileSizeBox->SetChecked(false);
        SetLinkState(LinkState::proportions);
    }

    LinkState LinkStateOfBoxes() const {
        if (!proportionsBox->IsChecked()) return LinkState::none;
        return fileSizeBox->IsChecked() ? LinkState::fileSize : LinkState::proportions;
    }

    void SetLinkState(LinkState state) {
        link = state;
        std::vector<const TView*> items;
        // The items are listed from the top down, as the indicator needs. No link leaves the list
        // empty, which removes the bracket.
        if (link >= LinkState::proportions) items = {sides[kHorizontal].cluster, sides[kVertical].cluster};
        if (link == LinkState::fileSize) items.push_back(resolutionCluster);
        Item<TLinkIndicator>(*this, "link"_cc).SetLinkedItems(std::move(items));
    }

    TImageResUnit* resolutionCluster = nullptr;
    std::optional<ShownResolution> ownResolution;  // while the field shows the document's resolution
    TCheckBox* proportionsBox = nullptr;
    TCheckBox* fileSizeBox = nullptr;
    LinkState link = LinkState::none;
    bool fileSizeWasChecked = false;  // when the proportions were last set free
    std::optional<Refusal> refused;
};

// No result stands for a cancel, so the posing has to leave by failing, and the remembered file
// size setting changes only when the dialog was accepted.
ImageSizeRecord AskImageSize(const TImageDocument& document) {
    const ScopedDialog<TImageSizeDialog> dialog(kViewImageSize);
    dialog->SetUp(document);
    PoseDialogOrFail(*dialog, ResizeModule().imageSizePoser);
    ResizeModule().fixedFileSize = dialog->KeepsFileSize();
    return dialog->Record();
}

}  // namespace

// Has to run before the first Image Size dialog is built, which needs both classes.
void RegisterImageSizeViews() {
    RegisterViewClass<TImageSizeDialog>("TImageSizeDialog");
    RegisterViewClass<TLinkIndicator>("TLinkIndicator");
}

void RunImageSize(TImageView& view) {
    const ImageSizeRecord record = AskImageSize(view.Document());
    // Accepting the dialog with nothing changed posts no command.
    if (record != CurrentImageSize(view.Document())) PostImageCommand(MakeImageSizeCommand(view, record));
}

}  // namespace kv
