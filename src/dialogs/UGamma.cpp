/*
 * Lets the user match a gray by eye and turns slider positions into a gamma for each gun, with
 * black and white points beside it. The dialog's record holds what is previewed, applied and
 * saved, while the balance positions are kept apart, since the record stores only the gammas that
 * come of them. A slider change goes from the sliders to the record and then to the preview;
 * opening or loading a record runs the other way, from gammas to positions. CalibrationDialogStep
 * gets an open step first and an accept or a cancel at the end.
 */
#include "dialogs/UGamma.h"

#include <bit>

#include "dialogs/Dialogs.h"
#include "framework/core/Streams.h"
#include "platform/shell/FileDialogs.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Theme.h"
#include "resources/dialogs.h"

namespace kv {
namespace {

constexpr FourCC kGammaFileType = "GAMA"_cc;
// 2 bytes for the gray, 12 for three gammas and 12 for six levels leave 768 for the preview
// curves.
constexpr int kGammaFileSize = 794;

constexpr double kMiddleGamma = 2.2;
constexpr int kSliderEnd = 100;
constexpr int kGuns = 3;
constexpr FourCC kGunKeys[kGuns] = {"red "_cc, "gren"_cc, "blue"_cc};

// Two straight lines that meet at 0, so that half and double lie equally far from the middle: -100
// gives 0.5, -50 gives 0.75, 0 gives 1 and 100 gives 2.
float FactorAtPosition(int position) {
    return float(position < 0 ? (position + 100) * 0.005 + 0.5 : (position + 100) * 0.01);
}

// Above, the gray to be matched between fields of black and white; below, the steps of a ramp.
class TGammaPreview : public TBufferedControl {
public:
    void SetColors(const std::array<host::COLORREF, 12>& newColors) {
        colors = newColors;
        MarkStale();
    }

    void Draw(const VRect&) override {
        constexpr int kBands = 16;
        constexpr int kSteps = 11;
        const VRect inside = GetViewExtent().Inset(1);
        const int middle = inside.top + inside.Height() * 2 / 3;
        // Multiplying before dividing makes neighbors share an edge and the last one end at the
        // right side: 16 bands in 100 pixels break at 6, 12, 18, 25 and so on.
        const auto edge = [&](int index, int count) { return inside.left + inside.Width() * index / count; };

        const ScopedPen restore;
        SetPortForeColor(kBlackColor);
        SetPortBackColor(kWhiteColor);
        FillRectWithScreenPattern(inside, kGrayPattern);
        for (int i = 1; i < kBands; i += 2)
            FillRectWithColor({inside.top, edge(i, kBands), middle, edge(i + 1, kBands)},
                              FromColorRef(colors[0]));
        for (int i = 0; i < kSteps; ++i)
            FillRectWithColor({middle, edge(i, kSteps), inside.bottom, edge(i + 1, kSteps)},
                              FromColorRef(colors[i + 1]));
        DrawWellFrame(GetViewExtent());
    }

private:
    std::array<host::COLORREF, 12> colors{};
};

class TGammaDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        SelectRadioByIndex(GetItem("what"_cc), kBalance);
        GetRadioByIndex(GetItem("what"_cc), kBalance)->TakeFocus();
    }

    void SetRecord(const CalibrationDialogRecord& newRecord) {
        record = newRecord;
        for (int gun = 0; gun < kGuns; ++gun)
            balance[gun] = BalanceOfGamma(record.guns.gamma[gun], record.gray);
        Item<TEditSlider>(*this, "gray"_cc).SetValue(record.gray);
        ShowGuns();
        UpdatePreview();
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        const FourCC button = notice == kNoticeButton ? source->identifier : 0;
        // A number out of range stays to be put right, rather than giving way to the other levels.
        if (notice == kNoticeRadio) {
            // The radio button has already moved when the notice comes. It must go back on a bad
            // entry, because ReadSliders stores by the selected button and would put the shown
            // numbers into another set of levels.
            if (ValidateEntries())
                ShowGuns();
            else
                SelectRadioByIndex(GetItem("what"_cc), shownChoice);
        }
        if (notice == kNoticeSliderChanged) ReadSliders();
        if (button == "appl"_cc) CalibrationDialogStep(record, CalibrationStep::applyPreview);
        if (button == kLoadKey) WithFailureMessage(kStrLoadGamma, [&] { Load(); });
        if (button == kSaveKey && ValidateEntries()) WithFailureMessage(kStrSaveGamma, [&] { Save(); });
        TKVDialog::RespondToNotice(notice, source, event);
    }

    void Load() {
        // The whole file is read and checked before SetRecord gets it, so a bad file leaves the
        // dialog as it was.
        if (const auto reply = GetFile(std::span(&kGammaFileType, 1)))
            ReadStreamFile(reply->path, [&](TReadStream& stream) { SetRecord(ReadGammaSettings(stream)); });
    }

    void Save() {
        if (const auto path = PutFile(kGammaFileType))
            WriteStreamFile(*path, [&](TWriteStream& stream) { WriteGammaSettings(stream, record); });
    }

    CalibrationDialogRecord record;

private:
    enum Choice { kBlackPoint = 1, kBalance, kWhitePoint };

    std::array<int, kGuns>& ChosenValues() {
        const int choice = GetSelectedRadioIndex(GetItem("what"_cc));
        return choice == kBlackPoint   ? record.guns.blackPoint
               : choice == kWhitePoint ? record.guns.whitePoint
                                       : balance;
    }

    void ShowGuns() {
        shownChoice = GetSelectedRadioIndex(GetItem("what"_cc));
        const std::array<int, kGuns>& values = ChosenValues();
        const bool balancing = &values == &balance;
        for (int gun = 0; gun < kGuns; ++gun) {
            auto& slider = Item<TEditSlider>(*this, kGunKeys[gun]);
            // The range goes before the value, because the two kinds of values do not fit each
            // other's range: a white point of 255 lies beyond 100, a balance of -40 below 0.
            slider.SetUp(balancing ? -kSliderEnd : 0, balancing ? kSliderEnd : 255, true, balancing);
            slider.SetValue(values[gun]);
        }
    }

    void ReadSliders() {
        record.gray = Item<TEditSlider>(*this, "gray"_cc).GetValue();
        for (int gun = 0; gun < kGuns; ++gun) {
            ChosenValues()[gun] = Item<TEditSlider>(*this, kGunKeys[gun]).GetValue();
            // The gray acts on every gun, so the gammas are worked out again whichever levels are
            // shown. With the gray at 0, a balance of 50 gives 2.2 x 1.5 = 3.3.
            record.guns.gamma[gun] = GammaAtPositions(record.gray, balance[gun]);
        }
        UpdatePreview();
    }

    void UpdatePreview() {
        CalibrationDialogStep(record, CalibrationStep::updatePreview);
        Item<TGammaPreview>(*this, "view"_cc).SetColors(PrepareCalibrationPreviewColors(record));
    }

    std::array<int, kGuns> balance{};
    int shownChoice = kBalance;  // the levels that the sliders show
};

class CGammaModule : public CModule {
public:
    CGammaModule() {
        RegisterViewClass<TGammaDialog>("TGammaDialog");
        RegisterViewClass<TGammaPreview>("TGammaPreview");
    }

    CKVDialogPoser poser{"gamL"_cc};
};

CGammaModule& Module() {
    static CGammaModule module;
    return module;
}

void Require(bool sound) {
    if (!sound) RaiseFailure(kErrBadData);
}

}  // namespace

CModule& UGamma() {
    return Module();
}

float GammaAtPositions(int gray, int balance) {
    return float(kMiddleGamma * (FactorAtPosition(balance) * FactorAtPosition(gray)));
}

// Undoes GammaAtPositions for a known gray. The half makes the cast, which drops the fraction
// toward zero, round to the nearest position on both sides of the middle: a gamma of 1.65 at gray
// 0 is a factor of 0.75, and -50.5 becomes -50. A gamma out of reach, such as 10 at gray 0, ends
// at 100.
int BalanceOfGamma(float gamma, int gray) {
    const float factor = float(gamma / (kMiddleGamma * FactorAtPosition(gray)));
    const double position = factor < 1 ? (factor - 0.5) / 0.005 - 0.5 - 100 : factor / 0.01 + 0.5 - 100;
    return int(std::clamp<double>(position, -kSliderEnd, kSliderEnd));
}

CalibrationDialogRecord ReadGammaSettings(TReadStream& stream) {
    Require(stream.BytesLeft() == kGammaFileSize);
    stream.SetByteOrder(ByteOrder::littleEndian);
    CalibrationDialogRecord record;
    record.gray = stream.ReadShort();
    Require(std::abs(record.gray) <= kSliderEnd);
    for (float& gamma : record.guns.gamma) {
        gamma = std::bit_cast<float>(stream.ReadULong());
        // Put this way round, the test refuses a NaN too, which compares false with both limits.
        Require(gamma >= 0.1f && gamma <= 10);
    }
    for (auto* levels : {&record.guns.whitePoint, &record.guns.blackPoint}) {
        for (int& level : *levels) {
            // Read unsigned, so a stored -1 comes out as 65535 and fails the one test.
            level = stream.ReadUShort();
            Require(level <= 255);
        }
    }
    stream.ReadBytes(record.previewCurves.data(), std::ssize(record.previewCurves));
    return record;
}

// The order and the widths must stay those that ReadGammaSettings expects, with the white points
// before the black ones.
void WriteGammaSettings(TWriteStream& stream, const CalibrationDialogRecord& record) {
    stream.SetByteOrder(ByteOrder::littleEndian);
    stream.WriteShort(record.gray);
    for (const float gamma : record.guns.gamma) stream.WriteLong(std::bit_cast<uint32_t>(gamma));
    for (const int level : record.guns.whitePoint) stream.WriteShort(level);
    for (const int level : record.guns.blackPoint) stream.WriteShort(level);
    stream.WriteBlock(record.previewCurves);
}

void RunGammaDialog() {
    const ScopedDialog<TGammaDialog> dialog(kViewGamma);
    CalibrationDialogRecord record;
    CalibrationDialogStep(record, CalibrationStep::open);
    dialog->SetRecord(record);
    const bool accepted = PoseDialog(*dialog, Module().poser) == kOKKey;
    // The user's edits are in the dialog's record; the local one only started it.
    CalibrationDialogStep(dialog->record, accepted ? CalibrationStep::accept : CalibrationStep::cancel);
}

}  // namespace kv
