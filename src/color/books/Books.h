// The custom colour books: their resources, the colours that they hold, and the one book that the book
// dialog shows, which stays loaded between uses.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "color/model/ColorValue.h"

namespace kv {

using BookKey = std::array<char, 6>;  // padded with blanks

// What a book's "BOOK" resource says of it.
struct BookHeader {
    std::string prefix;  // before every colour name
    std::string suffix;  // after it
    int entryCount = 0;
    int entriesPerPage = 1;
    int representative = 0;  // the place in a page whose colour stands for the page in the overview
    int lookupKeys = 0;      // "BKEY": the keys that colours hold
    int displayKeys = 0;     // "BKEY": the keys as shown and typed
    int names = 0;           // "BSTR" and the string list of the names; 0 for none
    int cmyk = 0;            // "BCMY", 0 for none
    int lab = 0;             // "BLAB", 0 for none
};

struct BookEntry {
    BookKey displayKey{};
    bool empty = false;  // a gap on its page
    ColorBytes lab{};
};

struct LoadedBook {
    std::string title;
    int id = 0;
    BookHeader header;
    int pageCount = 0;
    std::vector<BookEntry> entries;
};

// Null while none is loaded.
const LoadedBook* TheLoadedBook();
// Does nothing when the book is loaded already. A failure leaves no book loaded.
void LoadBook(int bookId);
void FreeLoadedBook();

// The ids of the books, as the items of their menu list them.
std::vector<int> BookIds();
std::string GetBookTitle(int bookId);
// The title of the colour's book, or else of the last book loaded.
std::string GetBookTitleOfColor(const ColorValue& color);
std::string& LastBookTitle();

int BookIdOfColor(const ColorValue& color);

// Of the loaded book. An empty entry gives the nearest one before it that is not, or entry 0.
ColorValue MakeBookColorValue(int& index);
int NearestBookEntry(const ColorValue& color);
int FindBookEntryByKey(BookKey typed);  // -1 when none has it
std::string GetLoadedBookEntryName(int index);

void NormalizeBookKey(BookKey& key);
BookKey BookKeyOf(std::string_view text);  // the first six characters, padded
std::string TrimmedKey(const BookKey& key);

}  // namespace kv
