/*
 * Turns the monitor's primaries and each gun's gamma, black point and white point into correction
 * curves for the screen, and runs the steps of the calibration dialog. All of it works on one
 * shared state, read from the settings on first use. The dialog previews by changing that state
 * and puts it back on cancel. A change is kept only after ConfirmCalibrationUpdate has recorded
 * the user's consent, which ApplyMonitorCalibration then uses up as it stores the values.
 */
#include "platform/toolbox/Calibration.h"

#include <algorithm>
#include <cmath>

#include "host/CommonDialogs.h"
#include "platform/base/Matrix3.h"
#include "platform/base/Resources.h"
#include "platform/base/ScopeGuard.h"
#include "platform/base/Settings.h"
#include "platform/base/Strings.h"
#include "platform/toolbox/Colors.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Upcalls.h"
#include "resources/platform.h"

namespace kv {
namespace {

constexpr int kGuns = 3;
constexpr double kStoredUnit = 10000;  // of chromaticities and of gammas
// With the unit of 10000, gammas from 0.1 to 10 are accepted.
constexpr int kLeastStoredGamma = 1000;
constexpr int kGreatestStoredGamma = 100000;
// In stored units, so 0.001 of a chromaticity.
constexpr int kUnnoticedChromaticityChange = 10;
// Gammas are floats, so a hundredth may come out a little short.
constexpr double kGammaSlack = 0.00001;

constexpr std::string_view kGrayKey = "GRAY";
// Indexed by gun, in the order red, green, blue that the curves and all the per-gun arrays share.
constexpr std::string_view kGammaKeys[kGuns] = {"GAMMAR", "GAMMAG", "GAMMAB"};
constexpr std::string_view kBlackPointKeys[kGuns] = {"BPR", "BPG", "BPB"};
constexpr std::string_view kWhitePointKeys[kGuns] = {"WPR", "WPG", "WPB"};
// Joins each setting to its member, so that reading, storing and comparing run over one table.
// ReadStoredCalibration tells an x from a y by the last letter of the key.
constexpr std::pair<std::string_view, int MonitorValues::*> kChromaticities[] = {
    {"REDX", &MonitorValues::redX},     {"REDY", &MonitorValues::redY},    {"GREENX", &MonitorValues::greenX},
    {"GREENY", &MonitorValues::greenY}, {"BLUEX", &MonitorValues::blueX},  {"BLUEY", &MonitorValues::blueY},
    {"WHITEX", &MonitorValues::whiteX}, {"WHITEY", &MonitorValues::whiteY}};

struct MonitorCalibration {
    MonitorValues primaries;  // with the default target gamma
    GunSettings guns;
    GunSettings gunsAtEntry;  // of the dialog
    int gray = 0;

    bool loaded = false;
    // The guns differ noticeably from those at the dialog's entry; the next
    // ApplyMonitorCalibration clears it.
    bool settingsChanged = false;
    bool dialogOpen = false;
    // Waits for TakeGammaChangedFlag, which reports it once.
    bool gammaChanged = false;
    // The user's last answer, good for one ApplyMonitorCalibration.
    bool updateAgreed = false;
    // Tells CancelDialog that the screen shows trial values and has to be rebuilt.
    bool previewApplied = false;
};

constinit MonitorCalibration state;

// Public functions come in through here. The dialog helpers use the state directly and rely on
// CalibrationDialogStep having loaded it.
MonitorCalibration& Loaded() {
    if (!state.loaded) LoadMonitorCalibration();
    return state;
}

// Text that is no whole number counts as missing, not as 0, which would turn a gun off.
int ReadSetting(std::string_view key, int fallback, int least, int greatest) {
    const int64_t value = ParseInteger(GetSettingString(key)).value_or(fallback);
    // A value out of range is replaced by the fallback, not brought to the nearest limit: a black
    // point of 300 reads as 0. The range is tested in 64 bits, before the cast could cut anything
    // off.
    return value >= least && value <= greatest ? int(value) : fallback;
}

// Writes the gray and the black and white points only; the gammas and chromaticities belong to
// StoreMonitorCalibration.
void StoreLevels() {
    SetSettingInt(kGrayKey, state.gray);
    for (int gun = 0; gun < kGuns; ++gun) {
        SetSettingInt(kBlackPointKeys[gun], state.guns.blackPoint[gun]);
        SetSettingInt(kWhitePointKeys[gun], state.guns.whitePoint[gun]);
    }
}

// A gamma has to move by a hundredth to count, as from 1.80 to 1.81, while any change of a black
// or white point does.
bool DifferNoticeably(const GunSettings& a, const GunSettings& b) {
    for (int gun = 0; gun < kGuns; ++gun)
        if (std::abs(a.gamma[gun] - b.gamma[gun]) >= 0.01 - kGammaSlack) return true;
    return a.blackPoint != b.blackPoint || a.whitePoint != b.whitePoint;
}

Vector3 ToXyz(double x, double y) {
    // The three coordinates add up to 1, so z follows from the other two.
    return {x, y, 1 - x - y};
}

void OpenDialog(CalibrationDialogRecord& record) {
    record.gray = state.gray;
    // The entry copy is what CancelDialog returns to and what AcceptDialog compares with.
    record.guns = state.gunsAtEntry = state.guns;
    state.previewApplied = false;
    state.dialogOpen = true;
}

void ApplyPreview(const CalibrationDialogRecord& record) {
    state.guns = record.guns;
    state.previewApplied = true;
    RebuildScreenTablesAndRedraw();
}

void CancelDialog() {
    if (state.previewApplied) {
        state.guns = state.gunsAtEntry;
        RebuildScreenTablesAndRedraw();
    }
    state.dialogOpen = state.settingsChanged = false;
    RealizeScreenPaletteFull();
}

void AcceptDialog(const CalibrationDialogRecord& record) {
    // Compared with the guns at entry, because a preview may already have put the new ones into
    // the state.
    state.settingsChanged |= DifferNoticeably(record.guns, state.gunsAtEntry);
    if (state.settingsChanged) ConfirmCalibrationUpdate();
    // Without consent, accepting ends as a cancel does and the guns at entry come back.
    if (!state.updateAgreed) return CancelDialog();

    state.gammaChanged = state.settingsChanged;
    state.gray = record.gray;
    state.guns = record.guns;
    // Has to follow the assignments above, since it writes what the state holds.
    StoreLevels();
    RebuildScreenTablesAndRedraw();
    // Stays set through the rebuild: while the dialog is open, ApplyMonitorCalibration keeps the
    // primaries as they are.
    state.dialogOpen = false;
    RealizeScreenPaletteFull();
}

CalibrationSnapshot::Values ReadStoredCalibration() {
    CalibrationSnapshot::Values stored;
    // An x may be 0, as in the monitor set-up; a y may not, since it divides.
    for (const auto& [key, member] : kChromaticities)
        stored.primaries.*member =
            ReadSetting(key, MonitorValues{}.*member, key.ends_with('X') ? 0 : 1, int(kStoredUnit));
    for (int gun = 0; gun < kGuns; ++gun) {
        // The target gamma is in hundredths and the setting in ten-thousandths, hence the factor
        // of 100: 180 becomes 18000, which is read as 1.8.
        const int gamma =
            ReadSetting(kGammaKeys[gun], kDefaultTargetGamma * 100, kLeastStoredGamma, kGreatestStoredGamma);
        stored.guns.gamma[gun] = float(gamma / kStoredUnit);
        stored.guns.blackPoint[gun] = ReadSetting(kBlackPointKeys[gun], 0, 0, 255);
        stored.guns.whitePoint[gun] = ReadSetting(kWhitePointKeys[gun], 255, 0, 255);
    }
    stored.gray = ReadSetting(kGrayKey, 0, -100, 100);
    return stored;
}

CalibrationSnapshot::Values ShownCalibration() {
    return {state.primaries, state.guns, state.gray};
}

void Show(const CalibrationSnapshot::Values& values) {
    state.primaries = values.primaries;
    state.guns = values.guns;
    state.gray = values.gray;
}

}  // namespace

void LoadMonitorCalibration() {
    // Replaces whatever is shown, including changes that have not been stored.
    Show(ReadStoredCalibration());
    state.loaded = true;
}

void StoreMonitorCalibration() {
    const MonitorCalibration& calibration = Loaded();
    for (const auto& [key, member] : kChromaticities) SetSettingInt(key, calibration.primaries.*member);
    // Rounded, because a float gamma of 1.8 lies just under it and would be cut to 17999.
    for (int gun = 0; gun < kGuns; ++gun)
        SetSettingInt(kGammaKeys[gun], std::lround(calibration.guns.gamma[gun] * kStoredUnit));
}

CalibrationSnapshot TakeCalibrationSnapshot() {
    Loaded();
    // Both are kept, since a preview or SetGammaPercent can make the shown values differ from the
    // stored ones.
    return {ShownCalibration(), ReadStoredCalibration()};
}

void RestoreCalibration(const CalibrationSnapshot& snapshot) {
    Loaded();
    if (ReadStoredCalibration() != snapshot.stored) {
        // The store functions write from the state, so the old stored values pass through it
        // before the shown ones are put back. The settings are written only if they have changed
        // since the snapshot.
        Show(snapshot.stored);
        StoreMonitorCalibration();
        StoreLevels();
    }
    Show(snapshot.shown);
}

MonitorValues DefaultMonitorValues() {
    return Loaded().primaries;
}

// Gives three runs of 256 entries, one for each gun. The gamma is applied first, then the black
// point lifts the dark end, then the white point scales the whole. With an exponent of 1, a black
// point of 51 and a white point of 204, entry 0 becomes 40 and entry 255 becomes 204.
CorrectionCurves BuildCalibrationCurves(int targetGamma, const GunSettings& guns) {
    CorrectionCurves curves;
    for (int gun = 0; gun < kGuns; ++gun) {
        // Target 180 and a gun gamma of 2.25 give 0.8, which raises entry 128 to 147. A target or
        // gamma that is not positive leaves the curve straight and avoids dividing by zero.
        const double exponent =
            targetGamma > 0 && guns.gamma[gun] > 0 ? targetGamma / 100.0 / guns.gamma[gun] : 1;
        const int black = guns.blackPoint[gun];
        for (int i = 0; i < 256; ++i) {
            const int level = int(255 * std::pow(i / 255.0, exponent) + 0.5);
            const int lifted = std::clamp(level * (255 - black) / 255 + black, 0, 255);
            curves[256 * gun + i] = uint8_t(std::clamp(lifted * guns.whitePoint[gun] / 255, 0, 255));
        }
    }
    return curves;
}

CorrectionCurves ApplyMonitorCalibration() {
    MonitorCalibration& calibration = Loaded();
    const MonitorValues setUp = GetMonitorValues();
    // Taken and cleared in one step, so one consent stores the values once.
    if (std::exchange(calibration.updateAgreed, false)) {
        if (!calibration.dialogOpen) {
            // Outside the dialog the consent was about a changed monitor set-up, so its primaries
            // are adopted. Their gamma goes back to the default, as the state keeps it.
            calibration.primaries = setUp;
            calibration.primaries.gamma = kDefaultTargetGamma;
        }
        StoreMonitorCalibration();
    }
    calibration.settingsChanged = false;
    return BuildCalibrationCurves(setUp.gamma, calibration.guns);
}

void ConfirmCalibrationUpdate() {
    MonitorCalibration& calibration = Loaded();
    const MonitorValues setUp = GetMonitorValues();
    // From 6400, a set-up value of 6410 goes unnoticed and 6411 counts as moved.
    const bool moved = std::ranges::any_of(kChromaticities, [&](const auto& entry) {
        return std::abs(setUp.*entry.second - calibration.primaries.*entry.second) >
               kUnnoticedChromaticityChange;
    });
    // While the dialog is open only changed guns lead to the question; moved primaries wait until
    // it is closed.
    const bool ask = calibration.settingsChanged || (moved && !calibration.dialogOpen);
    calibration.updateAgreed =
        ask && host::MessageBox(LoadString(kStrKeepCalibration), LoadString(kStrCalibrationTitle),
                                host::MB_OKCANCEL | host::MB_ICONQUESTION) == host::IDOK;
}

int GetAverageGammaPercent() {
    const auto [red, green, blue] = Loaded().guns.gamma;
    // Without the slack, three guns at 1.8 would average just under it and come out as 179.
    return int(((double{red} + green + blue) / 3 + kGammaSlack) * 100);
}

void SetGammaPercent(int percent) {
    MonitorCalibration& calibration = Loaded();
    const auto gamma = float(percent / 100.0);
    // The flag is set or cleared either way. The exact comparison works for gammas set here, since
    // the same percentage yields the same float.
    calibration.gammaChanged = std::ranges::count(calibration.guns.gamma, gamma) != kGuns;
    if (!calibration.gammaChanged) return;
    calibration.guns.gamma.fill(gamma);
    RebuildScreenTablesAndRedraw();
}

void ClearGammaChangedFlag() {
    state.gammaChanged = false;
}

bool TakeGammaChangedFlag() {
    return std::exchange(state.gammaChanged, false);
}

// Finds how strongly each gun is driven to make this white, weakens the drives by the white
// points, and mixes the light again. With all white points at 255 the white comes back unchanged
// but for rounding. The primaries must not lie on one line, or their matrix has no inverse.
Chromaticity AdjustedWhiteChromaticity(Chromaticity white) {
    const MonitorCalibration& calibration = Loaded();
    const MonitorValues& p = calibration.primaries;
    const Vector3 guns[kGuns] = {ToXyz(p.redX / kStoredUnit, p.redY / kStoredUnit),
                                 ToXyz(p.greenX / kStoredUnit, p.greenY / kStoredUnit),
                                 ToXyz(p.blueX / kStoredUnit, p.blueY / kStoredUnit)};
    // A column for each gun, so that the drives mix the guns' own x, y and z.
    Matrix3 primaries;
    for (int gun = 0; gun < kGuns; ++gun)
        for (int axis = 0; axis < 3; ++axis) primaries[axis][gun] = guns[gun][axis];

    Vector3 drive = MultiplyMatrixVector3(InvertMatrix3(primaries), ToXyz(white.x, white.y));
    for (int gun = 0; gun < kGuns; ++gun) drive[gun] *= calibration.guns.whitePoint[gun] / 255.0;
    const auto [x, y, z] = MultiplyMatrixVector3(primaries, drive);
    const double sum = x + y + z;
    // The mixed light no longer adds up to 1, so x and y are divided by the sum.
    return sum == 0 ? white : Chromaticity{x / sum, y / sum};  // 0 when all guns are off
}

void CalibrationDialogStep(CalibrationDialogRecord& record, CalibrationStep step) {
    // Must come first, because opening the dialog copies the state into the record.
    Loaded();
    SetCursorById(kBusyCursor);
    const OnExit showArrow([] { SetCursorById(kArrowCursor); });
    switch (step) {
        // Falls through so that the curves are built from the guns just put into the record.
        case CalibrationStep::open: OpenDialog(record); [[fallthrough]];
        case CalibrationStep::updatePreview:
            record.previewCurves = BuildCalibrationCurves(GetMonitorValues().gamma, record.guns);
            break;
        case CalibrationStep::applyPreview: ApplyPreview(record); break;
        case CalibrationStep::accept: AcceptDialog(record); break;
        case CalibrationStep::cancel: CancelDialog(); break;
    }
}

// Gives 12 colours: the solid one to hold against the stripes, then 11 samples of the preview
// curves from dark to light.
std::array<host::COLORREF, 12> PrepareCalibrationPreviewColors(const CalibrationDialogRecord& record) {
    constexpr double kLightOfStripes = 0.351;
    constexpr int kSteps = 11;
    constexpr int kFirstPaletteEntry = 226;
    const auto matching = [&](int gun) {
        // The solid level whose light equals that of the stripes, found by undoing the gun's
        // gamma: a gamma of 1 gives 89. A gamma that is not positive gives 0 and is never divided
        // by.
        return record.guns.gamma[gun] > 0 ? int(255 * std::pow(kLightOfStripes, 1.0 / record.guns.gamma[gun]))
                                          : 0;
    };
    std::array<host::COLORREF, 1 + kSteps> colors{host::RGB(matching(0), matching(1), matching(2))};
    for (int step = 0; step < kSteps; ++step) {
        // Steps 0, 1, 5 and 10 read entries 0, 45, 138 and 254.
        const uint8_t* sample =
            &record.previewCurves[step == 0 ? 0 : std::min(step * 256 / kSteps + 22, 255)];
        // The runs of the curves are 256 apart, so these are the same entry for red, green and
        // blue.
        colors[1 + step] = host::RGB(sample[0], sample[256], sample[512]);
    }

    // They borrow the places of the cube's grays until the dialog ends.
    if (IsScreenEightBit()) {
        const std::span<const host::COLORREF> now = host::GetSystemPaletteEntries();
        std::vector<host::COLORREF> palette(now.begin(), now.end());
        // Fills entries 226 to 237 of a copy, so the palette must have at least 238 entries; the
        // others keep their present colours.
        std::ranges::copy(colors, palette.begin() + kFirstPaletteEntry);
        host::RealizePalette(palette);
    }
    return colors;
}

}  // namespace kv
