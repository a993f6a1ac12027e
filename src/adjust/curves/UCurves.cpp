// The Curves dialog, and its unit.
#include <cmath>

#include "adjust/ToneDialog.h"
#include "adjust/curves/ArbitraryPlot.h"
#include "adjust/curves/Curves.h"
#include "dialogs/Dialogs.h"
#include "framework/core/Streams.h"
#include "host/Messages.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "print/Transfers.h"
#include "resources/adjust.h"
#include "resources/color.h"

namespace kv {
namespace {

constexpr FourCC kCurveToolKey = "tol1"_cc;
constexpr FourCC kFreehandToolKey = "tol2"_cc;
constexpr FourCC kSmoothKey = "smoo"_cc;

// Each press of Smooth in a row smooths more.
constexpr int kSmoothingRadiusStep = 5;
// Stops the radius at 50 levels.
constexpr int kMaxSmoothingSteps = 10;
constexpr int kSmoothingPasses = 3;

// Keeps what should outlast a single dialog: the tool, the preview state and the choice of light
// or ink.
class CCurvesModule : public CModule {
public:
    CCurvesModule();

    void DeclareSettings(SettingsFields& fields) override {
        for (bool& ink : inkDisplay) fields.Boolean(ink);
        fields.Boolean(freehand);
        fields.Boolean(preview, true);
    }

    // Returns a reference, because the dialog both reads its starting state here and stores its
    // last one. CMYK has a slot of its own, RGB and indexed share one, and all other modes share
    // the third.
    bool& InkDisplayOfMode(ImageMode mode) {
        return inkDisplay[mode == kModeCMYK ? 2 : mode == kModeRGB || mode == kModeIndexed ? 1 : 0];
    }

    bool freehand = false;
    bool preview = true;
    CKVDialogPoser poser{"curL"_cc};

private:
    std::array<bool, 3> inkDisplay{};
};

CCurvesModule& Module() {
    static CCurvesModule module;
    return module;
}

// `settings` holds the state of all tones, and the plot shows just the current one. An edit
// travels from the plot by notice into `settings`, and from there through StoreValues into the
// command as tables. Anything that replaces a curve other than by smoothing also resets the count
// of smoothing steps, except SetGamma, which follows on from the end points.
class TCurvesDialog : public TToneDialog {
public:
    TCurvesDialog() : TToneDialog({.usual = 2, .grayAuto = 2}) {}

    // The two pointers are null until this has run, and the other methods use them without a test.
    void CompleteSetup() override {
        TToneDialog::CompleteSetup();
        plot = &Item<TArbitraryPlot>(*this, "plot"_cc);
        ramp = &Item<TBandRamp>(*this, "ramp"_cc);
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        // A notice without a source gets key 0, which matches none of the buttons.
        const FourCC key = source ? source->identifier : 0;
        switch (notice) {
            case kNoticePlotChanged: TakeCurveFromPlot(); break;
            case kNoticePlotTracking:
                ShowPointerReadouts();
                PreviewDuringDrag();
                break;
            case kNoticePicture:
                // Must come before the switch of tool, after which IsFreehand would no longer tell
                // that the user is leaving the freehand state. Pressing the curve tool while it is
                // already on changes no table.
                if (key == kCurveToolKey && plot->IsFreehand()) TakeTablesFromCurves();
                if (key == kCurveToolKey || key == kFreehandToolKey) SetCurvesTool(key == kFreehandToolKey);
                break;
            case kNoticeRampPressed: SetInkDisplay(!plot->ShowsInk()); break;
            case kNoticeButton:
                if (key == kSmoothKey) SmoothCurrentTable();
                break;
        }
        // The base class sees every notice, but only after this dialog has taken in its part.
        TToneDialog::RespondToNotice(notice, source, event);
    }

    // There is no idle time while the eyedropper is held down, so its marker stays until it is released.
    void IdleWork(IdlePhase phase) override {
        ShowPointerReadouts();
        plot->SetMarker(std::nullopt);
        TToneDialog::IdleWork(phase);
    }

    void SetSampleColor(const ColorValue& color) override {
        // The master of a CMYK image has no ink of its own from which an input level could be
        // read.
        if (imageMode == kModeCMYK && CurrentTone() == kMasterTone) return;
        const int input = InputLevelOf(color);
        // A Point takes its vertical part first, so this is the output level followed by the input
        // level.
        const Point levels{settings.Tables()[CurrentTone()][input], input};
        ShowReadouts(levels);
        plot->SetMarker(levels);
        UpdateNow();
        TToneDialog::SetSampleColor(color);
    }

private:
    void SetPreviewTarget(TImageView& view) override {
        // The base class goes first, since the image's mode is needed to choose between light and
        // ink.
        TToneDialog::SetPreviewTarget(view);
        SetInkDisplay(Module().InkDisplayOfMode(imageMode));
        SetCurvesTool(Module().freehand);
    }

    void StoreValues(TPreviewCommand& edited, bool remember) override {
        static_cast<TCurvesCommand&>(edited).SetTables(settings.Tables());
        // The command gets its tables on each call, but the display and the tool are stored only
        // when the values are to be remembered.
        if (!remember) return;
        Module().InkDisplayOfMode(imageMode) = plot->ShowsInk();
        Module().freehand = plot->IsFreehand();
    }

    // Comparing the points is enough for drawn tables too: CurveFromTable gives the default curve
    // only for an identity table, and nine points for any other.
    bool ChangesSomething() const override { return settings.Curves() != CurveSet{}; }

    void RestoreDefaultValues() override {
        ReplaceSettings({});
        TToneDialog::RestoreDefaultValues();
    }

    void ReplaceSettings(const CurveSettings& newSettings) {
        settings = newSettings;
        smoothingSteps = 0;
    }

    // The plot gets both forms, so it has the right one whichever tool is on.
    void ShowCurrentSetting() override {
        plot->SetCurve(settings.Curves()[CurrentTone()]);
        plot->SetTable(settings.Tables()[CurrentTone()]);
    }

    void SetInkDisplay(bool on) {
        plot->SetInkDisplay(on);
        // The ramp runs the other way for ink, to match the plot's mirrored axes.
        ramp->SetRampAscending(!on);
    }

    void SetCurvesTool(bool freehand) {
        Item<TPictureButton>(*this, kCurveToolKey).SetOn(!freehand);
        Item<TPictureButton>(*this, kFreehandToolKey).SetOn(freehand);
        // Smoothing works on a table, so the button is of use only while tables are being drawn.
        GetItem(kSmoothKey).SetEnabled(freehand);
        plot->SetFreehand(freehand);
        ShowCurrentSetting();
    }

    // The curve tool shows each curve, so what was drawn gives way to the curve through nine of its entries:
    // the image then gets what the plot shows, and what Save writes.
    void TakeTablesFromCurves() {
        // Setting each curve anew builds its table from the points. If that changes nothing, no
        // tone had a table that differs from its curve, and the preview is left alone.
        CurveSettings curved;
        for (int tone = 0; tone < kToneCount; ++tone) curved.SetCurve(tone, settings.Curves()[tone]);
        if (curved == settings) return;
        ReplaceSettings(curved);
        ValuesChanged();
    }

    void TakeCurveFromPlot() {
        SelectSamplingTool();
        ShowPointerReadouts();
        if (plot->IsFreehand())
            settings.SetTable(CurrentTone(), plot->GetTable());
        else
            settings.SetCurve(CurrentTone(), plot->GetCurve());
        // An edit ends a row of presses, so the next Smooth starts again at the smallest radius.
        smoothingSteps = 0;
        ValuesChanged();
    }

    // Each press widens the average and works on the table that the last press left: a radius of
    // 5, then 10, up to 50, with three passes each. SetTable is called directly here, so that the
    // count of steps is kept.
    void SmoothCurrentTable() {
        smoothingSteps = std::min(smoothingSteps + 1, kMaxSmoothingSteps);
        settings.SetTable(CurrentTone(),
                          SmoothCurveTable(settings.Tables()[CurrentTone()],
                                           kSmoothingRadiusStep * smoothingSteps, kSmoothingPasses));
        RefreshDialog();
    }

    // Readouts

    int InputLevelOf(const ColorValue& color) const {
        // A tone outside the composite reads its level straight from the color. Otherwise the tone
        // picks its ink or its RGB component, which are counted from 0 while the tones after the
        // master start at 1.
        const int tone = CurrentTone();
        if (!IsCompositeListed() || tone > CompositeToneCount(imageMode)) return LevelInCurrentTone(color);
        if (imageMode == kModeCMYK) return InkLevelsOf(color)[tone - 1];
        const ColorBytes rgb = GetColorValueRGBBytes(color);
        if (tone != kMasterTone) return rgb[tone - 1];
        // The input of the RGB master is the gray of the color after the three channel tables have
        // changed it, so the marker depends on those curves as well.
        const ToneTables& tables = settings.Tables();
        return GetColorValueGrayByte(RGBColorValue(tables[1][rgb[0]], tables[2][rgb[1]], tables[3][rgb[2]]));
    }

    void ShowPointerReadouts() {
        const VPoint pointer = plot->ScreenToLocal(FromHost(host::GetCursorPos()));
        const Point levels = plot->LevelsAtPoint(pointer);
        // The view can reach a little past the graph, so levels are held within 0 to 255. Outside
        // the view the readouts are cleared.
        if (plot->GetViewExtent().Contains(pointer))
            ShowReadouts(Point{std::clamp(levels.v, 0, 255), std::clamp(levels.h, 0, 255)});
        else
            ShowReadouts(std::nullopt);
    }

    void ShowReadouts(std::optional<Point> levels) {
        // Called at every idle, so the text items are touched only when the levels differ from
        // those shown.
        if (std::exchange(readouts, levels) == levels) return;
        Item<TStaticText>(*this, "inp "_cc).SetText(levels ? ReadoutText(levels->h) : "");
        Item<TStaticText>(*this, "outp"_cc).SetText(levels ? ReadoutText(levels->v) : "");
    }

    std::string ReadoutText(int level) const {
        if (!plot->ShowsInk()) return std::to_string(level);
        // Ink in percent runs against the levels: 255 reads 0, 128 reads 50 and 0 reads 100.
        return std::to_string((25550 - 100 * level) / 255) + GetIndexedString(kStrPercent);
    }

    // Auto and the eyedroppers

    EndPoints GetEndPoints(int tone) const override {
        // Needs a curve with at least one point, as front and back of an empty list are undefined.
        const std::vector<Point>& points = settings.Curves()[tone].points;
        return {points.front(), points.back()};
    }

    void SetEndPoints(int tone, const EndPoints& points) override {
        // The new curve has these two points alone, so any points between the old ends are
        // dropped.
        settings.SetCurve(tone, {{points.black, points.white}});
        smoothingSteps = 0;
    }

    // A middle point where a gamma curve between the two ends would pass.
    void SetGamma(int tone, int gamma) override {
        const auto [first, last] = GetEndPoints(tone);
        // Gamma is in hundredths. At 100 the divisor is 2 and the point lies halfway. At 200 it is
        // about 1.414, so between 0 and 255 the middle input 127 gets output 180.
        const Point middle{first.v + int(std::lround((last.v - first.v) / std::exp2(100.0 / gamma))),
                           (first.h + last.h) / 2};
        // If the ends are at neighboring input levels, the middle falls on the first of them. The
        // curve is then left with its two ends, as two points cannot share an input.
        if (middle.h != first.h) settings.SetCurve(tone, {{first, middle, last}});
    }

    // Files

    void LoadSettings() override {
        constexpr FourCC kTypes[] = {kCurvesFileType, kTransferFileType, kCurveTablesFileType};
        const IndexedString message = plot->IsFreehand() ? kStrLoadTables
                                      : SingleTone()     ? kStrLoadCurve
                                                         : kStrLoadCurves;
        LoadFile(kTypes, message, [&](TReadStream& stream, FourCC type) {
            if (type == kCurveTablesFileType)
                ReplaceSettings(ReadCurveTablesFile(stream, SingleTone()));
            else if (type == kTransferFileType)
                ReplaceSettings(LoadTransferAsCurve(ReadTransferFile(stream).transfers[0], SingleTone()));
            else
                ReplaceSettings(LoadCurvesFile(stream, SingleTone()));
            // The tool follows the file: tables open in the freehand state, where they show
            // exactly, and curves with the curve tool. This also shows the loaded settings, so it
            // comes after they are replaced.
            SetCurvesTool(type == kCurveTablesFileType);
        });
    }

    void SaveSettings() override {
        // Three tables are offered only when the composite has three tones and is itself the
        // target, since otherwise another tone may have been edited.
        const bool onlyRGB = CompositeToneCount(imageMode) == 3 && TargetView().IsCompositeTarget();
        if (plot->IsFreehand())
            SaveFile(kCurveTablesFileType, kStrSaveTables, [&](TWriteStream& stream) {
                WriteCurveTablesFile(stream, settings, SingleTone(), onlyRGB);
            });
        else
            SaveFile(kCurvesFileType, SingleTone() ? kStrSaveCurve : kStrSaveCurves,
                     [&](TWriteStream& stream) { SaveCurvesFile(stream, settings, SingleTone()); });
    }

    CurveSettings settings;
    // Presses of Smooth since the last other edit.
    int smoothingSteps = 0;
    // The levels now displayed, with the output as v and the input as h.
    std::optional<Point> readouts;
    TArbitraryPlot* plot = nullptr;
    TBandRamp* ramp = nullptr;
};

// Defined after the dialog, because registering a class needs its complete definition. The names
// are those by which the views can be created.
CCurvesModule::CCurvesModule() : CModule("curv"_cc, 3) {
    RegisterViewClass<TCurvesDialog>("TCurvesDialog");
    RegisterViewClass<TArbitraryPlot>("TArbitraryPlot");
    RegisterViewClass<TSplineCurvePlot>("TSplineCurvePlot");
}

}  // namespace

CModule& UCurves() {
    return Module();
}

// The poser and the preview flag come from the module, which outlives each dialog.
void DoCurves(TImageView& view) {
    RunPreviewDialog(MakeAdjustCommand<TCurvesCommand>(kCmdCurves, view), kViewCurves, Module().poser,
                     Module().preview);
}

}  // namespace kv
