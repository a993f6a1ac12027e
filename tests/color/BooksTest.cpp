#include "color/books/Books.h"
#include "color/model/ColorBooks.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "platform/base/ScopeGuard.h"
#include "support/Locales.h"
#include "support/TestImages.h"

namespace kv {
namespace {

ColorValue BookColor(int space, std::string_view key) {
    ColorValue color{ColorSpace(space), {}};
    const BookKey chars = BookKeyOf(key);
    for (size_t pair = 0; pair < 3; ++pair)
        color.components[pair] = int16_t(uint8_t(chars[2 * pair]) << 8 | uint8_t(chars[2 * pair + 1]));
    return color;
}

using BookTest = ImageTest;

TEST_F(BookTest, ColoursAreFoundByTheirKeysNamedAndConverted) {
    const ColorValue orange = BookColor(3, "154  C");
    EXPECT_EQ(CheckBookColor(orange), kNoError);
    EXPECT_EQ(GetColorValueName(orange), "KV 154 C");
    EXPECT_EQ(GetColorValueName(BookColor(3, "402  U")), "KV Neutral Gray 3 U");
    {
        // The long names keep the letter that marks a spot colour as shown on screen; process tints have
        // none.
        const ScopedValue longNames(Preferences().shortBookNames, false);
        EXPECT_EQ(GetColorValueName(orange), "KV 154 CV");
        EXPECT_EQ(GetColorValueName(BookColor(3, "402  U")), "KV Neutral Gray 3 UV");
        EXPECT_EQ(GetColorValueName(BookColor(4, "T005")), GetBookColorName(BookColor(4, "T005")));
    }

    // The sixth character names the book; no book answers to X, and no entry to 999.
    for (const ColorValue& unknown : {BookColor(3, "154  X"), BookColor(3, "999  C")}) {
        EXPECT_EQ(CheckBookColor(unknown), kErrColorNotInBook);
        EXPECT_THROW(GetBookColorName(unknown), Failure);
        EXPECT_THROW(GetBookColorLabBytes(unknown), Failure);
    }

    // Stored inks run from 255, no ink, as the inks of images do.
    const auto light = GetColorValueCMYKBytes(BookColor(3, "100  C")).inks;
    EXPECT_EQ(light[3], 255) << "a pale colour has no black";
    EXPECT_GT(light[0], 200);
    EXPECT_LT(GetColorValueCMYKBytes(orange).inks[2], 50) << "and an orange much yellow";

    // A book with inks alone answers Lab through the ink model, and one with Lab alone answers inks.
    const ColorBytes cyan = GetColorValueLabBytes(BookColor(4, "T005"));
    EXPECT_LT(cyan[1], 128);
    EXPECT_LT(cyan[2], 128);
    EXPECT_LT(GetColorValueCMYKBytes(BookColor(3, "154  U")).inks[2], 80);
}

TEST_F(BookTest, TheLoadedBookFindsTypedKeysAndNearestColours) {
    LoadBook(3002);
    ASSERT_NE(TheLoadedBook(), nullptr);
    const LoadedBook& book = *TheLoadedBook();
    EXPECT_EQ(book.title, "Kelvandor Spot Coated");
    EXPECT_EQ(book.pageCount, 25);

    const int orange = FindBookEntryByKey(BookKeyOf("154"));
    ASSERT_GE(orange, 0);
    EXPECT_EQ(TrimmedKey(book.entries[size_t(orange)].displayKey), "154");
    EXPECT_EQ(FindBookEntryByKey(BookKeyOf("0154")), orange) << "leading zeros do not count";
    EXPECT_EQ(FindBookEntryByKey(BookKeyOf(" 154")), -1);
    EXPECT_EQ(FindBookEntryByKey(BookKeyOf("999")), -1);

    int index = orange;
    const ColorValue picked = MakeBookColorValue(index);
    EXPECT_EQ(GetColorValueName(picked), "KV 154 C");
    EXPECT_EQ(NearestBookEntry(picked), orange);
    ColorValue lab;
    const ColorBytes bytes = book.entries[size_t(orange)].lab;
    SetColorValueLabBytes(lab, bytes[0], bytes[1], bytes[2]);
    EXPECT_EQ(NearestBookEntry(lab), orange);
    EXPECT_EQ(NearestBookEntry(ColorValue{}), 0);

    BookKey key = BookKeyOf("0t-01");
    NormalizeBookKey(key);
    EXPECT_EQ(TrimmedKey(key), "T01") << "with a letter the hyphens go";
    key = BookKeyOf("00-12");
    NormalizeBookKey(key);
    EXPECT_EQ(TrimmedKey(key), "0-12");
}

// A key typed in small letters is found under any locale, also one whose capital of i is no ASCII letter.
TEST_F(BookTest, KeysAreNormalizedWhateverTheLocale) {
    const TurkishLetters turkish;
    if (!turkish) GTEST_SKIP() << "no Turkish locale is installed";
    BookKey key = BookKeyOf("0i-01");
    NormalizeBookKey(key);
    EXPECT_EQ(TrimmedKey(key), "I01");
}

TEST_F(BookTest, ABookThatFailsToLoadLeavesNoneLoadedAndNoProgress) {
    LoadBook(3001);
    EXPECT_THROW(LoadBook(4321), Failure);
    EXPECT_EQ(TheLoadedBook(), nullptr);
    EXPECT_FALSE(IsProgressActive());
    LoadBook(3001);
    EXPECT_EQ(TheLoadedBook()->entries.size(), 120u);
}

}  // namespace
}  // namespace kv
