// A number field with a popup of units beside it. Units count from 1, as the popup's items do.
#pragma once

#include <functional>
#include <span>

#include "dialogs/Fields.h"
#include "dialogs/Popup.h"
#include "platform/base/Fixed.h"
#include "platform/base/Geometry.h"

namespace kv {

// The limits are scaled by the decimals.
struct UnitFormat {
    int decimals = 0;
    int minimum = 0;
    int maximum = 30000;
};

// base value = shown value * factor + offset
struct UnitFactor {
    double factor = 1;
    double offset = 0;
    // Units with different numbers here (pixels and inches) cannot be converted into each other.
    int base = 0;
};

// When the user chooses another unit, a value that was not typed is shown in it if it can be converted,
// and a typed one keeps its digits; then the cluster sends kNoticeUnitChanged.
class TUnitsCluster : public TCluster {
public:
    void CompleteSetup() override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

    // For the popup, unless the description names them.
    virtual std::vector<std::string> UnitNames() const { return {}; }
    virtual UnitFormat GetUnitFormat(int /*unit*/) const { return {}; }
    virtual UnitFactor GetUnitFactor(int /*unit*/) const { return {}; }

    // Set the unit before the value. One that the popup lacks is taken as the nearest.
    void SetUnit(int newUnit);
    int GetUnit() const { return unit; }

    // In the base unit. A value that the user left alone comes back exactly, also one that another unit shows
    // beyond its limits; a blank or bad field gives 0.
    void SetFieldValue(double value);
    double GetFieldValue() const;
    void SetFieldFixed(Fixed value);
    Fixed GetFieldFixed() const;

    TFixedPoint& Field() const { return *field; }

    // The alert of a bad entry, naming as the greatest the value `most` of the base unit, in the unit shown.
    void ReportGreatest(double most);

    // After a change of the factor of the unit shown: a value that was not typed is shown in it anew.
    void ShowAgainInUnit();

protected:
    // For a subclass whose formats have changed.
    void ApplyUnitFormat();

private:
    bool ShowsSetValue() const;
    void UnitChosen(TToolboxEvent* event);
    void ShowConverted(double value);
    int ShownNumber(double value) const;  // in the field's steps

    TFixedPoint* field = nullptr;
    TPopup* popup = nullptr;
    int unit = 1;
    std::optional<double> setValue;
    std::string setText;
};

// Percent, pixels and columns are there if the description asks for them. The base unit is the inch, except
// that percent and pixels stand for themselves.
class TImageSizeUnit : public TUnitsCluster {
public:
    enum Kind { kPercent = -1, kPixels, kInches, kCentimeters, kPoints, kPicas, kColumns };

    std::vector<std::string> UnitNames() const override;
    UnitFormat GetUnitFormat(int unit) const override;
    UnitFactor GetUnitFactor(int unit) const override;
    Kind KindOfUnit(int unit) const;

    // The pixels that make 100 percent, which may be a fraction; the limits of that unit follow from it.
    void SetPercentReference(double pixels);

    bool hasPercent = false;
    bool hasPixels = false;
    bool hasColumns = false;

private:
    double percentReference = 100;
};

// Sides that an image cannot have, refused at OK where they would be cut to the most pixels it may have. The
// field of the first side whose pixels, as `pixels` gives them, are more than that.
TFixedPoint* FindOversizedSide(std::span<TImageSizeUnit* const, 2> sides,
                               const std::function<double(Axis)>& pixels);
// For the field of a side, whether it is refused for its pixels or by itself: names the most that its unit
// allows, which `greatest` gives in the unit's base, and answers true.
bool ReportOversizedSide(TView& entry, std::span<TImageSizeUnit* const, 2> sides,
                         const std::function<double(Axis)>& greatest);

// 1 is per inch, which is the base unit, and 2 per centimetre.
class TImageResUnit : public TUnitsCluster {
public:
    std::vector<std::string> UnitNames() const override;
    UnitFormat GetUnitFormat(int unit) const override;
    UnitFactor GetUnitFactor(int unit) const override;

    // The lowest resolution keeps so many pixels within the greatest length.
    void SetPixelCount(int count);

private:
    int pixelCount = 0;
};

// 1 is lines per inch, which is the base unit, and 2 lines per centimetre.
class TScreenFreqUnit : public TUnitsCluster {
public:
    std::vector<std::string> UnitNames() const override;
    UnitFormat GetUnitFormat(int unit) const override;
    UnitFactor GetUnitFactor(int unit) const override;
};

// The frequency itself when a TScreenFreqUnit field can show it in the unit (1 per inch, 2 per centimetre),
// else the nearest that it can.
Fixed NearestScreenFrequency(Fixed linesPerInch, int unit);

// "640 pixels", "8.889 inches". The unit is a RulerUnit.
std::string FormatPixelsInUnit(int pixels, Fixed resolution, int unit);
// "72 pixels/inch", "28.346 pixels/cm", from pixels per inch and a resolution unit.
std::string FormatLengthWithUnit(Fixed resolution, int unit);

}  // namespace kv
