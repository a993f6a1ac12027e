// The data of the colour books: their resources, keys, colours and names.
#include "color/model/ColorBooks.h"

#include <cmath>
#include <map>
#include <memory>

#include "color/books/Books.h"
#include "color/picker/PickColor.h"
#include "framework/application/Preferences.h"
#include "framework/core/Progress.h"
#include "platform/base/Failure.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "platform/toolbox/Menus.h"
#include "resources/errors.h"

namespace kv {
namespace {

constexpr int kBooksMenu = 70;
constexpr int kTitleLength = 63;
constexpr int kBuildTablesCommand = 5025;
constexpr int kProgressEvery = 10;
// As a lookup key it marks a gap on a page.
constexpr BookKey kBlankKey{' ', ' ', ' ', ' ', ' ', ' '};

// One book's resources, read once.
struct BookData {
    // The lists below run in parallel: each that is not empty holds header.entryCount items, so
    // one index serves them all. ReadBook checks this, and also that at least one of lab and cmyk
    // is filled.
    BookHeader header;
    std::vector<BookKey> lookupKeys;
    std::vector<BookKey> displayKeys;
    std::vector<ColorBytes> lab;               // empty without Lab data
    std::vector<std::array<uint8_t, 4>> cmyk;  // 255 is no ink; empty without CMYK data
    std::vector<int> names;                    // indexes into the book's string list; empty for none
};

// All the words of a resource's lines, in order.
std::vector<const std::string*> WordsOf(const ResourceNode& resource) {
    // The pointers lead into the resource's own lines, so they are good only as long as it is.
    std::vector<const std::string*> words;
    for (const ResourceNode& line : resource.children)
        for (const std::string& word : line.words) words.push_back(&word);
    return words;
}

const ResourceNode& BookResource(std::string_view type, int id) {
    const ResourceNode* resource = FindResource(type, id);
    if (!resource) RaiseFailure(kErrResourceNotFound);
    return *resource;
}

// Words longer than six characters are cut and shorter ones padded. A count other than the
// header's fails, since an index would otherwise mean different entries in different lists.
std::vector<BookKey> ReadKeys(int id, int count) {
    std::vector<BookKey> keys;
    for (const std::string* word : WordsOf(BookResource("BKEY", id))) keys.push_back(BookKeyOf(*word));
    if (std::ssize(keys) != count) RaiseFailure(kErrResourceNotFound);
    return keys;
}

template <size_t width>
std::vector<std::array<uint8_t, width>> ReadBytes(std::string_view type, int id, int count) {
    const ResourceNode& resource = BookResource(type, id);
    std::vector<std::array<uint8_t, width>> entries;
    std::array<uint8_t, width> entry{};
    // Carried over from line to line, so an entry may be split between them: with a width of 3,
    // lines of two and four numbers make two entries. A remainder at the end fails below.
    size_t filled = 0;
    for (const ResourceNode& line : resource.children) {
        for (size_t word = 0; word < line.words.size(); ++word) {
            const int value = line.Integer(word);
            if (value < 0 || value > 255) line.Reject("a byte must lie from 0 to 255");
            entry[filled++] = uint8_t(value);
            if (filled == width) {
                entries.push_back(entry);
                filled = 0;
            }
        }
    }
    if (std::ssize(entries) != count || filled != 0) RaiseFailure(kErrResourceNotFound);
    return entries;
}

BookData ReadBook(int id) {
    const ResourceNode& resource = BookResource("BOOK", id);
    BookData book;
    BookHeader& header = book.header;
    // Word 0 of a line is the field's name and word 1 its value. A missing field counts as 0, so a
    // least value of 1 makes the field required and 0 makes it optional.
    const auto number = [&](std::string_view field, int least) {
        const ResourceNode* line = resource.FindChild(field);
        const int value = line ? line->Integer(1) : 0;
        if (value < least) RaiseFailure(kErrResourceNotFound);
        return value;
    };
    const auto text = [&](std::string_view field) {
        const ResourceNode* line = resource.FindChild(field);
        return line ? line->Word(1).substr(0, 15) : std::string();
    };
    header.prefix = text("prefix");
    header.suffix = text("suffix");
    header.entryCount = number("entries", 1);
    // Larger pages are cut to nine entries rather than refused. The least value of 1 lets LoadBook
    // divide by this number.
    header.entriesPerPage = std::min(number("perpage", 1), 9);
    header.representative = number("representative", 0);
    header.lookupKeys = number("keys", 1);
    header.displayKeys = number("display", 1);
    header.names = number("names", 0);
    header.cmyk = number("cmyk", 0);
    header.lab = number("lab", 0);
    // The colour getters turn to the other kind of data when one is missing, without asking
    // whether it is there.
    if (header.cmyk == 0 && header.lab == 0) RaiseFailure(kErrResourceNotFound);

    book.lookupKeys = ReadKeys(header.lookupKeys, header.entryCount);
    book.displayKeys = ReadKeys(header.displayKeys, header.entryCount);
    if (header.lab != 0) book.lab = ReadBytes<3>("BLAB", header.lab, header.entryCount);
    if (header.cmyk != 0) book.cmyk = ReadBytes<4>("BCMY", header.cmyk, header.entryCount);
    // A book without its index of names simply has none.
    if (header.names != 0 && FindResource("BSTR", header.names))
        for (const std::string* word : WordsOf(BookResource("BSTR", header.names)))
            book.names.push_back(std::stoi(*word));
    // An empty list is fine and means no names, but a partial one would give names to the wrong
    // entries.
    if (!book.names.empty() && std::ssize(book.names) != header.entryCount)
        RaiseFailure(kErrResourceNotFound);
    return book;
}

const BookData& Book(int id) {
    // A map leaves its items in place when others are added, so the references handed out stay
    // good. A book that fails to read is not stored, and the next call tries again.
    static std::map<int, BookData> books;
    if (const auto found = books.find(id); found != books.end()) return found->second;
    return books.emplace(id, ReadBook(id)).first->second;
}

// Two characters to a component, the first in the high byte.
BookKey KeyOfColor(const ColorValue& color) {
    BookKey key;
    for (size_t pair = 0; pair < 3; ++pair) {
        // A component of 0x3138 gives the characters '1' and '8'. Going through an unsigned word
        // keeps the sign out of the shift.
        const auto word = uint16_t(color.components[pair]);
        key[2 * pair] = char(word >> 8);
        key[2 * pair + 1] = char(word & 0xFF);
    }
    return key;
}

void PutKey(ColorValue& color, const BookKey& key) {
    // Without the unsigned casts a character above 127 could be negative and overwrite the high
    // byte with its sign. This is the inverse of KeyOfColor; the fourth component takes no part in
    // a key.
    for (size_t pair = 0; pair < 3; ++pair)
        color.components[pair] = int16_t(uint8_t(key[2 * pair]) << 8 | uint8_t(key[2 * pair + 1]));
    color.components[3] = 0;
}

// The counterpart of BookIdOfColor, and the two must change together. Spaces 3 and 10 each serve
// several books, which only the last character of the key tells apart.
ColorSpace SpaceOfBook(int id) {
    switch (id) {
        case 3001: return ColorSpace(4);
        case 3007: return ColorSpace(5);
        case 3006: return ColorSpace(6);
        case 3008:
        case 3009:
        case 3010:
        case 3011: return ColorSpace(10);
        case 10000: return ColorSpace(11);
        default: return ColorSpace(3);
    }
}

// Gives -1 both for a colour that belongs to no book and for a key its book lacks. Should a key
// occur twice, the first entry wins.
int FindBookEntry(const ColorValue& color) {
    const int id = BookIdOfColor(color);
    if (id == 0) return -1;
    const std::vector<BookKey>& keys = Book(id).lookupKeys;
    const auto found = std::ranges::find(keys, KeyOfColor(color));
    return found == keys.end() ? -1 : int(found - keys.begin());
}

// Raises the silent failure of code 1 for a colour that its book does not have.
int EntryOfColor(const ColorValue& color) {
    const int index = FindBookEntry(color);
    if (index < 0) RaiseFailure(1);
    return index;
}

std::string BuildBookColorName(int id, int index) {
    const BookData& book = Book(id);
    const BookHeader& header = book.header;
    // The displayed key is used here, not the lookup key that colours hold. In the index of names
    // 0 stands for an entry without one.
    const std::string key = TrimmedKey(book.displayKeys[size_t(index)]);
    std::string named;
    if (!book.names.empty() && book.names[size_t(index)] != 0)
        named = GetIndexedString({header.names, book.names[size_t(index)]});
    // Books with these lookup keys show the key and the name together. In the others a name takes
    // the place of the key, between the same prefix and suffix.
    if (header.lookupKeys == 10000 || header.lookupKeys == 3006)
        return header.prefix + key + header.suffix + named;
    std::string name = header.prefix + (named.empty() ? key : named) + header.suffix;
    // The spot books end their names in a letter that marks the colour as the screen shows it; the short
    // name, without it, is the one that a page layout program gives the ink.
    const bool isSpotBook = id == 3002 || id == 3004 || id == 3005;
    if (isSpotBook && Preferences().shortBookNames && !name.empty()) name.pop_back();
    return name;
}

std::unique_ptr<LoadedBook>& Loaded() {
    // Holds either a complete book or null, because LoadBook moves a book in only as its last
    // step.
    static std::unique_ptr<LoadedBook> book;
    return book;
}

}  // namespace

// The books

std::vector<int> BookIds() {
    // An item's line holds the word "item", the book's id and its title, in that order. Without
    // the menu the list is empty, and HasColorBooks then says no.
    std::vector<int> ids;
    if (const ResourceNode* menu = FindResource("menu", kBooksMenu))
        for (const ResourceNode& item : menu->children)
            if (item.Word(0) == "item") ids.push_back(item.Integer(1));
    return ids;
}

bool HasColorBooks() {
    return !BookIds().empty();
}

std::string GetBookTitle(int bookId) {
    if (const ResourceNode* menu = FindResource("menu", kBooksMenu))
        for (const ResourceNode& item : menu->children)
            if (item.Word(0) == "item" && item.Integer(1) == bookId)
                return item.Word(2).substr(0, kTitleLength);
    return {};
}

std::string& LastBookTitle() {
    static std::string title;
    return title;
}

std::string GetBookTitleOfColor(const ColorValue& color) {
    const int id = IsBookColorSpace(color) ? BookIdOfColor(color) : 0;
    return id != 0 ? GetBookTitle(id) : LastBookTitle();
}

int BookIdOfColor(const ColorValue& color) {
    // The sixth character is the low byte of the third component: 0x2043 there ends the key in
    // 'C', which in space 3 means book 3002.
    const char sixth = KeyOfColor(color)[5];
    switch (int(color.space)) {
        case 3:
            switch (sixth) {
                case 'C': return 3002;
                case 'P': return 3004;
                case 'U': return 3005;
                case 'D': return 3000;
                case 'S': return 3003;
                default: return 0;
            }
        case 4: return 3001;
        case 5: return 3007;
        case 6: return 3006;
        case 10:
            switch (sixth) {
                case 'E': return 3008;
                case 'K': return 3009;
                case 'N': return 3010;
                case 'Z': return 3011;
                default: return 0;
            }
        case 11: return 10000;
        default: return 0;
    }
}

ErrorCode CheckBookColor(const ColorValue& color) {
    int index = -1;
    // A failure while the book is being read also ends up as this error, so the caller has no
    // exception to handle.
    if (CatchFailure([&] { index = FindBookEntry(color); }) || index < 0) return kErrColorNotInBook;
    return kNoError;
}

std::string GetBookColorName(const ColorValue& color) {
    const int index = EntryOfColor(color);
    return BuildBookColorName(BookIdOfColor(color), index);
}

// Our books keep 255 for no ink, as CMYK images do, so their bytes serve as they are.
std::array<uint8_t, 4> GetBookColorCMYKBytes(const ColorValue& color) {
    const int index = EntryOfColor(color);
    const BookData& book = Book(BookIdOfColor(color));
    // A book with Lab data alone has its colour converted instead. GetBookColorLabBytes does the
    // same in the other direction.
    if (!book.cmyk.empty()) return book.cmyk[size_t(index)];
    ColorValue lab;
    const ColorBytes& bytes = book.lab[size_t(index)];
    SetColorValueLabBytes(lab, bytes[0], bytes[1], bytes[2]);
    return GetColorValueCMYKBytes(lab).inks;
}

ColorBytes GetBookColorLabBytes(const ColorValue& color) {
    const int index = EntryOfColor(color);
    const BookData& book = Book(BookIdOfColor(color));
    if (!book.lab.empty()) return book.lab[size_t(index)];
    ColorValue inks;
    SetColorValueCMYKBytes(inks, book.cmyk[size_t(index)]);
    return GetColorValueLabBytes(inks);
}

// The loaded book

const LoadedBook* TheLoadedBook() {
    return Loaded().get();
}

void FreeLoadedBook() {
    Loaded().reset();
}

void LoadBook(int bookId) {
    if (Loaded() && Loaded()->id == bookId) return;
    // The old book goes before anything can fail. The title is set next, so LastBookTitle names
    // the requested book even if loading it then fails.
    FreeLoadedBook();
    LastBookTitle() = GetBookTitle(bookId);

    std::string title = GetCommandItemText(kBuildTablesCommand);
    while (!title.empty() && (title.back() == '.' || title.back() == ' ')) title.pop_back();
    const ProgressScope progress(title);
    const BookData& data = Book(bookId);
    auto book = std::make_unique<LoadedBook>();
    book->title = LastBookTitle();
    book->id = bookId;
    book->header = data.header;
    // Rounds up: 21 entries at 9 to a page give 20 / 9 + 1 = 3 pages, while 18 give 2.
    book->pageCount = (data.header.entryCount - 1) / data.header.entriesPerPage + 1;
    book->entries.resize(size_t(data.header.entryCount));
    for (int index = 0; index < data.header.entryCount; ++index) {
        BookEntry& entry = book->entries[size_t(index)];
        // Gaps keep their place in the list, so an index still tells the page and the position on
        // it.
        entry.empty = data.lookupKeys[size_t(index)] == kBlankKey;
        entry.displayKey = data.displayKeys[size_t(index)];
        if (!data.lab.empty()) {
            entry.lab = data.lab[size_t(index)];
        } else {
            ColorValue inks;
            SetColorValueCMYKBytes(inks, data.cmyk[size_t(index)]);
            entry.lab = GetColorValueLabBytes(inks);
        }
        if (index % kProgressEvery == 0) {
            const ProgressPart part(index, data.header.entryCount);
            PollAbort(false);
        }
    }
    // Only a whole book counts as loaded.
    Loaded() = std::move(book);
}

// A book must be loaded. The index is the caller's own and moves too: if entries 4 and 5 are gaps,
// 5 becomes 3 and the colour is that of entry 3.
ColorValue MakeBookColorValue(int& index) {
    const LoadedBook& book = *Loaded();
    while (index >= 1 && book.entries[size_t(index)].empty) --index;
    ColorValue color;
    color.space = SpaceOfBook(book.id);
    PutKey(color, Book(book.id).lookupKeys[size_t(index)]);
    return color;
}

int NearestBookEntry(const ColorValue& color) {
    if (IsColorValueUndefined(color)) return 0;
    const LoadedBook& book = *Loaded();
    // A colour of this very book is found by its key, because another entry may have the same Lab
    // bytes. If the key is not there, the search by distance decides.
    if (IsBookColorSpace(color) && BookIdOfColor(color) == book.id)
        if (const int index = FindBookEntry(color); index >= 0) return index;
    const ColorBytes lab = GetColorValueLabBytes(color);
    int nearest = 0;
    int64_t best = std::numeric_limits<int64_t>::max();
    for (int index = 0; index < std::ssize(book.entries); ++index) {
        const BookEntry& entry = book.entries[size_t(index)];
        if (entry.empty) continue;
        const int dl = lab[0] - entry.lab[0], da = lab[1] - entry.lab[1], db = lab[2] - entry.lab[2];
        // Lightness weighs 2.55 times as much as a or b: a difference of 10 adds 255 in the first
        // and 100 in either of the others.
        const int64_t distance = int64_t{da} * da + int64_t{db} * db + std::llround(dl * dl * 2.55);
        // Of equally near entries the first stays. A book of nothing but gaps leaves the answer at
        // 0.
        if (distance < best) {
            best = distance;
            nearest = index;
        }
    }
    return nearest;
}

void NormalizeBookKey(BookKey& key) {
    bool hasLetter = false;
    for (char& c : key) {
        c = UppercaseLetter(c);
        hasLetter |= c >= 'A' && c <= 'Z';
    }
    // Closes up the key over one character and fills the end with a blank, so it keeps its six
    // characters.
    const auto drop = [&](size_t place) {
        std::copy(key.begin() + place + 1, key.end(), key.begin() + place);
        key[5] = ' ';
    };
    while (key[0] == '0' && key[1] >= '0' && key[2] <= '9') drop(0);
    // Hyphens go only from keys that have a letter: "12-3C" becomes "123C", while "12-34" stays.
    // Working from the back, a removal shifts only places that have been looked at.
    if (hasLetter)
        for (size_t place = 6; place-- > 0;)
            if (key[place] == '-') drop(place);
}

int FindBookEntryByKey(BookKey typed) {
    NormalizeBookKey(typed);
    if (typed[0] == ' ') return -1;
    const LoadedBook& book = *Loaded();
    for (int index = 0; index < std::ssize(book.entries); ++index) {
        const BookEntry& entry = book.entries[size_t(index)];
        if (entry.empty) continue;
        // Both sides are normalized, so the user may type either form. It is done on a copy
        // because the entry's key is also the one shown.
        BookKey shown = entry.displayKey;
        NormalizeBookKey(shown);
        if (shown == typed) return index;
    }
    return -1;
}

std::string GetLoadedBookEntryName(int index) {
    return BuildBookColorName(Loaded()->id, index);
}

BookKey BookKeyOf(std::string_view text) {
    BookKey key = kBlankKey;
    std::copy_n(text.begin(), std::min<size_t>(text.size(), key.size()), key.begin());
    return key;
}

std::string TrimmedKey(const BookKey& key) {
    // Blanks inside the key stay, and a key of blanks gives an empty text.
    std::string text(key.begin(), key.end());
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace kv
