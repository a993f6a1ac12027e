// The options of the built-in filters: how they are kept between runs, and asked for.
#pragma once

#include <vector>

#include "dialogs/Dialog.h"

namespace kv {

class TSingleChannelFilter;

// It joins the preferences file when it is made, so it is a member of FilterParameters (BuiltInFilters.cpp).
class CFilterParameters : public CPrefsObject {
public:
    explicit CFilterParameters(FourCC code) : CPrefsObject(code), poser((code & 0xFFFFFF) | 'L' << 24) {}

    void DeclareSettings(SettingsFields& fields) override;

    CKVDialogPoser poser;

protected:
    // A number that is stored in 1, 2 or 4 bytes, and shown in a field of the dialog. The limits are scaled
    // by the field's decimals, as the value is.
    struct Value {
        int* variable;
        FourCC key;
        int minimum;
        int standard;
        int maximum;
        int bytes = 2;
    };

    // In the order in which they are stored.
    virtual std::vector<Value> Values() = 0;

    friend void RunParameterDialog(CFilterParameters& parameters, const TSingleChannelFilter& filter,
                                   int viewId);
};

// A radius: in tenths of a pixel for kViewRadius, in whole pixels for kViewWholeRadius. Or another single
// number.
class CSingleParameter : public CFilterParameters {
public:
    static constexpr int kLargestRadius = 2500;

    CSingleParameter(FourCC code, int standard, int largest = kLargestRadius, int smallest = 1,
                     FourCC key = "rad "_cc)
        : CFilterParameters(code),
          value(standard),
          standard(standard),
          smallest(smallest),
          largest(largest),
          key(key) {}

    int value;

private:
    std::vector<Value> Values() override { return {{&value, key, smallest, standard, largest}}; }

    int standard;
    int smallest;
    int largest;
    FourCC key;
};

// Makes the records of all built-in filters, before the preferences are read.
void RegisterFilterParameters();

// Gives the dialog the filter's name and help page. Any close but OK raises the silent failure.
void PoseFilterDialog(CFilterParameters& parameters, const TSingleChannelFilter& filter, TKVDialog& dialog);

// For a dialog that has just a number field for each value.
void RunParameterDialog(CFilterParameters& parameters, const TSingleChannelFilter& filter, int viewId);

}  // namespace kv
