// Separation Setup: how black takes the place of the three other inks, and how much ink the paper takes.
#include <algorithm>

#include "color/model/ColorGrids.h"
#include "color/model/CurvesFile.h"
#include "color/model/Separation.h"
#include "color/setup/SeparationFiles.h"
#include "color/setup/Separations.h"
#include "color/setup/Setups.h"
#include "dialogs/Dialogs.h"
#include "dialogs/SplineCurvePlot.h"
#include "framework/core/Progress.h"
#include "framework/core/Streams.h"
#include "framework/views/BufferedView.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/Strings.h"
#include "platform/shell/FileDialogs.h"
#include "platform/toolbox/Colors.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Input.h"
#include "platform/toolbox/Shapes.h"
#include "resources/color.h"

namespace kv {
namespace {

constexpr FourCC kTypeKey = "type"_cc;
constexpr FourCC kCurveKey = "kgen"_cc;
constexpr FourCC kBlackLimitKey = "klim"_cc;
constexpr FourCC kTotalLimitKey = "tlim"_cc;
constexpr FourCC kAdditionKey = "uca "_cc;
constexpr FourCC kPlotKey = "plot"_cc;
constexpr FourCC kRampKey = "ramp"_cc;

enum TypeButton { kGCRButton = 1, kUCRButton };
constexpr int kCustomCurveItem = 1;
constexpr int kFirstPresetItem = 3;

// Half a second after the last key, as a field that is being typed into need not be plotted at each one.
constexpr uint32_t kPlotDelayTicks = 30;

constexpr int kPlotSteps = 128;
constexpr int kNoInkTotal = 4 * 255;

// The set-up is the current one while the work runs.
template <class Work>
void WithSetup(const SeparationSetup& setup, Work&& work) {
    const SeparationSetup saved = CurrentSeparationSetup();
    SetCurrentSeparationSetup(setup);
    RecomputeBlackTables();
    const OnExit restore([&] {
        SetCurrentSeparationSetup(saved);
        RecomputeBlackTables();
    });
    work();
}

int DarkestBlackPercent(const CurveRecord& curve) {
    return 100 - (curve.points.front().v * 100 + 127) / 255;
}

// The four inks of the grays from white to black, each as much ink in 0 to 127.
class TSeparationPlot : public TDeepBufferedView {
public:
    void Compute(const SeparationSetup& setup) {
        const auto& grayLevels = CurrentInkCurves().inks[kBlackInk].expand;
        WithSetup(setup, [&] {
            for (int step = 0; step < kPlotSteps; ++step) {
                const int gray = grayLevels[255 - 2 * step - (step >> 6)];
                const CMYKBytes inks = ComputeSeparation({gray, gray, gray});
                for (int ink = 0; ink < 4; ++ink) curves[ink][step] = uint8_t((255 - inks[ink]) / 2);
            }
        });
        InvalidateView();
    }

    void Draw(const VRect&) override {
        constexpr RGBColor kGrid = MakeRGBColor(0xBB, 0xBB, 0xBB);
        constexpr RGBColor kInkColors[] = {MakeRGBColor(0, 0x99, 0xCC), MakeRGBColor(0xFF, 0, 0x66),
                                           MakeRGBColor(0xFF, 0xCC, 0), MakeRGBColor(0, 0, 0)};
        const Rect frame = GetExtent();
        OutlineRect(frame);
        const Rect inner = frame.Inset(1);
        // On a screen of few colours the inks and the grid would come out as dithers of single pixels, which
        // leave most of a light curve out and break the others: there each curve is drawn in the pen's colour
        // and the grid not at all.
        const bool inColor = ScreenDepth() > 3;
        if (inColor)
            for (const int offset : {33, 65, 96}) {
                FillRectWithColor(
                    {inner.bottom - offset, inner.left, inner.bottom - offset + 1, inner.left + 127}, kGrid);
                FillRectWithColor(
                    {inner.bottom - 127, inner.left + offset - 1, inner.bottom, inner.left + offset}, kGrid);
            }
        const RGBColor pen = GetPortForeColor();
        // Black last, as it matters most; yellow first, as it matters least.
        for (const int ink : {2, 1, 0, 3})
            for (int step = 0; step < kPlotSteps; ++step) {
                const int v = inner.bottom - curves[ink][step] - 1, h = inner.left + step;
                FillRectWithColor({v, h, v + 1, h + 1}, inColor ? kInkColors[ink] : pen);
            }
    }

private:
    std::array<std::array<uint8_t, kPlotSteps>, 4> curves{};  // cyan, magenta, yellow, black
};

class TSeparationDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        type = &GetItem(kTypeKey);
        curvePopup = &Item<TPopup>(*this, kCurveKey);
        blackLimit = &Item<TFixedPoint>(*this, kBlackLimitKey);
        totalLimit = &Item<TFixedPoint>(*this, kTotalLimitKey);
        addition = &Item<TFixedPoint>(*this, kAdditionKey);
        plot = &Item<TSeparationPlot>(*this, kPlotKey);
        Item<TBandRamp>(*this, kRampKey).SetRampAscending(false);
        for (const ResourceNode& preset : GetResource("KGen", 1000).children)
            curvePopup->AppendItem(preset.Word(0));
        presets = BlackGenerationPresets();
    }

    void SetValues(const SeparationSetup& setup) {
        working = setup;
        SelectRadioByIndex(*type, setup.kind == SeparationKind::GCR ? kGCRButton : kUCRButton);
        blackLimit->SetValue(setup.blackInkLimit);
        setup.totalInkLimit != 0 ? totalLimit->SetValue(setup.totalInkLimit) : totalLimit->SetBlank();
        if (setup.kind == SeparationKind::GCR)
            addition->SetValue(setup.undercolorAddition);
        else
            addition->SetBlank();
        EnableItems();
        ShowCurveChoice();
        plot->Compute(working);
    }

    // The total ink limit is 0 when it was left blank.
    SeparationSetup GetValues() const {
        SeparationSetup setup = working;
        setup.kind = GetSelectedRadioIndex(*type) == kGCRButton ? SeparationKind::GCR : SeparationKind::UCR;
        setup.blackInkLimit = blackLimit->GetValue();
        setup.totalInkLimit = totalLimit->GetValue();
        setup.undercolorAddition = setup.kind == SeparationKind::GCR ? addition->GetValue() : 0;
        return setup;
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TKVDialog::RespondToNotice(notice, source, event);
        if (notice == kNoticeRadio) {  // the type is the only cluster
            TypeChanged();
        } else if (notice == kNoticePopup && source == curvePopup) {
            CurveChosen(curvePopup->GetCurrentItem());
        } else if (notice == kNoticeTextEdited) {
            editTick = GetTicks();
            SetIdleInterval(kPlotDelayTicks / 3);
        } else if (notice == kNoticeButton && source->identifier == kLoadKey) {
            WithFailureMessage(kStrLoadSetup, [&] { Load(); });
        } else if (notice == kNoticeButton && source->identifier == kSaveKey && ValidateEntries()) {
            WithFailureMessage(kStrSaveSetup, [&] { Save(); });
        }
    }

    void IdleWork(IdlePhase phase) override {
        if (phase != kIdleEnd && editTick != 0 && GetTicks() - editTick >= kPlotDelayTicks) RefreshPlot();
        TKVDialog::IdleWork(phase);
    }

private:
    bool IsGCR() const { return GetSelectedRadioIndex(*type) == kGCRButton; }

    void EnableItems() {
        curvePopup->SetEnabled(IsGCR());
        addition->SetEnabled(IsGCR());
    }

    void ShowCurveChoice() {
        const auto preset = std::ranges::find(presets, working.blackGeneration);
        curvePopup->SetCurrentItem(
            preset == presets.end() ? kCustomCurveItem : kFirstPresetItem + int(preset - presets.begin()));
    }

    void TypeChanged() {
        if (!IsGCR()) {
            keptAddition = addition->GetText();
            addition->SetBlank();
        } else if (TrimBlanks(addition->GetText()).empty()) {  // a required field is never IsBlank
            addition->SetText(keptAddition.empty() ? "0" : keptAddition);
        }
        EnableItems();
        RefreshPlot();
    }

    void CurveChosen(int item) {
        if (item == kCustomCurveItem) {
            CatchFailure([&] { EditCurve(); });
        } else if (item >= kFirstPresetItem && item - kFirstPresetItem < std::ssize(presets)) {
            working.blackGeneration = presets[item - kFirstPresetItem];
        }
        ShowCurveChoice();
        blackLimit->SetValue(DarkestBlackPercent(working.blackGeneration));
        if (blackLimit->GetValue() == 0 && totalLimit->ParseText() && totalLimit->GetValue() < 300)
            totalLimit->SetValue(300);
        blackLimit->SelectAll();
        RefreshPlot();
    }

    void EditCurve() {
        const ScopedDialog<> dialog(kViewBlackGeneration);
        auto& curvePlot = dialog.Item<TSplineCurvePlot>(kPlotKey);
        curvePlot.SetCurve(working.blackGeneration);
        // The plot shows ink on both axes, so the ramp under it runs from paper to full black.
        dialog.Item<TBandRamp>(kRampKey).SetRampAscending(false);
        PoseDialogOrFail(*dialog, SeparationDialogPosers().curve);
        working.blackGeneration = curvePlot.GetCurve();
    }

    // Tried again a little later while a field does not hold a number.
    void RefreshPlot() {
        if (!blackLimit->ParseText() || blackLimit->IsBlank() || !totalLimit->ParseText() ||
            (IsGCR() && !addition->ParseText())) {
            editTick = GetTicks();
            return;
        }
        editTick = 0;
        working = GetValues();
        plot->Compute(working);
    }

    void Load() {
        constexpr FourCC kTypes[] = {kSeparationSetupFileType, kCurvesFileType};
        const auto reply = GetFile(kTypes);
        if (!reply) return;
        // A curve alone leaves the fields as they are, but a bad entry keeps the value before it, which no OK
        // could refuse once the fields had been shown again.
        SeparationSetup loaded = GetValues();
        if (!blackLimit->ParseText()) loaded.blackInkLimit = working.blackInkLimit;
        if (!totalLimit->ParseText()) loaded.totalInkLimit = working.totalInkLimit;
        if (IsGCR() && !addition->ParseText()) loaded.undercolorAddition = working.undercolorAddition;
        ReadStreamFile(reply->path, [&](TReadStream& stream) {
            if (reply->type == kCurvesFileType)
                loaded.blackGeneration = ReadCurvesFile(stream)[0];
            else
                loaded = ReadSeparationSetupFile(stream);
        });
        if (CheckCurveRecord(loaded.blackGeneration) != kNoError) RaiseFailure(kErrBadData);
        SetValues(loaded);
        blackLimit->SelectAll();
    }

    void Save() {
        const auto path = PutFile(kSeparationSetupFileType);
        if (!path) return;
        const SeparationSetup setup = GetValues();
        WriteStreamFile(*path, [&](TWriteStream& stream) { WriteSeparationSetupFile(stream, setup); });
    }

    TView* type = nullptr;
    TPopup* curvePopup = nullptr;
    TFixedPoint* blackLimit = nullptr;
    TFixedPoint* totalLimit = nullptr;
    TFixedPoint* addition = nullptr;
    TSeparationPlot* plot = nullptr;
    std::vector<CurveRecord> presets;
    SeparationSetup working;
    std::string keptAddition;  // while UCR has none
    uint32_t editTick = 0;     // of an edit that the plot does not show yet
};

// The least sum of the four inks of the colours on the faces of the RGB cube that meet at black.
int ComputeTotalInkLimit(const SeparationSetup& setup) {
    if (setup.kind == SeparationKind::UCR) return 400;
    constexpr int kSide = 32;
    int least = kNoInkTotal;
    WithSetup(setup, [&] {
        const ProgressScope progress(GetIndexedString(kStrComputingInkLimit));
        for (int i = 0; i < kSide; ++i)
            for (int j = 0; j < kSide; ++j) {
                PollAbort();
                UpdateProgress(i * kSide + j, kSide * kSide);
                const uint8_t u = uint8_t(8 * i + i / 4), w = uint8_t(8 * j + j / 4);
                for (const ColorBytes rgb : {ColorBytes{0, u, w}, ColorBytes{u, 0, w}, ColorBytes{u, w, 0}}) {
                    const CMYKBytes inks = SeparateRGBBytes(rgb).inks;
                    least = std::min(least, inks[0] + inks[1] + inks[2] + inks[3]);
                }
            }
    });
    return std::max(((kNoInkTotal - least) * 100 + 127) / 255, 200);
}

void ChangeSeparationSetup(const SeparationSetup& setup) {
    SetCurrentSeparationSetup(setup);
    SeparationSetupChanged(false);
}

}  // namespace

void RegisterSeparationViews() {
    RegisterViewClass<TSeparationDialog>("TSeparationDialog");
    RegisterViewClass<TSeparationPlot>("TSeparationPlot");
}

void DoSeparationSetup() {
    SeparationSetup setup;
    {
        const ScopedDialog<TSeparationDialog> dialog(kViewSeparationSetup);
        dialog->SetValues(CurrentSeparationSetup());
        PoseDialogOrFail(*dialog, SeparationDialogPosers().setup);
        setup = dialog->GetValues();
    }
    if (setup.totalInkLimit == 0) setup.totalInkLimit = ComputeTotalInkLimit(setup);
    if (setup == CurrentSeparationSetup()) return;
    PostSetupCommand(kCmdSeparationSetup, New<TSetupCommand<SeparationSetup>>(setup, CurrentSeparationSetup,
                                                                              ChangeSeparationSetup));
}

}  // namespace kv
