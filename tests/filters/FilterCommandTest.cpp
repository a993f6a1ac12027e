/*
 * Runs image filters at two levels and checks their results pixel by pixel. The first tests drive
 * a small filter class directly through commands on noise images, comparing planes captured
 * beforehand with the planes left afterwards, so the captures have to come before the command. The
 * menu tests ask which filter categories are enabled or how they are ordered. The last two play
 * text scripts through a Scenario, whose dumps are compared with levels computed here or with each
 * other.
 */
#include "adjust/filters/SingleChannelFilter.h"
#include "document/FloatCommands.h"
#include "engine/GaussianBlur.h"
#include "framework/application/Application.h"
#include "framework/core/Progress.h"
#include "host/Automation.h"
#include "host/Menus.h"
#include "platform/base/Commands.h"
#include "platform/toolbox/Menus.h"
#include "support/Failures.h"
#include "support/PlainImage.h"
#include "support/ProgressWatch.h"
#include "support/Scenario.h"
#include "support/TestImages.h"

namespace kv {
namespace {

using FilterCommand = ImageTest;

// Gives each pixel the level of the one above and to the left.
class TShiftFilter : public TSingleChannelFilter {
public:
    TShiftFilter() : TSingleChannelFilter(kOtherCategory, kBlurName) {
        command = MakeSyntheticCommand(21, 1);
    }

    // The default of -1 matches no channel, so the filter runs to its end unless a test sets this.
    int escapeAtChannel = -1;
    // Counts the calls of EndFiltering, which must come once even when filtering is interrupted.
    int ends = 0;

private:
    void FilterChannel(const TVMArray& source, TVMArray& result, const VRect& area, int channel) override {
        // The interruption is raised before this channel is filtered; the escape test expects it
        // to surface as kErrSilent.
        if (channel == escapeAtChannel) {
            FinishBusyPeriod();
            host::automation::Interrupt();
        }
        const auto shift = [](ConstBlock from, Block to) {
            // Row 0 copies from row -1, column -1, so the source block must reach one pixel beyond
            // the target; the 1 passed to RunNeighbourhoodFilter matches that reach.
            for (int row = 0; row < to.rows; ++row)
                std::copy_n(from.At({row - 1, -1}), to.columns, to.Row(row));
        };
        RunNeighbourhoodFilter(source, result, area, shift, 1);
    }

    void EndFiltering() override { ++ends; }
};

PlainImage Channel(const TImageView& view, int channel) {
    return PlainImage::Of(*view.Document().GetDocumentPlane(channel));
}

TEST_F(FilterCommand, ReadsAroundASelectionAndMixesThroughIt) {
    const Owned<TShiftFilter> filter = New<TShiftFilter>();
    TImageView& view = OpenImage(NewNoiseImage(kModeLab, {400, 600}, 1));
    // The rectangle is top, left, bottom, right. Its left is 0, so the shift also needs a pixel to
    // the left of the image's first column.
    SelectNoise(view.Document(), {33, 0, 350, 555});
    // The mask is spread over the whole image with 0 where it holds nothing, so the formula below
    // expects the old level there.
    const PlainImage mask =
        PlainImage::Of(*view.Document().selectionMask, view.Document().GetImageBounds(), 0);
    const ImageState before(view.Document());
    const PlainImage old = Channel(view, 0);

    // With this off only channel 0 may change; the final loop checks that the other two Lab
    // channels and the extra one stay as they were.
    filter->allLabChannels = false;
    ExpectUndoable(view.Document(), MakeFilterCommand(*filter, view));

    const PlainImage now = Channel(view, 0);
    // Marks with 1 each pixel that strays from the mix of old and shifted level. With old 100,
    // upper left neighbour 200 and mask 51, 100 + 100 * 51 / 255 gives 120. Rounding to a whole
    // level accounts for up to 0.5 of the tolerance.
    const PlainImage wrong(old.bounds, [&](Point p) {
        return std::abs(old(p) + (old(p - Point{1, 1}) - old(p)) * mask(p) / 255.0 - now(p)) > 0.51;
    });
    EXPECT_EQ(std::ranges::count(wrong.levels, 1), 0);
    for (const int channel : {1, 2, 3})
        EXPECT_EQ(ImageState(view.Document()).channels[channel], before.channels[channel]);
}

TEST_F(FilterCommand, AFloatRepeatsItsOwnEdges) {
    const Owned<TShiftFilter> filter = New<TShiftFilter>();
    const Rect bounds{50, 70, 380, 500};
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {400, 600}));
    SelectRectangle(view.Document(), bounds);
    Perform(MakeFloatCommand(view, true));
    // The second copy is confined to the float's bounds, so a lookup above or left of them finds
    // the float's repeated edge, where the first copy would give the surrounding picture.
    const PlainImage old = Channel(view, 2),
                     floating = PlainImage::Of(*view.Document().GetDocumentPlane(2), bounds);

    ExpectUndoable(view.Document(), MakeFilterCommand(*filter, view));
    EXPECT_TRUE(view.Document().GetFloat());
    EXPECT_EQ(Channel(view, 2), PlainImage(old.bounds, [&](Point p) {
                  return bounds.Contains(p) ? floating(p - Point{1, 1}) : old(p);
              }));
}

TEST_F(FilterCommand, EscapeHalfwayLeavesTheImage) {
    const Owned<TShiftFilter> filter = New<TShiftFilter>();
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {300, 300}));
    const ImageState before(view.Document());
    // Channel 2 is the last of the three RGB channels, so results kept from an earlier one would
    // show up in the state comparison.
    filter->escapeAtChannel = 2;
    EXPECT_EQ(FailureOf([&] { Perform(MakeFilterCommand(*filter, view)); }), kErrSilent);
    EXPECT_EQ(ImageState(view.Document()), before);
    EXPECT_EQ(view.Document().ChangeCount(), 0);
    EXPECT_EQ(filter->ends, 1);
    EXPECT_FALSE(IsProgressActive());
}

TEST_F(FilterCommand, TheProgressBarMovesThroughEveryChannel) {
    const Owned<TShiftFilter> filter = New<TShiftFilter>();
    TImageView& view = OpenImage(NewNoiseImage(kModeRGB, {1500, 2000}));
    const std::vector<int> percents = WatchProgress([&] { Perform(MakeFilterCommand(*filter, view)); });
    EXPECT_TRUE(ShowsSteadyProgress(percents)) << testing::PrintToString(percents);
    EXPECT_FALSE(IsProgressActive());
}

TEST_F(FilterCommand, IndexesAndBitsCannotBeFiltered) {
    const Owned<TShiftFilter> filter = New<TShiftFilter>();
    EXPECT_FALSE(filter->CanFilter(OpenImage(NewNoiseImage(kModeBitmap, {9, 9}))));
    TImageView& indexed = OpenImage(NewNoiseImage(kModeIndexed, {9, 9}, 1));
    EXPECT_FALSE(filter->CanFilter(indexed));
    // Targeting the extra channel alone makes the same indexed image filterable: the answer
    // depends on the target channels and not just on the mode.
    indexed.SetTargetChannels(ChannelSetOf(1), false);
    EXPECT_TRUE(filter->CanFilter(indexed));
}

// Whether each category of the Filter menu can be opened, as the menus stand for the front image.
std::vector<bool> CategoriesEnabled() {
    // The enabled states follow the front image only once the menus are set up again, so this
    // comes before any item is read.
    Application().SetUpMenus();
    const MenuInfoRecord& menu = GetMenuById(6);
    std::vector<bool> enabled;
    // Menu items count from 1 but submenu positions from 0, hence item - 1. Items without a
    // submenu are skipped, so an index in the result is not an item number.
    for (int item = 1; item <= CountItemsInMenu(menu); ++item)
        if (host::GetSubMenu(menu.handle, item - 1) != host::HMENU{})
            enabled.push_back(IsCommandEnabled(MakeSyntheticCommand(6, item)));
    return enabled;
}

TEST_F(FilterCommand, ACategoryIsGrayedWhereNoneOfItsFiltersCanRun) {
    OpenImage(NewNoiseImage(kModeRGB, {9, 9}));
    const std::vector<bool> enabled = CategoriesEnabled();
    // Without a minimum size, an empty list would pass every comparison that follows.
    ASSERT_GE(enabled.size(), 5U);
    EXPECT_EQ(std::ranges::count(enabled, false), 0);

    OpenImage(NewNoiseImage(kModeBitmap, {9, 9}));
    EXPECT_EQ(CategoriesEnabled(), std::vector<bool>(enabled.size(), false));
    TImageView& indexed = OpenImage(NewNoiseImage(kModeIndexed, {9, 9}, 1));
    EXPECT_EQ(CategoriesEnabled(), std::vector<bool>(enabled.size(), false));
    indexed.SetTargetChannels(ChannelSetOf(1), false);
    EXPECT_EQ(CategoriesEnabled(), enabled);
}

// The categories of the Filter menu and the filters in each come by name, but that Other comes last.
TEST_F(FilterCommand, TheMenuListsCategoriesAndFiltersByNameAndOtherLast) {
    // Collects the texts of the items that have a submenu, or of those that have none, in menu
    // order.
    const auto names = [](const MenuInfoRecord& menu, bool submenus) {
        std::vector<std::string> texts;
        for (int item = 1; item <= CountItemsInMenu(menu); ++item)
            if ((host::GetSubMenu(menu.handle, item - 1) != host::HMENU{}) == submenus)
                texts.push_back(PlainMenuText(ReadMenuItemText(menu, item)));
        return texts;
    };
    const std::vector<std::string> categories = names(GetMenuById(6), true);
    ASSERT_GE(categories.size(), 5U);
    EXPECT_EQ(categories.back(), "Other");
    // Leaves out the last entry, which is Other. Strings compare by character code, so capitals
    // sort before small letters.
    EXPECT_TRUE(std::ranges::is_sorted(categories.begin(), categories.end() - 1))
        << testing::PrintToString(categories);
    for (int category = 0; category < std::ssize(categories); ++category) {
        // The submenus are numbered from 100 in the order in which the categories are listed.
        const std::vector<std::string> filters = names(GetMenuById(100 + category), false);
        EXPECT_FALSE(filters.empty()) << categories[category];
        EXPECT_TRUE(std::ranges::is_sorted(filters)) << testing::PrintToString(filters);
    }
}

// A gray image of 40 x 30 pixels whose left half is black.
const std::string kEdgeImage = R"(
    menu New
    set mode 2
    set colU 1
    set rowU 1
    set cols 20
    set rows 30
    press ok
    menu Invert
    menu Canvas Size
    set colU 2
    set cols 40
    press plac 5 5
    press ok
)";

TEST(FilterMenu, TheBlurredFiltersAgreeInEveryFormOfTheBlur) {
    Scenario scenario;
    for (const std::string radius : {"0.1", "1.5", "4", "20", "80"}) {
        // Builds the script for one filter: set the radius and options, dump under the filter's
        // name, then undo with menu 101 so that the next filter starts from the same picture.
        const auto run = [&](const std::string& filter, const std::string& options = {}) {
            return "menu '" + filter + "' \n set rad " + radius + "\n" + options + "\n press ok \n dump '" +
                   filter + "' \n menu 101 \n";
        };
        // Blur More first gives the hard edge some levels in between, and that softened picture is
        // the source for all three filters.
        ASSERT_TRUE(scenario.Run(kEdgeImage + "menu 'Blur More' \n dump source \n" + run("Gaussian Blur") +
                                 run("High Pass") + run("Unsharp Mask", "set amt 100 \n set thrs 3")));
        const PamImage source = scenario.Dump("source"), blurred = scenario.Dump("Gaussian Blur");
        // A radius of 0.1 must leave the picture unchanged, and each larger one must alter it.
        EXPECT_EQ(blurred == source, radius == "0.1");
        PamImage highPass = source, sharpened = source;
        for (size_t i = 0; i < source.samples.size(); ++i) {
            // With level 200 and blurred 190 the detail is 10: High Pass gives 138, and Unsharp
            // Mask 200 + 10 - 3 = 207. A detail of 3 or less cancels out and keeps the level.
            const int level = source.samples[i], detail = level - blurred.samples[i];
            highPass.samples[i] = ClampLevel(128 + detail);
            sharpened.samples[i] = ClampLevel(level + detail - std::clamp(detail, -3, 3));
        }
        EXPECT_EQ(scenario.Dump("High Pass"), highPass) << radius;
        EXPECT_EQ(scenario.Dump("Unsharp Mask"), sharpened) << radius;
    }
}

TEST(FilterMenu, TheLastFilterRepeatsAndItsOptionsOutliveTheRun) {
    Scenario scenario;
    // Both runs name the same settings file, which is how the radius reaches the second one.
    const std::vector<std::string> options{"--config", scenario.Path("settings")};
    // The cancelled High Pass must not become the last filter: menu 1019 repeats the Gaussian Blur
    // without a dialog, and the Undo item still bears its name.
    ASSERT_TRUE(scenario.Run(kEdgeImage + R"(
        menu 'Gaussian Blur'
        expect title 'Gaussian Blur'
        set rad 2.5
        press ok
        menu 'High Pass'
        press cncl
        menu 1019
        dump repeated
        menu 'Undo Gaussian Blur'
        menu Quit
        answer no)",
                             options));
    // The radius is never set here, so 2.5 has to come from the settings. The key reopens the last
    // filter's dialog, giving a second blur to compare with the repeated one.
    ASSERT_TRUE(scenario.Run(kEdgeImage + R"(
        menu 'Gaussian Blur'
        expect item rad 2.5
        press ok
        key f ctrl alt
        expect item rad 2.5
        press ok
        dump twice)",
                             options));
    EXPECT_EQ(scenario.Dump("repeated"), scenario.Dump("twice"));
}

}  // namespace
}  // namespace kv
