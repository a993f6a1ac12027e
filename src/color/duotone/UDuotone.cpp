// Duotone Options: the inks of a duotone image, their colours and curves, their overprints, and their files.
#include "color/convert/Conversions.h"
#include "color/model/Duotone.h"
#include "color/model/TransferFunction.h"
#include "dialogs/Dialogs.h"
#include "framework/core/File.h"
#include "framework/core/SettingsFields.h"
#include "framework/core/Streams.h"
#include "framework/utilities/FileChoosing.h"
#include "platform/base/Alerts.h"
#include "platform/base/Strings.h"
#include "platform/toolbox/Shapes.h"
#include "platform/toolbox/Theme.h"
#include "print/Transfers.h"
#include "resources/color.h"

namespace kv {
namespace {

// Lets the user set the inks of a duotone and answers with a DuotoneRecord. TDuotoneDialog keeps
// the inks in its controls and the overprint colours in a record of its own, and Record joins the
// two for the ramp, the files and the caller. Overprints are edited in a second dialog, which
// works on a copy. When the main dialog is accepted, the record also goes to the module, which
// stores it with the settings and gives it out through CurrentDuotoneInks.
constexpr int kMaxInks = DuotoneRecord::kMaxInks;
constexpr int kOverprints = 11;
constexpr int kNameLength = 63;  // bytes of a stored ink name
constexpr int kNoticeCurveEdited = 1680;
constexpr FourCC kDuotoneFileType = "Q4DT"_cc;

// Joins three letters and a character code into an item's key: "lab" with '1' + 2 gives "lab3".
FourCC KeyOf(const char (&stem)[4], int index) {
    return FourCC(uint32_t(stem[0]) << 24 | uint32_t(stem[1]) << 16 | uint32_t(stem[2]) << 8 |
                  uint32_t(index));
}

// A small plot of an ink's curve; a click, or the space bar while it has the focus, edits it.
class TCurveIcon : public TControl {
public:
    void SetCurve(const TransferRecord& record) {
        curve = record;
        // The curve is sampled here once, and Draw uses only the samples.
        preview = SampleTransferRecord(curve);
        InvalidateView();
    }
    const TransferRecord& Curve() const { return curve; }

    void Draw(const VRect&) override {
        const VRect extent = GetViewExtent();
        OutlineRect(extent);
        FillRectWithColor(extent.Inset(1), {0xFFFF, 0xFFFF, 0xFFFF});
        // An ink that the type does not use is dimmed as its swatch is, so that it does not look at hand.
        if (IsInactive() || !IsViewOperable(*this)) return DimRect(extent);
        for (size_t node = 0; node < preview.size(); ++node) {
            // Each node has a column of its own inside the frame. The height is the value divided
            // by 25 and rounded: 500 gives 512 / 25 = 20 pixels, and 0 lands on the lowest row
            // above the frame.
            const int h = extent.left + 1 + int(node), v = extent.bottom - 2 - (preview[node] + 12) / 25;
            // A line that ends where it begins draws a single dot.
            MovePenTo(h, v);
            DrawLineTo(h, v);
        }
    }

    void MouseDownInView(VPoint, TToolboxEvent& event) override { PressedByKey(&event); }
    bool TakesKeyboard() const override { return true; }

    // Edits a copy, so that a failure in the curve dialog leaves the curve and sends no notice.
    // After an edit the notice makes TDuotoneDialog refresh its ramp.
    void PressedByKey(TToolboxEvent* event) override {
        TransferRecord edited = curve;
        if (CatchFailure([&] { EditDuotoneCurve(edited); })) return;
        SetCurve(edited);
        DeliverNotice(kNoticeCurveEdited, this, event);
    }

private:
    TransferRecord curve;
    TransferNodes preview{};
};

// The 256 colours that the inks print, from paper white at the left to all of them at the right.
class TDuotoneRamp : public TColorRamp {
public:
    void SetRecord(const DuotoneRecord& newRecord) {
        record = newRecord;
        MarkStale();
    }

protected:
    void FillRamp(std::span<RampPixel> pixels, Point size) override {
        const DisplayColorTable colors = BuildDuotoneDisplayTables(record);
        for (int column = 0; column < size.h; ++column) {
            // Spreads the 256 levels over the width, high ones first. At a width of 256, column 0
            // gets level 255 and column 255 level 0; at 128 every second level is shown.
            const size_t level = size_t(255 - column * 256 / std::max(size.h, 1));
            const RampPixel pixel{colors.red[level], colors.green[level], colors.blue[level], 0};
            for (int row = 0; row < size.v; ++row)
                pixels[size_t(row) * size_t(size.h) + size_t(column)] = pixel;
        }
    }

private:
    DuotoneRecord record;
};

// Shows a patch for each overprint that the number of inks allows and hides the others. SetRecord
// must come before the dialog is posed, and Record gives the result afterwards.
class TOverprintDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        for (int overprint = 0; overprint < kOverprints; ++overprint) {
            labels[size_t(overprint)] = &GetItem(KeyOf("lab", 'A' + overprint));
            patches[size_t(overprint)] = &Item<TColorPatch>(*this, KeyOf("pat", 'A' + overprint));
        }
    }

    void SetRecord(const DuotoneRecord& record) {
        working = record;
        for (int overprint = 0; overprint < kOverprints; ++overprint) {
            const bool used = overprint < record.OverprintCount();
            SetViewShownAndEnabled(*labels[size_t(overprint)], used);
            SetViewShownAndEnabled(*patches[size_t(overprint)], used);
            if (!used) continue;
            // A computed colour is shown but not put into working. An overprint that the user
            // leaves alone thus stays undefined and follows the inks when they change.
            const ColorValue& stored = record.overprints[size_t(overprint)];
            patches[size_t(overprint)]->SetColor(
                IsColorValueUndefined(stored) ? ComputeOverprintColor(record, overprint) : stored);
        }
        // The size depends on which items are shown, so this comes after the loop.
        FitToShownItems();
    }

    const DuotoneRecord& Record() const { return working; }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        // Only a colour changed by its patch is stored, in the place that belongs to that patch.
        if (notice == kNoticeColorChanged)
            for (int overprint = 0; overprint < kOverprints; ++overprint)
                if (source == patches[size_t(overprint)])
                    working.overprints[size_t(overprint)] = patches[size_t(overprint)]->GetColor();
        TKVDialog::RespondToNotice(notice, source, event);
    }

private:
    DuotoneRecord working;
    std::array<TView*, kOverprints> labels{};
    std::array<TColorPatch*, kOverprints> patches{};
};

struct CDuotoneModule;
CDuotoneModule& Module();

// Declared ahead because TDuotoneDialog calls it, while its body needs the complete
// CDuotoneModule.
void RunOverprintDialog(DuotoneRecord& record);

// Reads into a record of its own and hands it over as the last step, so that a file that fails
// halfway leaves the caller's record untouched.
bool LoadDuotoneFile(DuotoneRecord& record) {
    return ReportFailureOf(kStrLoadDuotone, [&] {
        const Owned<TFile> file = ChooseFileToOpenOfType(kDuotoneFileType);
        const Owned<TReadStream> stream = MakeFileReadStream(*file);
        const DuotoneRecord read = ReadDuotoneRecord(*stream, true);
        // The fields of the inks and overprints not in use are passed over, also where the file has ended.
        if (stream->GetPosition() > stream->GetLength()) RaiseFailure(kErrEndOfFile);
        record = read;
    });
}

void SaveDuotoneFile(const DuotoneRecord& record) {
    ReportFailureOf(kStrSaveDuotone, [&] {
        // The flag true must match that of LoadDuotoneFile. The settings are written and read with
        // false.
        SaveToChosenFile(kDuotoneFileType,
                         [&](TWriteStream& stream) { WriteDuotoneRecord(stream, true, record); });
    });
}

// The controls hold the curves, colours and names, while working holds the overprints and the ink
// count last acted on. The inks in working may be out of date, so the present state is to be had
// from Record.
class TDuotoneDialog : public TLSDDialog {
public:
    void CompleteSetup() override {
        TLSDDialog::CompleteSetup();
        EnableLoadSave(true, false);  // no default set: Alt leaves the buttons as they are
        type = &Item<TPopup>(*this, "type"_cc);
        overprints = &GetItem("over"_cc);
        ramp = &Item<TDuotoneRamp>(*this, "ramp"_cc);
        for (int ink = 0; ink < kMaxInks; ++ink) {
            Ink& items = inks[size_t(ink)];
            items.label = &GetItem(KeyOf("lab", '1' + ink));
            items.curve = &Item<TCurveIcon>(*this, KeyOf("cur", '1' + ink));
            items.patch = &Item<TColorPatch>(*this, KeyOf("pat", '1' + ink));
            items.name = &Item<TEditText>(*this, KeyOf("nam", '1' + ink));
            items.name->SetMaxLength(kNameLength);
        }
    }

    // The record goes into working first, because EnableInks reads the count from there. The
    // popup's item number is the number of inks. Places not in use are emptied, so that nothing of
    // an earlier record shows.
    void SetRecord(const DuotoneRecord& record) {
        working = record;
        type->SetCurrentItem(record.inkCount);
        for (int ink = 0; ink < kMaxInks; ++ink) {
            Ink& items = inks[size_t(ink)];
            const bool used = ink < record.inkCount;
            items.curve->SetCurve(used ? record.inks[size_t(ink)].curve : TransferRecord{});
            items.patch->SetColor(used ? record.inks[size_t(ink)].color : ColorValue{});
            items.name->SetText(used ? record.inks[size_t(ink)].name : std::string());
        }
        EnableInks();
        RefreshRamp();
    }

    // Starts from working for the overprints and takes the rest from the controls. Inks beyond the
    // count become empty ones, so that no leftovers reach a file or the caller.
    DuotoneRecord Record() const {
        DuotoneRecord record = working;
        record.inkCount = type->GetCurrentItem();
        for (int ink = 0; ink < kMaxInks; ++ink) {
            const Ink& items = inks[size_t(ink)];
            DuotoneInk& to = record.inks[size_t(ink)];
            if (ink >= record.inkCount) {
                to = DuotoneInk{};
                continue;
            }
            to.curve = items.curve->Curve();
            to.color = items.patch->GetColor();
            // The limit of a stored name is in bytes, so the text is cut to 63 of them.
            to.name = CutToBytes(items.name->GetText(), kNameLength);
        }
        return record;
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticePopup && source == type) {
            InkCountChosen(type->GetCurrentItem());
        } else if (notice == kNoticeCurveEdited) {
            // A new curve changes the ramp but leaves the chosen overprint colours, unlike a new
            // ink colour below.
            RefreshRamp();
        } else if (notice == kNoticeColorChanged) {
            for (Ink& items : inks) {
                if (source != items.patch) continue;
                // A colour that has a name replaces the ink's name; one without leaves the text.
                // In both cases the text is selected, ready to be typed over.
                if (const std::string name = GetColorValueName(items.patch->GetColor()); !name.empty())
                    items.name->SetText(CutToBytes(name, kNameLength));
                items.name->SelectAll();
            }
            // The overprint colours were chosen for the old ink colours and no longer hold.
            ResetOverprintColors();
            RefreshRamp();
        } else if (notice == kNoticeButton && source == overprints && ValidateEntries()) {
            DuotoneRecord copy = Record();
            if (!CatchFailure([&] { RunOverprintDialog(copy); })) working = copy;
            RefreshRamp();
        }
        TLSDDialog::RespondToNotice(notice, source, event);
    }

    // Goes through the inks in use in their order, the colour before the name, and returns the
    // first that is wanting. Inks not in use may be empty.
    TView* FindInvalidEntry() override {
        if (TView* entry = TLSDDialog::FindInvalidEntry()) return entry;
        for (int ink = 0; ink < type->GetCurrentItem(); ++ink) {
            if (IsColorValueUndefined(inks[size_t(ink)].patch->GetColor())) return inks[size_t(ink)].patch;
            if (inks[size_t(ink)].name->GetText().empty()) return inks[size_t(ink)].name;
        }
        return nullptr;
    }

    // The entry is one that FindInvalidEntry returned, and the control it matches decides the
    // alert. Entries that belong to no ink pass without one here.
    void ReportInvalidEntry(TView& entry) override {
        for (Ink& items : inks) {
            if (&entry == items.patch) RunAlert(kAlertInkWithoutColor);
            if (&entry == items.name) {
                RunAlert(kAlertInkWithoutName);
                items.name->SelectAll();
            }
        }
    }

private:
    struct Ink {
        TView* label = nullptr;
        TCurveIcon* curve = nullptr;
        TColorPatch* patch = nullptr;
        TEditText* name = nullptr;
    };

    void Load(bool) override {
        DuotoneRecord loaded;
        if (LoadDuotoneFile(loaded)) SetRecord(loaded);
    }

    void Save(bool) override { SaveDuotoneFile(Record()); }

    // The popup also reports the type it already shows, which must not throw the overprint colours away.
    void InkCountChosen(int count) {
        if (count == working.inkCount) return;
        // From two inks to four, the third and fourth start with a fresh curve. From four to two,
        // they lose colour and name, while their curves wait until the inks are used again.
        for (int ink = working.inkCount; ink < count; ++ink)
            inks[size_t(ink)].curve->SetCurve(TransferRecord{});
        for (int ink = count; ink < working.inkCount; ++ink) {
            inks[size_t(ink)].patch->SetColor(ColorValue{});
            inks[size_t(ink)].name->SetText({});
        }
        // Both loops need the old count, and EnableInks the new one, so the change stands between
        // them.
        working.inkCount = count;
        EnableInks();
        ResetOverprintColors();
        RefreshRamp();
    }

    // The first ink is in use in every type and is left out of the loop. Overprints need at least
    // two inks, hence the test for the button.
    void EnableInks() {
        for (int ink = 1; ink < kMaxInks; ++ink) {
            const bool used = ink < working.inkCount;
            Ink& items = inks[size_t(ink)];
            for (TView* item : {items.label, static_cast<TView*>(items.curve),
                                static_cast<TView*>(items.patch), static_cast<TView*>(items.name)})
                item->SetEnabled(used);
        }
        overprints->SetEnabled(working.inkCount > 1);
    }

    // With the colours cleared, TOverprintDialog falls back on those that ComputeOverprintColor
    // gives.
    void ResetOverprintColors() { working.overprints.fill(ColorValue{}); }

    // Reads the controls through Record, so they must be up to date before this is called.
    void RefreshRamp() { ramp->SetRecord(Record()); }

    DuotoneRecord working;  // holds the overprints, which the dialog shows only in its own dialog
    TPopup* type = nullptr;
    TView* overprints = nullptr;
    TDuotoneRamp* ramp = nullptr;
    std::array<Ink, kMaxInks> inks;
};

struct CDuotoneModule : CModule {
    CDuotoneModule() : CModule("duot"_cc, 5) {
        // The classes are registered by name when the module is made, before either dialog is.
        RegisterViewClass<TDuotoneDialog>("TDuotoneDialog");
        RegisterViewClass<TOverprintDialog>("TOverprintDialog");
        RegisterViewClass<TCurveIcon>("TCurveIcon");
        RegisterViewClass<TDuotoneRamp>("TDuotoneRamp");
    }

    // A stored record that does not read is forgotten.
    void DeclareSettings(SettingsFields& fields) override {
        fields.Part(
            [&](TReadStream* stream) {
                // The default comes first, so that it remains when there is no stream or the
                // reading fails.
                lastInks = DefaultDuotone();
                if (stream) CatchFailure([&] { lastInks = ReadDuotoneRecord(*stream, false); });
            },
            [&](TWriteStream& stream) { WriteDuotoneRecord(stream, false, lastInks); });
    }

    DuotoneRecord lastInks = DefaultDuotone();
    CKVDialogPoser inksPoser{"duoL"_cc};
    CKVDialogPoser overprintsPoser{"dopL"_cc};
};

// Made at the first call and kept for the rest of the run.
CDuotoneModule& Module() {
    static CDuotoneModule module;
    return module;
}

// A dialog that is not accepted fails before the last line, and the record stays as it was.
void RunOverprintDialog(DuotoneRecord& record) {
    const ScopedDialog<TOverprintDialog> dialog(kViewOverprints);
    dialog->SetRecord(record);
    PoseDialogOrFail(*dialog, Module().overprintsPoser);
    record = dialog->Record();
}

}  // namespace

CModule& UDuotone() {
    return Module();
}

// The caller's record and the remembered inks change together, and only after the dialog has been
// accepted.
void RunDuotoneDialog(DuotoneRecord& record) {
    const ScopedDialog<TDuotoneDialog> dialog(kViewDuotone);
    dialog->SetRecord(record);
    PoseDialogOrFail(*dialog, Module().inksPoser);
    record = dialog->Record();
    Module().lastInks = record;
}

// Gives a copy, so the caller may change it without touching the remembered inks.
DuotoneRecord CurrentDuotoneInks() {
    return Module().lastInks;
}

}  // namespace kv
