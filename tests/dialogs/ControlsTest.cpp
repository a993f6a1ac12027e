/*
 * Drives dialog controls the way a user or the program would and checks their values, texts and
 * notices. Most tests build a dialog from a short description, find an item by its four-character
 * key, act on it with Type or Choose, and compare the result. TakeNotices empties the record, so a
 * check sees only what arrived since the one before. Number fields hold integers scaled by their
 * decimals: 25 stands for 2.5 where one decimal is shown.
 */
#include "dialogs/DialogFixture.h"
#include "dialogs/PaletteTitle.h"
#include "framework/events/Event.h"
#include "framework/views/FloatPalette.h"
#include "platform/shell/DocWindow.h"

namespace kv {
namespace {

using Notices = std::vector<int>;

TEST(Decimals, AreReadAndWritten) {
    // With two decimals the result counts hundredths. A further digit rounds, so 0.125 gives 13
    // and -0.124 gives -12; a text without digits or with anything but one plain number gives no
    // value.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"12", 1200}, {" -1.5 ", -150}, {"+.25", 25}, {"3.", 300},   {"0.125", 13}, {"-0.124", -12},
        {"", {}},     {"-", {}},        {".", {}},    {"1.2.3", {}}, {"1e3", {}},   {"1 2", {}}};
    for (const auto& [text, value] : cases) EXPECT_EQ(TextToDecimal(text, 2), value) << text;
    // This is 2^64 + 1, which would wrap round to 1 in 64 bits and pass for a valid entry. It has
    // to stay above any int so that range checks refuse it.
    EXPECT_GT(TextToDecimal("18446744073709551617", 0), std::numeric_limits<int>::max());

    // The sign must be written separately, because the whole part of -0.05 is zero and cannot
    // carry it.
    EXPECT_EQ(DecimalToText(-5, 2), "-0.05");
    EXPECT_EQ(DecimalToText(1200, 2, {.trimZeros = true, .showPlus = true}), "+12");
    EXPECT_EQ(DecimalToText(0, 1, {.showPlus = true}), "0.0");
}

// A palette without a caption shows its title in the view, cut to 63 bytes, and zooms on a double click.
TEST_F(DialogTest, APaletteTitleShowsTheTitleAndZoomsOnADoubleClick) {
    Owned<DocWindow> native = New<DocWindow>();
    native->InitDocWindow({.kind = DocWindowOptions::palette, .paletteStyle = 0});
    const Owned<TFloatPalette> palette = New<TFloatPalette>();
    palette->InitWindow(nullptr, std::move(native));
    palette->SetFrame(VRect::At({100, 100}, {120, 200}), false);
    palette->SetTitle(std::string(70, 'b'));
    Owned<TPaletteTitle> owned = New<TPaletteTitle>();
    owned->InitView(nullptr, {}, {kPaletteTitleHeight, 200});
    TPaletteTitle& title = palette->AddSubview(std::move(owned));
    palette->CompleteSetup();
    title.CompleteSetup();
    EXPECT_EQ(title.GetPaletteTitle(), std::string(63, 'b'));
    title.SetPaletteTitle("Brushes", false);
    EXPECT_EQ(title.GetPaletteTitle(), "Brushes");

    TToolboxEvent click;
    title.MouseDownInView({}, click);
    EXPECT_FALSE(palette->IsShrunk());
    click.clickCount = 2;
    title.MouseDownInView({}, click);
    EXPECT_EQ(palette->Size().v, kPaletteTitleHeight);
    // A second double click undoes the first and brings back the full height of 120.
    title.MouseDownInView({}, click);
    EXPECT_EQ(palette->Size().v, 120);
}

TEST_F(DialogTest, ANumberFieldReportsOnlyAcceptableValues) {
    const auto dialog = Describe("    number @a range=0.1..250\n    number @b range=0..9 +optional");
    auto& field = Item<TFixedPoint>(*dialog, "a   "_cc);
    // The range is given in tenths, so 9999 means 999.9 and is held to 250.0. A value set by the
    // program neither marks the field as changed nor sends a notice.
    field.SetValue(9999);
    EXPECT_EQ(field.GetText(), "250.0");
    EXPECT_FALSE(field.IsChanged());

    Type(field, "2.5");
    EXPECT_EQ(field.GetValue(), 25);
    EXPECT_TRUE(field.IsChanged());
    EXPECT_EQ(dialog->TakeNotices(), (Notices{kNoticeTextEdited, kNoticeNumberChanged}));
    // Empty, below 0.1, above 250 and not a number: the edit is still reported, but no number
    // change, so a listener never takes up a value out of range.
    for (const char* bad : {"", "0", "250.1", "x"}) {
        Type(field, bad);
        EXPECT_EQ(field.FindInvalidEntry(), &field) << bad;
        EXPECT_EQ(dialog->TakeNotices(), Notices{kNoticeTextEdited});
    }
    EXPECT_TRUE(Item<TFixedPoint>(*dialog, "b   "_cc).ParseText());
}

// While typing, a fraction in a whole-number field is rounded so that a preview can follow it, but OK
// refuses it: the dialog would otherwise go on with 2 for a typed 1.5, and say nothing.
TEST_F(DialogTest, AWholeNumberFieldRefusesAFractionAtOK) {
    const auto dialog = Describe("    number @a range=1..250\n    number @b range=0..9.9");
    auto& whole = Item<TFixedPoint>(*dialog, "a   "_cc);
    for (const auto& [typed, refused] : {std::pair{"1.5", true},
                                         {"0.5", true},
                                         {"250.4", true},
                                         {"7.0", false},
                                         {"7.", false},
                                         {"12", false}}) {
        // 0.5 and 250.4 would round to 1 and 250, both within the range, so the refusal has to
        // look at the typed fraction and not at the rounded value. 7.0 and 7. have no fraction to
        // lose.
        Type(whole, typed);
        EXPECT_EQ(whole.FindInvalidEntry(), refused ? &whole : nullptr) << typed;
    }
    Type(whole, "1.5");
    EXPECT_EQ(whole.GetValue(), 2);
    auto& tenths = Item<TFixedPoint>(*dialog, "b   "_cc);
    Type(tenths, "2.54");
    // A digit too many is refused only in whole-number fields; here 2.54 passes.
    EXPECT_EQ(tenths.FindInvalidEntry(), nullptr);
}

TEST_F(DialogTest, AnotherUnitConvertsASetValueAndReinterpretsATypedOne) {
    const auto dialog = Describe("    length @size field=fld +percent +pixels +columns");
    auto& cluster = Item<TImageSizeUnit>(*dialog, "size"_cc);
    TPopup& popup = *ItemsOfClass<TPopup>(cluster).at(0);
    enum { percent = 1, pixels, inches, centimeters, points, picas, columns };
    cluster.SetUnit(inches);
    // About 5.1667 inches, which is 31 picas at 6 to the inch and 372 points at 72. The exact
    // value must be kept beside the text: worked out again from 13.12 cm it would drift with each
    // change of unit.
    cluster.SetFieldValue(16 / 3.0 - 1 / 6.0);

    const std::pair<int, const char*> shown[] = {
        {centimeters, "13.12"}, {points, "372"}, {picas, "31"}, {columns, "2"}, {inches, "5.167"}};
    for (const auto& [unit, text] : shown) {
        Choose(popup, unit);
        EXPECT_EQ(cluster.Field().GetText(), text);
        EXPECT_EQ(cluster.GetFieldValue(), 16 / 3.0 - 1 / 6.0);
        EXPECT_EQ(dialog->TakeNotices(), Notices{kNoticeUnitChanged});
    }

    // Typed while inches are chosen, 36 stays as typed when the unit changes. It then means 36
    // points, which is half an inch, and later 36 percent.
    Type(cluster.Field(), "36");
    Choose(popup, points);
    EXPECT_EQ(cluster.GetFieldFixed(), kFixedOne / 2);
    cluster.SetPercentReference(15000);
    Choose(popup, percent);
    EXPECT_EQ(cluster.GetFieldValue(), 36);
    EXPECT_EQ(cluster.Field().Maximum(), 20000);

    EXPECT_EQ(FormatPixelsInUnit(640, 72 * kFixedOne, 1), "8.889 inches");
    EXPECT_EQ(FormatLengthWithUnit(72 * kFixedOne, 2), "28.346 pixels/cm");
}

// Units whose limits do not match: 400 lines per centimetre is beyond the greatest number of lines per inch.
// Another unit shows such a set value as it is, for OK to refuse with the range, and gives it back unchanged.
TEST_F(DialogTest, AnotherUnitShowsASetValueBeyondItsLimitsAsItIs) {
    const auto dialog = Describe("    frequency @freU field=freq");
    auto& cluster = Item<TScreenFreqUnit>(*dialog, "freU"_cc);
    TPopup& popup = *ItemsOfClass<TPopup>(cluster).at(0);
    cluster.SetUnit(2);
    // 1016 lines per inch divided by 2.54 is 400 lines per centimetre.
    cluster.SetFieldValue(1016);
    EXPECT_EQ(cluster.Field().GetText(), "400");

    Choose(popup, 1);
    EXPECT_EQ(cluster.Field().GetText(), "1016");
    EXPECT_EQ(cluster.Field().FindInvalidEntry(), &cluster.Field());
    EXPECT_EQ(cluster.GetFieldValue(), 1016);
    Choose(popup, 2);
    EXPECT_EQ(cluster.Field().GetText(), "400");
    EXPECT_EQ(cluster.GetFieldFixed(), 1016 * kFixedOne);
}

// The lowest resolution that the field takes still fits the pixels into 30000 inches, the longest side that
// the size fields show, and for the largest side one step less does not.
TEST_F(DialogTest, TheLowestResolutionKeepsThePixelsWithinTheGreatestLength) {
    const auto dialog = Describe("    resolution @resU field=res");
    auto& cluster = Item<TImageResUnit>(*dialog, "resU"_cc);
    for (const int pixels : {10001, 12345, 25000, 30000}) {
        cluster.SetPixelCount(pixels);
        for (const auto& [unit, inchesPerUnit] : {std::pair{1, 1.0}, {2, 1 / 2.54}}) {
            cluster.SetUnit(unit);
            // The field shows thousandths, so its minimum has to be rounded up. For 10001 pixels
            // the bound is 0.33337 per inch: 0.333 would give 30033 inches, while 0.334 gives
            // 29943.
            const auto inches = [&](int shown) { return pixels / (shown / 1000.0 / inchesPerUnit); };
            const int lowest = cluster.Field().Minimum();
            EXPECT_LE(inches(lowest), 30000) << pixels << " pixels, unit " << unit;
            if (pixels == 30000) {
                EXPECT_GT(inches(lowest - 1), 30000) << "unit " << unit;
            }
        }
    }
}

TEST_F(DialogTest, ASliderAndItsFieldFollowEachOther) {
    const auto dialog = Describe("    editslider @a range=-100..100 length=101 +plus");
    auto& slider = Item<TEditSlider>(*dialog, "a   "_cc);
    // The range has 201 values but the slider only 101 positions, so 33 falls between two of them
    // and must be remembered apart from the position.
    slider.SetValue(33);
    EXPECT_EQ(slider.Field().GetText(), "+33");
    EXPECT_EQ(slider.GetValue(), 33);  // though no position stands for it
    EXPECT_EQ(dialog->TakeNotices(), Notices{kNoticeSliderSet});

    Type(slider.Field(), "-050");
    // Two values share a step, so -50 is (-50 + 100) / 2 = 25. The text stays as typed, because
    // rewriting it would disturb the user in the middle of an entry.
    EXPECT_EQ(slider.GetPosition(), 25);
    EXPECT_EQ(slider.Field().GetText(), "-050");
    EXPECT_EQ(dialog->TakeNotices(),
              (Notices{kNoticeSliderChanged, kNoticeSliderSet, kNoticeTextEdited, kNoticeNumberChanged}));

    Type(slider.Field(), "500");
    // 500 is out of range, so the slider keeps the last acceptable value.
    EXPECT_EQ(slider.GetValue(), -50);
    slider.SetPosition(100);
    EXPECT_EQ(slider.Field().GetText(), "+100");
}

TEST_F(DialogTest, RadiosOfAnInnerClusterAreAChoiceOfTheirOwn) {
    const auto dialog = Describe(R"(
    radios @out "Outer"
        "One"
        row
            radio "Two"
            radios @in
                "A"
                "B"
        "Three"
)");
    TView& outer = dialog->GetItem("out "_cc);
    TView& inner = dialog->GetItem("in  "_cc);
    // Indexes start at 1 within a cluster and skip the radios of an inner one, so "Three" is the
    // third of the outer cluster although five radios stand in the description.
    SelectRadioByIndex(inner, 2);
    SelectRadioByIndex(outer, 2);
    GetRadioByIndex(outer, 3)->ControlNotified(host::BN_CLICKED, nullptr);
    EXPECT_EQ(GetSelectedRadioIndex(outer), 3);
    EXPECT_EQ(GetSelectedRadioIndex(inner), 2);
    EXPECT_EQ(dialog->TakeNotices(), Notices{kNoticeRadio});
    // Index 0 clears the choice, leaving no radio selected.
    SelectRadioByIndex(outer, 0);
    EXPECT_EQ(GetSelectedRadioIndex(outer), 0);
}

TEST_F(DialogTest, APopupCountsSeparatorsAndRefusesGrayedItems) {
    const auto dialog =
        Describe("    popup @a\n        One\n        -\n        Three command=7\n        Four");
    auto& popup = Item<TPopup>(*dialog, "a   "_cc);
    popup.EnableItem(4, false);
    Choose(popup, 3);
    // Item 4 is grayed, so the choice is turned back: item 3 with command 7 stays current and no
    // second notice is sent.
    Choose(popup, 4);
    EXPECT_EQ(popup.GetItemCommand(popup.GetCurrentItem()), 7);
    EXPECT_EQ(dialog->TakeNotices(), Notices{kNoticePopup});
    // The current item was among those removed, so the choice falls back to the one that is left.
    popup.RemoveItemsAfter(1);
    EXPECT_EQ(popup.GetCurrentItem(), 1);
    // Only a description makes separators: a name that the user gave, such as a channel's, is one to choose.
    popup.SetItems({{"One"}, {"-", 9}});
    Choose(popup, 2);
    EXPECT_EQ(popup.GetItemCommand(popup.GetCurrentItem()), 9);
    popup.AppendItem("-");
    Choose(popup, 3);
    EXPECT_EQ(popup.GetCurrentItem(), 3);
}

TEST_F(DialogTest, TheDialWrapsIntoItsRange) {
    const auto dialog = Describe("    dial @a");
    auto& dial = Item<TAngleDial>(*dialog, "a   "_cc);
    // Both ends, 180 and -180, stay as set. Beyond them a full turn is added or taken away: 200 -
    // 360 = -160.
    for (const auto& [set, read] : {std::pair{180, 180}, {-180, -180}, {200, -160}, {-360, 0}}) {
        dial.AngleDialSetAngle(set);
        EXPECT_EQ(dial.AngleDialGetAngle(), read);
    }
    dial.AngleDialSetLineMode(true);
    // A line has no direction, so 135 and 135 - 180 = -45 are the same setting.
    dial.AngleDialSetAngle(135);
    EXPECT_EQ(dial.AngleDialGetAngle(), -45);
}

}  // namespace
}  // namespace kv
