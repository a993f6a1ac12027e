// To indexed colour: one channel of palette indexes, and the palette as the image's colour table.
#include <bitset>

#include "color/convert/Conversions.h"
#include "color/convert/ConvertImageMode.h"
#include "color/model/BitmapKernels.h"
#include "color/model/InkModel.h"
#include "color/model/SystemPalette.h"
#include "color/table/ColorTable.h"
#include "dialogs/Dialogs.h"
#include "engine/ForkJoin.h"
#include "engine/Workers.h"
#include "engine/suites/ConversionSuite.h"
#include "engine/suites/DisplaySuite.h"
#include "engine/suites/MemorySuite.h"
#include "platform/base/Resources.h"
#include "resources/color.h"

namespace kv {
namespace {

// Turns RGB, grayscale and duotone images into one plane of palette indexes with a colour table.
// MakeConvertIndexedCommand picks the route. For an RGB image it first runs the dialog, which
// settles the palette and the dither into an IndexedRequest, and the command then maps the pixels
// by that request. Gray and duotone images need no dialog, since their samples become the indexes
// as they stand and the table takes on the colours. The dialog starts from the options in
// RememberedConversions and writes its outcome back there, the palette included, so one conversion
// shapes the next.
constexpr int kIndexedTexts = 1730;
constexpr int kExactPalette = 1;
constexpr int kCustomPalette = 4;
constexpr int kMaxColors = 256;

// Carries the outcome of the dialog to the command. The palette becomes the image's colour table
// in every case, while exactColors is read only when exact is set. It may be filled without that,
// because the colours are collected before the user has chosen.
struct IndexedRequest {
    bool exact = false;
    int dither = ConversionOptions::kDitherByDiffusion;
    DisplayColorTable palette;
    ExactPalette exactColors;  // falling, as the exact mapping needs them
};

// The distinct colours of the image, falling; none when there are more than 256. Black and white join them
// while there is room, so that a palette has them wherever it can, but never at the cost of a colour of the
// image: an image of 256 colours converts exactly whatever they are.
ExactPalette CollectExactPalette(const TImageDocument& document) {
    // One bit for each 24-bit colour makes 2 MB, too much for the stack, hence the heap.
    auto seen = std::make_unique<std::bitset<1 << 24>>();
    ExactPalette colors;
    bool tooMany = false;
    const auto plane = [&](int channel) { return Reading(*document.GetDocumentPlane(channel)); };
    // The job changes seen, colors and tooMany without a lock, so it depends on the inOrder option
    // of this call.
    ForEachTile(document.GetImageBounds(), {plane(0), plane(1), plane(2)},
                [&](const TileJob& job) {
                    if (tooMany) return;
                    for (int row = 0; row < job.area.Height() && !tooMany; ++row) {
                        const uint8_t *red = job[0].Row(row), *green = job[1].Row(row),
                                      *blue = job[2].Row(row);
                        for (int column = 0; column < job.area.Width(); ++column) {
                            // Red goes to the high byte and blue to the low one: red 255, green
                            // 128, blue 0 gives 0xFF8000. ExactPalette holds its colours in this
                            // form.
                            const int key = red[column] << 16 | green[column] << 8 | blue[column];
                            if (seen->test(size_t(key))) continue;
                            seen->set(size_t(key));
                            colors.push_back(key);
                            // The 257th colour ends the search; 256 still pass. The break leaves
                            // only the loop over the columns, and tooMany then stops the rows and
                            // makes the remaining tiles return at once.
                            if (colors.size() > kMaxColors) {
                                tooMany = true;
                                break;
                            }
                        }
                    }
                },
                {.inOrder = true});
    // An empty result can only mean too many colours, since an image with few of them gains white
    // and black below. RunIndexedDialog relies on this to tell the two apart.
    if (tooMany) return {};
    // White comes first and so wins the last place: with 255 colours that include neither extreme,
    // white joins and black stays out.
    for (const int extreme : {0xFFFFFF, 0})
        if (colors.size() < kMaxColors && !seen->test(size_t(extreme))) colors.push_back(extreme);
    std::ranges::sort(colors, std::greater());
    return colors;
}

// Builds an even colour cube with the largest side whose cube fits colorCount. For 128 colours the
// side is 5, as 125 fits and 216 does not; the three entries left over stay black.
DisplayColorTable BuildUniformPalette(int colorCount) {
    DisplayColorTable palette{};
    palette.red[0] = palette.green[0] = palette.blue[0] = 255;
    int side = 1;
    while ((side + 1) * (side + 1) * (side + 1) <= colorCount) ++side;
    // Below 8 colours the side stays 1 and steps would be 0, which level divides by. The palette
    // is then white at entry 0 and black after it.
    if (side <= 1) return palette;
    const int steps = side - 1, half = steps / 2;
    // Falls from 255 to 0 in equal steps, half making the division round to the nearest. With side
    // 4, steps is 3 and half is 1, which gives 255, 170, 85 and 0.
    const auto level = [&](int step) { return uint8_t(255 - (step * 255 + half) / steps); };
    int entry = 0;
    // Blue runs fastest and red slowest, so with side 5 an entry is red * 25 + green * 5 + blue.
    // White lands at entry 0 and black at the last entry of the cube.
    for (int red = 0; red < side; ++red)
        for (int green = 0; green < side; ++green)
            for (int blue = 0; blue < side; ++blue, ++entry) {
                palette.red[size_t(entry)] = level(red);
                palette.green[size_t(entry)] = level(green);
                palette.blue[size_t(entry)] = level(blue);
            }
    return palette;
}

// Counts the pixels in the colour cube, those of a selection once more with a weight that makes its share
// of the palette larger.
DisplayColorTable BuildAdaptivePalette(const TImageDocument& document, int colorCount) {
    const auto plane = [&](int channel) { return Reading(*document.GetDocumentPlane(channel)); };
    // Each worker counts the tiles that it takes, in place, into counts of its own, which join at the end.
    std::vector<std::unique_ptr<CubeCounts>> byWorker(static_cast<size_t>(WorkerCount()));
    for (std::unique_ptr<CubeCounts>& counts : byWorker) {
        counts = std::make_unique<CubeCounts>();
        counts->fill(0);
    }
    const auto count = [&](const VRect& area, const TVMArray* mask, int weight) {
        // Without a mask the fourth array is null, so the job passes an empty block in its place
        // and leaves job[3] alone.
        ForEachTile(area, {plane(0), plane(1), plane(2), Reading(mask)}, [&](const TileJob& job) {
            ConversionSuite::CountColorCube({job[0], job[1], job[2]}, mask ? job[3] : ConstBlock{},
                                            *byWorker[size_t(WorkerIndex())], weight);
        });
    };
    const VRect bounds = document.GetImageBounds();
    count(bounds, nullptr, 1);

    const Selection selection = document.GetSelectionArea();
    // The weight grows as the selection shrinks: bounds of a quarter of the image give 2 * 4 = 8,
    // so a selected pixel counts 9 times with the first pass. The size is that of the selection's
    // bounds, not of its mask. A plain selection of the whole image is passed over, as it would
    // raise all the counts alike, and the test for empty bounds keeps the division from zero.
    if (!selection.bounds.IsEmpty() && (!selection.plain || selection.bounds != bounds))
        count(selection.bounds, selection.plain ? nullptr : selection.mask,
              int(2 * (bounds.Area() / selection.bounds.Area())));

    // The first worker's counts double as the total, so the sum starts at worker 1. Starting at 0
    // would count the first worker's pixels twice.
    CubeCounts& counts = *byWorker.front();
    for (size_t worker = 1; worker < byWorker.size(); ++worker)
        for (int cell = 0; cell < kCubeCells; ++cell)
            counts[size_t(cell)] += (*byWorker[worker])[size_t(cell)];
    std::array<uint8_t, 768> bytes{};
    ConversionSuite::BuildAdaptivePalette(bytes, colorCount, counts);
    return ColorTableOf(bytes);
}

// The dialog

// Colour counts by the buttons "3bit" to "8bit", then "othe".
constexpr int kOtherCount = 7;

// Keeps three groups of buttons in step: the number of colours, the palette and the dither. Begin
// sets the first state, RespondToNotice passes changes of numbers and buttons to Update, and
// Update corrects whatever no longer fits. RunIndexedDialog reads the three getters once the
// dialog has been accepted.
class TIndexedDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        // The other methods use these pointers without a test, so Begin may be called only after
        // this has run.
        counts = &Item<TRadioCluster>(*this, "res "_cc);
        other = &Item<TRadio>(*this, "othe"_cc);
        count = &Item<TFixedPoint>(*this, "coun"_cc);
        countLabel = &Item<TView>(*this, "labe"_cc);
        palettes = &Item<TRadioCluster>(*this, "pltt"_cc);
        exact = &Item<TRadio>(*this, "exac"_cc);
        system = &Item<TRadio>(*this, "syst"_cc);
        custom = &Item<TRadio>(*this, "cust"_cc);
        previous = &Item<TRadio>(*this, "prev"_cc);
        dithers = &Item<TRadioCluster>(*this, "dith"_cc);
        none = &Item<TRadio>(*this, "none"_cc);
        pattern = &Item<TRadio>(*this, "patt"_cc);
        diffusion = &Item<TRadio>(*this, "diff"_cc);
    }

    // An exactCount of -1 means too many colours to be exact, and the remembered palette is then
    // shown with 256 colours, the sixth button. Otherwise the exact palette is offered with its
    // own count, whatever was remembered; paletteChoice keeps the remembered one for Update to go
    // back to.
    void Begin(int exactCount, const ConversionOptions& options) {
        exactColors = exactCount;
        paletteChoice = options.paletteChoice;
        ditherChoice = options.indexedDither;
        hasPrevious = options.previousPalette.has_value();
        if (exactCount < 0) {
            SelectRadioByIndex(*counts, 6);
            SelectRadioByIndex(*palettes, paletteChoice);
        } else {
            other->SetOn(true);
            count->SetValue(exactCount);
            SelectRadioByIndex(*palettes, kExactPalette);
        }
        Update();
    }

    // Buttons 1 to 6 give 8 to 256 colours, as 4 << 1 is 8 and 4 << 6 is 256. With no button on,
    // as for a custom or previous palette, or with an "othe" count of zero, the answer is 256.
    int ColorCount() const {
        const int button = GetSelectedRadioIndex(*counts);
        if (button >= 1 && button < kOtherCount) return 4 << button;
        if (button == kOtherCount && count->GetValue() != 0) return count->GetValue();
        return kMaxColors;
    }
    int PaletteChoice() const { return GetSelectedRadioIndex(*palettes); }
    int DitherChoice() const { return GetSelectedRadioIndex(*dithers); }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TKVDialog::RespondToNotice(notice, source, event);
        // A number typed in turns its button on. The test for blank matters because the dialog
        // itself empties the field when another button is chosen, and that must not bring "othe"
        // back.
        if (notice == kNoticeNumberChanged && source == count && !count->IsBlank() && count->ParseText())
            other->SetOn(true);
        if (notice == kNoticeRadio) {
            if (!other->IsOn() && !count->IsBlank()) count->SetBlank();
            if (source == other) count->SelectAll();
        }
        if (notice == kNoticeNumberChanged || notice == kNoticeRadio) Update();
    }

private:
    // The pattern dither needs this state, because PatternRemapTable gives indexes of the full
    // system palette and of no other.
    bool SystemAt256() const { return system->IsOn() && ColorCount() == kMaxColors; }

    // Works from the number of colours to the palette and then to the dither, as each depends on
    // the one before. The choices are remembered at the end, after the corrections, so that what
    // is stored is what the dialog shows.
    void Update() {
        const bool computed = !custom->IsOn() && !previous->IsOn();
        // Acts only when the state changes. Done at each notice, it would overwrite the count that
        // the user has just chosen.
        if (computed != countsActive) {
            countsActive = computed;
            if (computed) {
                count->SetEnabled(true);
                if (exact->IsOn() && exactColors > 0) {
                    other->SetOn(true);
                    count->SetValue(exactColors);
                } else {
                    SelectRadioByIndex(*counts, 6);
                }
                count->SelectAll();
            } else {
                // Index 0 turns all the count buttons off, and ColorCount then reports 256.
                SelectRadioByIndex(*counts, 0);
                count->SetBlank();
                count->SetEnabled(false);
            }
        }
        for (TRadio* button : RadiosInView(*counts)) button->SetEnabled(computed);
        countLabel->SetEnabled(computed);

        const int colors = ColorCount();
        if ((colors == kMaxColors) != all256) {
            all256 = colors == kMaxColors;
            system->SetText(GetIndexedString({kIndexedTexts, all256 ? 1 : 2}));
        }
        // An image of 100 colours fits "7bit", which is 128, but not "6bit", which is 64. Choosing
        // the latter turns the exact palette off and goes back to the palette remembered before
        // it.
        const bool exactFits = exactColors >= 0 && exactColors <= colors;
        if (!exactFits && exact->IsOn()) SelectRadioByIndex(*palettes, paletteChoice);
        exact->SetEnabled(exactFits);
        previous->SetEnabled(hasPrevious);

        if (exact->IsOn()) {
            SelectRadioByIndex(*dithers, 0);
        } else if (DitherChoice() == 0) {
            // A dither of 0 here means that the exact palette has just been left, or that the
            // dialog is opening. The remembered dither returns, but a remembered pattern gives way
            // to diffusion where the palette does not allow it.
            const bool patternAllowed = SystemAt256() || ditherChoice != ConversionOptions::kDitherByPattern;
            SelectRadioByIndex(*dithers,
                               patternAllowed ? ditherChoice : int(ConversionOptions::kDitherByDiffusion));
        }
        // Catches the pattern that was on when the palette or the count changed under it.
        if (pattern->IsOn() && !SystemAt256()) diffusion->SetOn(true);
        none->SetEnabled(!exact->IsOn());
        diffusion->SetEnabled(!exact->IsOn());
        pattern->SetEnabled(SystemAt256());

        // The exact palette is not remembered, nor is the state without a dither that goes with
        // it, so that leaving it leads back to the user's own choices.
        if (!exact->IsOn()) paletteChoice = PaletteChoice();
        if (DitherChoice() != 0) ditherChoice = DitherChoice();
    }

    int exactColors = -1;
    int paletteChoice = ConversionOptions::kAdaptivePalette;
    int ditherChoice = ConversionOptions::kDitherByDiffusion;
    bool hasPrevious = false;
    bool countsActive = true;
    bool all256 = true;
    TRadioCluster* counts = nullptr;
    TRadio* other = nullptr;
    TFixedPoint* count = nullptr;
    TView* countLabel = nullptr;
    TRadioCluster* palettes = nullptr;
    TRadio *exact = nullptr, *system = nullptr, *custom = nullptr, *previous = nullptr;
    TRadioCluster* dithers = nullptr;
    TRadio *none = nullptr, *pattern = nullptr, *diffusion = nullptr;
};

// Asks for the palette and dither and prepares what the command needs. A failure while the dialog
// is up leaves the remembered options as they were, since they are first written after it.
IndexedRequest RunIndexedDialog(const TImageDocument& document) {
    ConversionSettings& settings = RememberedConversions();
    ConversionOptions& options = settings.options;
    IndexedRequest request;
    request.exactColors = CollectExactPalette(document);
    const int exactCount = request.exactColors.empty() ? -1 : int(request.exactColors.size());

    int colors = kMaxColors, choice = 0;
    {
        const ScopedDialog<TIndexedDialog> dialog(kViewIndexed);
        dialog->Begin(exactCount, options);
        PoseDialogOrFail(*dialog, settings.indexedPoser);
        colors = dialog->ColorCount();
        choice = dialog->PaletteChoice();
        // For the exact palette no dither button is on and DitherChoice would give 0, so the value
        // is set here.
        request.dither = choice == kExactPalette ? int(options.kNoDither) : dialog->DitherChoice();
    }
    // Taken before previousPalette is overwritten below. A custom palette is remembered as the
    // previous one, but the first time, when there was none, as adaptive.
    const bool hadPrevious = options.previousPalette.has_value();
    if (choice != kExactPalette) {
        options.paletteChoice = choice != kCustomPalette ? choice
                                : hadPrevious            ? int(options.kPreviousPalette)
                                                         : int(options.kAdaptivePalette);
        options.indexedDither = request.dither;
    }

    request.exact = choice == kExactPalette;
    switch (choice) {
        case kExactPalette: {
            std::array<uint8_t, 768> bytes{};
            ConversionSuite::ExactPaletteToTable(request.exactColors, bytes);
            request.palette = ColorTableOf(bytes);
            break;
        }
        case ConversionOptions::kSystemPalette:
            // Only the full count gives the system palette itself; a smaller one gives an even
            // cube of that size.
            request.palette = colors == kMaxColors ? LoadSystemPalette() : BuildUniformPalette(colors);
            break;
        case kCustomPalette:
            // The table dialog starts from the last palette used, or the system's when there is
            // none, and edits it in place. If it is declined, the conversion ends here and
            // previousPalette keeps its old value.
            request.palette = hadPrevious ? *options.previousPalette : LoadSystemPalette();
            if (!RunColorTableDialog(request.palette)) RaiseSilentFailure();
            break;
        // Dereferencing is possible because Update enables this button only when there is a
        // previous palette.
        case ConversionOptions::kPreviousPalette: request.palette = *options.previousPalette; break;
        default: request.palette = BuildAdaptivePalette(document, colors); break;
    }
    // Whatever was chosen, the exact palette included, is the previous palette from now on. This
    // must follow the switch, which still reads the old one.
    options.previousPalette = request.palette;
    return request;
}

// The dither of the screen display puts its colour cube at indexes 10 to 225, in the other order from the
// system palette's.
LookUpTable PatternRemapTable() {
    // Index 11 goes to 214 and 225 to 0. Index 10 would come to 215 by the same rule, but its
    // colour stands at 255 in the system palette, so it is set apart.
    LookUpTable table{};
    table[10] = 255;
    for (int index = 11; index <= 225; ++index) table[size_t(index)] = uint8_t(225 - index);
    return table;
}

// Commands

class TRGBToIndexed : public TConvertImageMode {
public:
    explicit TRGBToIndexed(IndexedRequest request) : request(std::move(request)) {}

private:
    // The one new plane takes the indexes; ConvertPlanes fetches it as NewPlane(0).
    void ComputeNewState() override { MakePlanes(1); }

    // Reads the three colour planes as job[0] to job[2] and writes job[3], in one of four ways
    // that the request decides. Each way leaves indexes into request.palette, which becomes the
    // colour table at the end.
    void ConvertPlanes() override {
        const SourcePlanes<3> rgb = OldPlanes<3>();
        TVMArray& indexes = NewPlane(0);
        std::vector<ArrayUse> uses{Reading(rgb[0]), Reading(rgb[1]), Reading(rgb[2]), Overwriting(indexes)};
        const auto planesOf = [](const TileJob& job) { return ConstPlanes<3>{job[0], job[1], job[2]}; };
        if (request.exact) {
            ForEachTile(indexes.Bounds(), uses, [&](const TileJob& job) {
                ConversionSuite::MapToExactPalette(planesOf(job), job[3], request.exactColors);
            });
        } else if (request.dither == ConversionOptions::kNoDither) {
            // Built once before the tiles start, which then only look colours up in it.
            auto inverse = std::make_unique<InverseColorTable>();
            ConversionSuite::BuildInverseTable(PaletteBytesOf(request.palette), *inverse);
            ForEachTile(indexes.Bounds(), uses, [&](const TileJob& job) {
                ConversionSuite::MapToInverseTable(planesOf(job), job[3], *inverse);
            });
        } else if (request.dither == ConversionOptions::kDitherByPattern) {
            const LookUpTable remap = PatternRemapTable();
            const Point origin = indexes.Bounds().TopLeft();
            ForEachTile(indexes.Bounds(), uses, [&](const TileJob& job) {
                // The place in the pattern is counted from the image's corner, not the tile's, so
                // that the pattern runs on across the tile borders. The cube indexes are then
                // remapped in place while the tile is at hand.
                ConversionSuite::PlanesToColorCube(planesOf(job), job[3], job.area.TopLeft() - origin);
                MemorySuite::MapBlock(job[3], job[3], remap);
            });
        } else {
            // Diffusion passes the error of a pixel on to its neighbours, so it gets whole planes
            // instead of separate tiles.
            ConvertToIndexed(rgb, indexes, request.palette);
        }
        other.colorTable = request.palette;
        KeepChannelsFrom(3);
    }

    IndexedRequest request;
};

// The colour table holds the colours that the levels showed: a duotone's, or the grays as the black ink
// prints them while grayscale follows the dot gain, so that the image looks as it did and comes back gray as
// it was.
class TGrayToIndexed : public TConvertImageMode {
    void ConvertPlanes() override {
        if (Document().Mode() == kModeGrayscale)
            for (int i = 0; i < 256; ++i)
                other.colorTable.red[size_t(i)] = other.colorTable.green[size_t(i)] =
                    other.colorTable.blue[size_t(i)] = GrayToScreenTable()[size_t(i)];
        else
            other.colorTable = Document().colorTable;
        // The samples stay as they are and serve as indexes, which works because entry i of the
        // table holds the colour that level i showed.
        KeepChannel(0, false);
        KeepChannelsFrom(1);
    }
};

}  // namespace

// Called by the constructor of CConvertModule, so that the class is known by name before the
// dialog is first made.
void RegisterIndexedDialog() {
    RegisterViewClass<TIndexedDialog>("TIndexedDialog");
}

// Any mode but RGB is taken as gray or duotone, which AllowsConversion ensures. The dialog runs
// while the argument is evaluated, so a failure in it leaves no command behind.
Owned<TImageCommand> MakeConvertIndexedCommand(TImageView& view) {
    if (view.Document().Mode() != kModeRGB) return NewConversion<TGrayToIndexed>(kModeIndexed, view);
    return NewConversion<TRGBToIndexed>(kModeIndexed, view, RunIndexedDialog(view.Document()));
}

}  // namespace kv
