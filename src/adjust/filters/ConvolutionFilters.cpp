// Fragment, Custom and Emboss: weighted sums of a few pixels around each one.
#include <cstdlib>

#include "adjust/filters/AngleDialog.h"
#include "adjust/filters/BuiltInFilters.h"
#include "adjust/filters/FilterParameters.h"
#include "adjust/filters/SingleChannelFilter.h"
#include "dialogs/Fields.h"
#include "dialogs/Notices.h"
#include "dialogs/ViewClasses.h"
#include "engine/ArrayOperations.h"
#include "engine/suites/FilterSuite.h"
#include "framework/core/File.h"
#include "framework/core/Streams.h"
#include "framework/utilities/FileChoosing.h"
#include "platform/base/Errors.h"
#include "platform/base/Resources.h"
#include "resources/adjust.h"

namespace kv {
namespace {

constexpr FourCC kCustomKernelFileType = "Q4CK"_cc;

// The log to base 2 of a power of two up to 2^14, else -1.
int ShiftOf(int value) {
    // The sign is ignored, so 4 and -4 both give 2. Zero and 100 match no power of two and give
    // -1.
    const int magnitude = std::abs(value);
    for (int shift = 0; shift <= 14; ++shift)
        if (magnitude == 1 << shift) return shift;
    return -1;
}

// The shift is derived from the scale here and nowhere else, so a kernel whose scale is changed
// later would carry a stale shift. A scale of 4 gets shift 2, and 100 gets -1.
CustomKernelRecord NewConvolutionKernel(int scale, int offset) {
    return {.entries = {}, .scale = scale, .offset = offset, .shift = ShiftOf(scale)};
}

// Leaving zero weights out keeps the kernel's reach down to the pixels that count, and lets an
// empty list mean that all weights are zero.
void AddKernelWeight(CustomKernelRecord& kernel, Point offset, int weight) {
    if (weight != 0) kernel.entries.push_back({offset, weight});
}

// Each pixel becomes the weighted sum of pixels at offsets from it, divided by the scale and raised by the
// offset. The sum is taken in 64 bits, so that large weights on light pixels cannot wrap round.
class TConvolveFilter : public TSingleChannelFilter {
public:
    using TSingleChannelFilter::TSingleChannelFilter;

protected:
    // Has to be called before FilterChannel runs: in the constructor when the kernel is fixed, or
    // in BeginFiltering when it depends on the options.
    void SetConvolveKernel(CustomKernelRecord newKernel) { kernel = std::move(newKernel); }

private:
    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int) override {
        // Without weights the sum is zero for every pixel, so the result is the offset alone, held
        // to a byte: 300 fills with 255 and -20 with 0.
        if (kernel.entries.empty()) return FillArrayRect(result, area, std::clamp(kernel.offset, 0, 255));
        // The reach is the largest distance in each direction, taken separately. The standard
        // custom kernel reaches 1 by 1 although its grid is 5 x 5, as its outer weights are zero.
        Point reach;
        for (const auto& entry : kernel.entries)
            reach = {std::max(reach.v, std::abs(entry.offset.v)),
                     std::max(reach.h, std::abs(entry.offset.h))};
        RunNeighbourhoodKernel(
            source, result, area,
            [this](ConstBlock from, Block to) { FilterSuite::CustomKernel(from, to, kernel); }, reach);
    }

    CustomKernelRecord kernel;
};

// The mean of four copies of the image, moved diagonally.
class TFragmentFilter : public TConvolveFilter {
public:
    TFragmentFilter() : TConvolveFilter(kStylizeCategory, kFragmentName) {
        // Four weights of 1 over a scale of 4 keep the brightness: a flat 100 sums to 400 and
        // comes back as 100.
        CustomKernelRecord kernel = NewConvolutionKernel(4, 0);
        for (const Point offset : {Point{-4, -4}, Point{-4, 4}, Point{4, -4}, Point{4, 4}})
            AddKernelWeight(kernel, offset, 1);
        SetConvolveKernel(std::move(kernel));
    }
};

// The 25 weights of a 5 x 5 kernel, row by row, with its scale and offset: also the 54 bytes of a kernel
// file.
struct CustomKernelValues {
    // The standard kernel has 5 at the centre and -1 above, below, left and right. The weights sum
    // to 1, so flat areas stay as they are while differences grow.
    std::array<int, 25> weights{0,  0, 0, 0, 0,  0, 0, -1, 0, 0, 0, -1, 5,
                                -1, 0, 0, 0, -1, 0, 0, 0,  0, 0, 0, 0};
    int scale = 1;
    int offset = 0;

    static constexpr int kLargestWeight = 999;
    static constexpr int kLargestScale = 9999;
    static constexpr int kLargestOffset = 9999;

    // A scale of at least 1 rules out division by zero. The limits are the ones the dialog sets on
    // its fields, and all of them fit the 16-bit values of a kernel file.
    bool IsValid() const {
        return std::ranges::all_of(weights, [](int weight) { return std::abs(weight) <= kLargestWeight; }) &&
               scale >= 1 && scale <= kLargestScale && std::abs(offset) <= kLargestOffset;
    }

    // The order here is the layout of a kernel file: 25 weights, scale, offset, at two bytes each.
    // Changing it would make existing files read wrongly. The values are passed by reference, so
    // one walk serves both reading and writing.
    template <class Each>
    void ForEachValue(Each each) {
        for (int& weight : weights) each(weight);
        each(scale);
        each(offset);
    }
};

FourCC WeightKey(int index) {
    // The key is a w, then row and column counted from 1, then a space. Index 7 is in row 7 / 5 =
    // 1 and column 7 % 5 = 2, which gives "w23 ".
    return FourCC('w') << 24 | FourCC('1' + index / 5) << 16 | FourCC('1' + index % 5) << 8 | ' ';
}

class CCustomFilterParameters : public CFilterParameters {
public:
    using CFilterParameters::CFilterParameters;

    // Values that are not all valid give way to the defaults, as a kernel is only meaningful whole.
    void DeclareSettings(SettingsFields& fields) override {
        // Only reading is special; writing is left to the base class.
        if (!fields.IsReading()) return CFilterParameters::DeclareSettings(fields);
        // Starts out with the defaults, so without a source stream it passes the check below and
        // the defaults are what is set.
        CustomKernelValues stored;
        if (TReadStream* stream = fields.Source())
            stored.ForEachValue([&](int& value) { value = stream->ReadShort(); });
        values = stored.IsValid() ? stored : CustomKernelValues{};
    }

    CustomKernelValues values;

private:
    // Listed in the order of ForEachValue. Keep the two in step, since DeclareSettings reads
    // through that method but leaves writing to the base class.
    std::vector<Value> Values() override {
        std::vector<Value> list;
        const CustomKernelValues standard;
        constexpr int w = CustomKernelValues::kLargestWeight;
        for (int i = 0; i < 25; ++i)
            list.push_back({&values.weights[i], WeightKey(i), -w, standard.weights[i], w});
        list.push_back({&values.scale, "scal"_cc, 1, 1, CustomKernelValues::kLargestScale});
        constexpr int o = CustomKernelValues::kLargestOffset;
        list.push_back({&values.offset, "ofst"_cc, -o, 0, o});
        return list;
    }
};

// Radians in 16.16 from whole degrees, as the angle dialogs' filters take them.
Fixed RadiansOf(int degrees) {
    // Both operands are in 16.16, and so is the quotient: 180 degrees is 11796480 / 3754936, about
    // 3.1416, stored as roughly 205887.
    return FIXDIV(LONG2FIX(degrees), 3754936);
}

class CEmbossParameters : public CFilterParameters {
public:
    using CFilterParameters::CFilterParameters;

    // These starting values repeat the standard ones in Values(), so a change to one belongs in
    // the other too.
    int angle = 135;   // degrees
    int height = 3;    // pixels
    int amount = 100;  // percent

private:
    std::vector<Value> Values() override {
        return {{&angle, "angl"_cc, -180, 135, 180},
                {&height, "ht  "_cc, 1, 3, 10},
                {&amount, "amt "_cc, 1, 100, 500}};
    }
};

struct ConvolutionParameters {
    CCustomFilterParameters custom{"Fcst"_cc};
    CEmbossParameters emboss{"Femb"_cc};
};

ConvolutionParameters& Parameters() {
    static ConvolutionParameters parameters;
    return parameters;
}

void ReadCustomKernelFile(TReadStream& stream, CustomKernelValues& values) {
    // Reads into a local copy and assigns it only after the check, so a file that is refused
    // leaves the caller's values as they were.
    CustomKernelValues read;
    read.ForEachValue([&](int& value) { value = stream.ReadShort(); });
    if (!read.IsValid()) RaiseFailure(kErrValueOutOfRange);
    values = read;
}

CustomKernelRecord KernelOf(const CustomKernelValues& values) {
    CustomKernelRecord kernel = NewConvolutionKernel(values.scale, values.offset);
    // The index becomes an offset from the centre, vertical part first: 12 gives {0, 0}, and 7
    // gives {-1, 0}, the pixel above.
    for (int i = 0; i < 25; ++i) AddKernelWeight(kernel, {i / 5 - 2, i % 5 - 2}, values.weights[i]);
    return kernel;
}

// Takes the values by copy because ForEachValue hands out writable references and so cannot run on
// a const object.
void WriteCustomKernelFile(TWriteStream& stream, CustomKernelValues values) {
    values.ForEachValue([&](int& value) { stream.WriteShort(value); });
}

class TCustomDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        // The fields carry the same keys as the stored options, so WeightKey ties each field to
        // its place in the kernel.
        for (int i = 0; i < 25; ++i) weights[i] = &Item<TFixedPoint>(*this, WeightKey(i));
        scale = &Item<TFixedPoint>(*this, "scal"_cc);
        offset = &Item<TFixedPoint>(*this, "ofst"_cc);
        for (TFixedPoint* weight : weights) {
            weight->SetLimits(-CustomKernelValues::kLargestWeight, CustomKernelValues::kLargestWeight);
            weight->SetRequired(false);
        }
        scale->SetLimits(1, CustomKernelValues::kLargestScale);
        // The scale has to be filled in because the sum is divided by it, and blank would mean
        // zero. Weights and offset may stay blank.
        scale->SetRequired(true);
        offset->SetLimits(-CustomKernelValues::kLargestOffset, CustomKernelValues::kLargestOffset);
        offset->SetRequired(false);
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticeButton && source && source->identifier == kLoadKey) {
            // The file is read into a separate record, and the fields change only if that
            // succeeded. The filter's options stay untouched until the dialog is done.
            CustomKernelValues loaded;
            const bool done = ReportFailureOf(kStrLoadCustomKernel, [&] {
                const Owned<TFile> file = ChooseFileToOpenOfType(kCustomKernelFileType);
                ReadCustomKernelFile(*MakeFileReadStream(*file), loaded);
            });
            if (done) ShowCustomKernel(loaded);
        } else if (notice == kNoticeButton && source && source->identifier == kSaveKey && ValidateEntries()) {
            // Reached only once ValidateEntries has accepted the fields. What is saved is what the
            // dialog shows, not the filter's stored options.
            const CustomKernelValues values = ReadCustomKernel();
            ReportFailureOf(kStrSaveCustomKernel, [&] {
                SaveToChosenFile(kCustomKernelFileType,
                                 [&](TWriteStream& stream) { WriteCustomKernelFile(stream, values); });
            });
        }
        TKVDialog::RespondToNotice(notice, source, event);
    }

    // Blank fields stand for zeros.
    void ShowCustomKernel(const CustomKernelValues& values) {
        const auto show = [](TFixedPoint& field, int value) {
            value == 0 ? field.SetBlank() : field.SetValue(value);
        };
        for (int i = 0; i < 25; ++i) show(*weights[i], values.weights[i]);
        // Shown as a number in any case, since this field may not be blank.
        scale->SetValue(values.scale);
        show(*offset, values.offset);
    }

    CustomKernelValues ReadCustomKernel() const {
        CustomKernelValues values;
        for (int i = 0; i < 25; ++i) values.weights[i] = weights[i]->GetValue();
        values.scale = scale->GetValue();
        values.offset = offset->GetValue();
        return values;
    }

private:
    std::array<TFixedPoint*, 25> weights{};
    TFixedPoint* scale = nullptr;
    TFixedPoint* offset = nullptr;
};

class TCustomFilter : public TConvolveFilter {
public:
    TCustomFilter() : TConvolveFilter(kOtherCategory, kCustomName) {}

private:
    void RequestParameters() override {
        const ScopedDialog<TCustomDialog> dialog(kViewCustom);
        dialog->ShowCustomKernel(parameters.values);
        // Cancelling raises a failure, so the line below is reached only when the dialog was
        // accepted, and a cancelled one leaves the stored kernel alone.
        PoseFilterDialog(parameters, *this, *dialog);
        parameters.values = dialog->ReadCustomKernel();
    }

    // The kernel is built at the start of each run, not in RequestParameters, because repeating
    // the filter skips the dialog.
    void BeginFiltering(Point) override { SetConvolveKernel(KernelOf(parameters.values)); }

    CCustomFilterParameters& parameters = Parameters().custom;
};

// Whole pixels: truncated, unless that leaves no step at all (a height of 1 off the axes), which rounds.
Point EmbossStep(int degrees, int height) {
    const Fixed radians = RadiansOf(degrees);
    const Fract sine = FRACSIN(radians), cosine = FRACCOS(radians);
    // Rows count downwards, so the sine is negated to make positive angles point up. An angle of
    // 135 with height 3 gives 2.12 both ways, hence {-2, -2}: up and to the left.
    const Point truncated{-FRACMUL(height, sine), FRACMUL(height, cosine)};
    if (truncated != Point{}) return truncated;
    const auto rounded = [&](Fract fraction) {
        // A Fract has 30 fraction bits, so the product needs 64 bits. Half a unit is added away
        // from zero before dividing: height 1 at 135 degrees gives 0.707 + 0.5 for the sine, cut
        // to 1, and -1 for the cosine, so the step is {-1, -1}.
        const int64_t product = int64_t{height} * fraction;
        return int((product + (product < 0 ? -1 : 1) * (int64_t{1} << 29)) / (int64_t{1} << 30));
    };
    return {-rounded(sine), rounded(cosine)};
}

// The difference of the pixels half a step ahead and half a step behind, around middle gray.
class TEmbossFilter : public TConvolveFilter {
public:
    // A flat area becomes 128 whatever its value was, which would wipe out the colour held in a
    // and b.
    TEmbossFilter() : TConvolveFilter(kStylizeCategory, kEmbossName) { allLabChannels = false; }

private:
    void RequestParameters() override {
        const ScopedDialog<TAngleDialog> dialog(kViewEmboss);
        // Emboss has a direction and not just a line, so the dial covers the full circle.
        dialog->SetDialogAngle(false, parameters.angle);
        auto& height = dialog.Item<TFixedPoint>("ht  "_cc);
        auto& amount = dialog.Item<TFixedPoint>("amt "_cc);
        height.SetLimits(1, 10);
        height.SetValue(parameters.height);
        amount.SetLimits(1, 500);
        amount.SetValue(parameters.amount);
        PoseFilterDialog(parameters, *this, *dialog);
        // The angle comes back from the dial, whose range of -180 to 180 matches the stored
        // limits, while the field takes up to 360 either way.
        parameters.angle = dialog->GetDialogAngle();
        parameters.height = height.GetValue();
        parameters.amount = amount.GetValue();
    }

    void BeginFiltering(Point) override {
        const Point step = EmbossStep(parameters.angle, parameters.height);
        // Halving drops the remainder, and the other end is found by subtracting the whole step,
        // so the two pixels are always exactly one step apart. A step of {-2, -2} gives {-1, -1}
        // and {1, 1}; a step of {-1, -1} gives {0, 0} and {1, 1}.
        const Point ahead{step.v / 2, step.h / 2};
        // The amount is a percentage, hence the scale of 100. The two weights cancel out, so equal
        // pixels give 128; at 100 percent, 150 ahead and 130 behind give 148.
        CustomKernelRecord kernel = NewConvolutionKernel(100, 128);
        AddKernelWeight(kernel, ahead, parameters.amount);
        AddKernelWeight(kernel, ahead - step, -parameters.amount);
        SetConvolveKernel(std::move(kernel));
    }

    CEmbossParameters& parameters = Parameters().emboss;
};

}  // namespace

void RegisterConvolutionFilterParameters() {
    // Builds the records early, before the preferences are read. The dialog classes are registered
    // along with them, ahead of the first time a filter opens one.
    Parameters();
    RegisterViewClass<TCustomDialog>("TCustomDialog");
    RegisterAngleDialog();
}

void MakeConvolutionFilters(TFilterList& list) {
    list.push_back(New<TFragmentFilter>());
    list.push_back(New<TCustomFilter>());
    list.push_back(New<TEmbossFilter>());
}

// Applies the same check as the dialog's load button. A file whose weights are all zero is
// accepted and gives a kernel without entries.
CustomKernelRecord ReadCustomKernelFileAsKernel(TReadStream& stream) {
    CustomKernelValues values;
    ReadCustomKernelFile(stream, values);
    return KernelOf(values);
}

}  // namespace kv
