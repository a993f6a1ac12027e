// The book dialog: a colour picked from a custom colour book by its page, its place or its key.
#include <cctype>

#include "color/books/Books.h"
#include "color/picker/PickColor.h"
#include "dialogs/Dialogs.h"
#include "dialogs/Sliders.h"
#include "dialogs/Tracking.h"
#include "framework/application/Application.h"
#include "framework/core/SettingsFields.h"
#include "framework/views/BufferedView.h"
#include "platform/toolbox/Shapes.h"
#include "platform/toolbox/Text.h"
#include "platform/toolbox/Theme.h"
#include "resources/color.h"

namespace kv {
namespace {

// Runs the colour book dialog, in which a swatch, a page of the book or a typed key leads to one
// entry whose colour is handed back. The views send notices to the dialog, whose handler ends in
// two steps: one selects an entry, the other shows a page. Selection and shown page are separate
// state, so the user can browse without changing the picked colour. All parts read the one loaded
// book, so a book must be loaded and its overview filled before a page is shown. Both slider
// tracks hold a copy of the same table from track position to page.
constexpr int kNoticeNextPage = 1670;
constexpr int kNoticePreviousPage = 1671;
constexpr int kNoticeSwatchChosen = 1672;
constexpr int kNoticeStartColorPressed = 1673;
constexpr int kNoticePickedColorPressed = 1674;
constexpr int kNameZone = 11;  // under each swatch
constexpr int kSwatchGap = 3;
constexpr int kMaxSwatches = 9;
constexpr FourCC kPickerKey = "pckr"_cc;
constexpr int kFirstBook = 3002;

ColorValue LabColorOf(const ColorBytes& lab) {
    ColorValue color;
    SetColorValueLabBytes(color, lab[0], lab[1], lab[2]);
    return color;
}

// The swatches of one page, each with its name beneath.
class TBookPage : public TDeepBufferedView {
public:
    // Rebuilds the swatch list for one page of the loaded book. It leaves the selection alone, so
    // the selected entry may lie on another page, in which case Draw outlines nothing.
    void Layout(int page) {
        const LoadedBook& book = *TheLoadedBook();
        currentPage = page;
        swatches.clear();
        const int perPage = book.header.entriesPerPage;
        // The last page may be short: with 7 entries a page and 30 in the book, page 4 takes only
        // entries 28 and 29. Empty entries get no swatch, and the others share the whole height.
        for (int index = page * perPage; index < std::min((page + 1) * perPage, int(book.entries.size()));
             ++index)
            if (!book.entries[size_t(index)].empty && std::ssize(swatches) < kMaxSwatches)
                swatches.push_back({index, {}});
        const VRect frame = GetViewExtent().Inset(3);
        const int count = int(swatches.size());
        if (count == 0) return;
        // The gaps come off first, then the remaining height is divided by rounding each edge
        // rather than one swatch height, so no pixels are left over at the bottom. With a frame
        // 100 high and 3 swatches, height is 94 and the swatches run 0 to 31, 34 to 66 and 69 to
        // 100.
        const int height = frame.Height() - kSwatchGap * (count - 1);
        for (int j = 0; j < count; ++j)
            swatches[size_t(j)].rect = {
                frame.top + kSwatchGap * j + (count / 2 + j * height) / count, frame.left,
                frame.top + kSwatchGap * j + (count / 2 + (j + 1) * height) / count, frame.right};
        InvalidateView();
    }

    void Draw(const VRect&) override {
        const ScopedPen pen;
        OutlineRect(GetViewExtent().Inset(3).Inset(-1));
        const LoadedBook* book = TheLoadedBook();
        if (!book) return;
        SetPortFont(FontNumberFromName("Geneva").value_or(kApplicationFont), 9);
        for (const Swatch& swatch : swatches) {
            VRect color = swatch.rect;
            // The name zone is taken from the swatch's own height, so the colour is 11 shorter
            // than the rectangle that Layout made and that the pointer is tested against.
            color.bottom -= kNameZone;
            FillRectWithColor(color,
                              GetColorValueScreenRGB16(LabColorOf(book->entries[size_t(swatch.index)].lab)));
            const VRect zone{color.bottom, swatch.rect.left, swatch.rect.bottom, swatch.rect.right};
            DrawLabel(GetLoadedBookEntryName(swatch.index), zone, kJustifyCenter);
            if (swatch.index != selected) continue;
            SetPenSize(2, 2);
            // The outline lies 2 outside the swatch, which fits in the gap of 3 between
            // neighbours. The pen goes back to 1 so that a later outline in this pass isn't thick.
            OutlineRect(swatch.rect.Inset(-2));
            SetPenSize(1, 1);
        }
    }

    void MouseDownInView(VPoint where, TToolboxEvent& event) override {
        FollowPointer(*this, where, [&](VPoint point) {
            for (const Swatch& swatch : swatches) {
                // The hit area is 2 smaller on each side than the swatch, so a drag through a gap
                // changes nothing. Skipping the entry already selected gives one notice for each
                // change instead of one for each pointer sample.
                if (!swatch.rect.Inset(2).Contains(point) || swatch.index == selected) continue;
                // Must be set before the notice goes out, as the dialog reads the selection from
                // here. The handler must not lay out the page, since that would clear the list
                // this loop is walking.
                selected = swatch.index;
                InvalidateView();
                DeliverNotice(kNoticeSwatchChosen, this, &event);
            }
        });
    }

    // Index into the entries of the book, not a place on the page.
    int selected = -1;
    // Starts at -1, which no page has, so the first page asked for isn't taken for the one already
    // shown.
    int currentPage = -1;

private:
    struct Swatch {
        int index = 0;
        VRect rect;
    };

    std::vector<Swatch> swatches;
};

// The whole book as a strip, one band of colour for each page, the first page at the top.
class TBookCore : public TColorRamp {
public:
    void SetRows(std::vector<ColorBytes> newRows) {
        rows = std::move(newRows);
        MarkStale();
    }

protected:
    void FillRamp(std::span<RampPixel> pixels, Point size) override {
        for (int v = 0; v < size.v; ++v) {
            const ColorBytes lab = rows.empty() ? ColorBytes{255, 128, 128}
                                                : rows[size_t(v) * rows.size() / size_t(std::max(size.v, 1))];
            const ColorBytes rgb = GetColorValueRGBBytes(LabColorOf(lab));
            for (int h = 0; h < size.h; ++h)
                pixels[size_t(v) * size_t(size.h) + size_t(h)] = {rgb[0], rgb[1], rgb[2], 0};
        }
    }

private:
    std::vector<ColorBytes> rows;
};

// Above or below the strip: holding the button there turns the pages.
class TBookCoreControl : public TControl {
public:
    void Draw(const VRect&) override {
        const VRect extent = GetViewExtent();
        const int middle = (extent.left + extent.right) / 2;
        // The notice number set by the subclass decides both what is sent and which way the arrow
        // points. The tip is the row nearest the outer edge, and each further row is one wider on
        // both sides.
        const bool up = noticeNumber == kNoticePreviousPage;
        const ScopedPen pen;
        for (int row = 0; row < 5; ++row) {
            const int v = up ? extent.top + 3 + row : extent.bottom - 4 - row;
            MovePenTo(middle - row, v);
            DrawLineTo(middle + row, v);
        }
    }

    void MouseDownInView(VPoint, TToolboxEvent& event) override {
        // Sends the notice again and again while the button is held. It needs no end test here,
        // because the dialog clamps the page number.
        RepeatWhilePressed(*this, [&] { DeliverNotice(noticeNumber, this, &event); });
    }
};

class TBookPageUp : public TBookCoreControl {
public:
    TBookPageUp() { noticeNumber = kNoticePreviousPage; }
};

class TBookPageDown : public TBookCoreControl {
public:
    TBookPageDown() { noticeNumber = kNoticeNextPage; }
};

// A position of the track always shows the middle of the run of positions that show its page.
class TBookSliderSet : public TSliderSet {
public:
    // Finds the run of equal pages around the position and moves to its middle. If positions 10 to
    // 14 show one page, each of them becomes 12, and 12 stays 12, so constraining twice does no
    // harm. An empty table, as before the first book is loaded, leaves the position untouched.
    void ConstrainThumb(TSlider&, int& position) override {
        if (pageOfPosition.empty()) return;
        position = std::clamp(position, 0, int(pageOfPosition.size()) - 1);
        const int page = pageOfPosition[size_t(position)];
        int first = position, last = position;
        while (first > 0 && pageOfPosition[size_t(first - 1)] == page) --first;
        while (last + 1 < std::ssize(pageOfPosition) && pageOfPosition[size_t(last + 1)] == page) ++last;
        position = (first + last) / 2;
    }

    std::vector<int> pageOfPosition;  // from the bottom of the track
};

// The picked colour above the one that the dialog began with.
class TBookPickedColor : public TBufferedControl {
public:
    void Draw(const VRect&) override {
        const VRect extent = GetViewExtent().Inset(1);
        VRect upper = extent, lower = extent;
        upper.bottom = lower.top = extent.top + extent.Height() / 2;
        FillRectWithColor(upper, GetColorValueScreenRGB16(picked));
        FillRectWithColor(lower, GetColorValueScreenRGB16(start));
        DrawWellFrame(GetViewExtent());
    }

    void MouseDownInView(VPoint where, TToolboxEvent& event) override {
        const VRect extent = GetViewExtent();
        // Splits the view at half its height, as Draw does: in a view 40 high, a press at 19 is on
        // the picked colour and one at 20 on the starting colour.
        DeliverNotice(
            where.v < extent.top + extent.Height() / 2 ? kNoticePickedColorPressed : kNoticeStartColorPressed,
            this, &event);
    }

    ColorValue picked;
    ColorValue start;
};

class TBookDialog : public TKVDialog {
public:
    // Looks up the views once and keeps plain pointers to them. SetUp and the notice handler use
    // these pointers, so this has to run first.
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        books = &Item<TPopup>(*this, "book"_cc);
        page = &Item<TBookPage>(*this, "clrs"_cc);
        core = &Item<TBookCore>(*this, "core"_cc);
        picked = &Item<TBookPickedColor>(*this, "pikt"_cc);
        key = &Item<TEditText>(*this, "key "_cc);
        // The order counts: the first thumb is the one whose track gives the length and the page
        // table for both. The tracks should be equally long, as the thumbs are kept at the same
        // position number.
        for (const FourCC track : {"cor1"_cc, "cor2"_cc}) {
            Owned<TSlider> thumb = New<TSlider>();
            thumb->InitSlider(Item<TBookSliderSet>(*this, track), nullptr);
            thumbs.push_back(&AddSliderToView(std::move(thumb)));
        }
        UseStandardPalette();
    }

    // Opens the book that the colour comes from, or the first in the popup when its title isn't
    // found, which shows as item 0. Loading then replaces the picked colour by the nearest entry,
    // while the starting colour stays exactly as given.
    void SetUp(std::string_view prompt, const ColorValue& color) {
        Item<TStaticText>(*this, "prmt"_cc).SetText(prompt);
        picked->picked = picked->start = color;
        const int item = books->FindItemByText(GetBookTitleOfColor(color));
        books->SetCurrentItem(item == 0 ? 1 : item);
        LoadBookIntoDialog(books->GetItemCommand(books->GetCurrentItem()));
    }

    const ColorValue& Picked() const { return picked->picked; }

    // Turns each notice into a selection, a page change or both, then passes it on to the base
    // class in every case.
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        const LoadedBook* book = TheLoadedBook();
        switch (notice) {
            case kNoticeSliderChanged:
                // The other thumb follows the one being dragged. The page is then shown with the
                // sliders kept, so the thumb isn't repositioned during the drag, and the selected
                // entry doesn't change.
                for (TSlider* thumb : thumbs)
                    if (thumb != source) thumb->SetValue(static_cast<TSlider*>(source)->Position());
                ShowBookPage(PageAtPosition(static_cast<TSlider*>(source)->Position()), true);
                break;
            case kNoticeTextEdited:
                if (source == key && book) KeyTyped();
                break;
            case kNoticeSwatchChosen: SelectBookEntry(page->selected, false); break;
            case kNoticeNextPage: ShowBookPage(page->currentPage + 1, false); break;
            case kNoticePreviousPage: ShowBookPage(page->currentPage - 1, false); break;
            case kNoticeStartColorPressed:
                if (book) {
                    // Goes back to the entry nearest the starting colour, so even here the picked
                    // colour is one from the book and may differ a little from the lower half.
                    SelectBookEntry(NearestBookEntry(picked->start), false);
                    ShowEntryPage();
                }
                break;
            case kNoticePickedColorPressed: ShowEntryPage(); break;
            case kNoticeRampPressed:
                if (source == core) {
                    // A press on the strip is handed to the first track, with the point converted
                    // from screen to track coordinates, so that pressing the strip works like
                    // pressing beside the thumb.
                    TSliderSet& track = thumbs[0]->Track();
                    track.MouseDownInView(track.ScreenToLocal(event->record.where), *event);
                }
                break;
            case kNoticePopup:
                if (source == books) LoadBookIntoDialog(books->GetItemCommand(books->GetCurrentItem()));
                break;
        }
        TKVDialog::RespondToNotice(notice, source, event);
    }

    // The arrow keys step through the book, with or without Control.
    void ProcessKey(TToolboxEvent& event) override {
        if (!StepThroughBook(event)) TKVDialog::ProcessKey(event);
    }

    void HandleCharacter(TToolboxEvent& event) override {
        if (!StepThroughBook(event)) TKVDialog::HandleCharacter(event);
    }

private:
    // Returns true when the key was an arrow that has been dealt with, so the caller doesn't pass
    // it on to the base class.
    bool StepThroughBook(const TToolboxEvent& event) {
        const LoadedBook* book = TheLoadedBook();
        if (!book || (event.character != kUpArrowKey && event.character != kDownArrowKey)) return false;
        const int last = int(book->entries.size()) - 1;
        const int step = event.character == kDownArrowKey ? 1 : -1;
        int index = page->selected;
        // With kAltModifier the arrow jumps to the first or last entry, and with Shift it moves by
        // a page's worth of entries: with 7 a page, Shift and down go from 3 to 10. The clamp
        // makes a step past the end stop at the end.
        if (event.record.modifiers & kAltModifier)
            index = step > 0 ? last : 0;
        else
            index += step * (event.record.modifiers & kShiftModifier ? book->header.entriesPerPage : 1);
        index = std::clamp(index, 0, last);
        // At either end the key still counts as handled, though there is nothing to update.
        if (index == page->selected) return true;
        SelectBookEntry(index, false);
        ShowEntryPage();
        return true;
    }

    // Switches books, and does nothing for the book already shown. The nearest entry is sought
    // after loading because it must come from the new book, and the overview is filled before the
    // page is shown because the sliders are placed by its table. The page is forced, as the same
    // page number now means other colours.
    void LoadBookIntoDialog(int bookId) {
        if (bookId == shownBook) return;
        shownBook = bookId;
        LoadBook(bookId);
        const int nearest = NearestBookEntry(picked->picked);
        FillBookOverview();
        SelectBookEntry(nearest, false);
        ShowBookPage(page->selected / TheLoadedBook()->header.entriesPerPage, false, true);
    }

    // Each page gets its share of the track, and the colour of its representative entry.
    void FillBookOverview() {
        const LoadedBook& book = *TheLoadedBook();
        const int pages = book.pageCount, length = thumbs[0]->TrackLength();
        std::vector<ColorBytes> rows(static_cast<size_t>(length));
        std::vector<int> pageOfPosition(static_cast<size_t>(length));
        ColorBytes color{};
        for (int p = 0, row = 0; p < pages; ++p) {
            const int perPage = book.header.entriesPerPage;
            // Keeps the last entry with a colour up to the representative place. If that place is
            // 3 and is empty, place 2 is used. A page with no such entry repeats the colour of the
            // page before, since the variable lives outside the loop.
            for (int place = 0; place <= book.header.representative && place < perPage; ++place) {
                const size_t index = size_t(p * perPage + place);
                if (index < book.entries.size() && !book.entries[index].empty)
                    color = book.entries[index].lab;
            }
            // Rounded shares of the track, the last ending exactly at its length: 3 pages on 10
            // rows end at 3, 7 and 10.
            for (const int end = (pages / 2 + length * (p + 1)) / pages; row < end; ++row) {
                rows[size_t(row)] = color;
                // Rows count from the top and positions from the bottom, so the order is reversed:
                // of 10, row 0 is position 9. Page numbers therefore fall as positions rise.
                pageOfPosition[size_t(length - row - 1)] = p;
            }
        }
        core->SetRows(std::move(rows));
        for (TSlider* thumb : thumbs)
            static_cast<TBookSliderSet&>(thumb->Track()).pageOfPosition = pageOfPosition;
    }

    int PageAtPosition(int position) const {
        const auto& pages = static_cast<TBookSliderSet&>(thumbs[0]->Track()).pageOfPosition;
        return pages.empty() ? 0 : pages[size_t(std::clamp(position, 0, int(pages.size()) - 1))];
    }

    // Makes an entry the picked colour and brings the swatches, the key field and the ink readouts
    // into line with it. It doesn't turn the page; callers do that where it is wanted.
    void SelectBookEntry(int index, bool typed) {
        picked->picked = MakeBookColorValue(index);
        picked->MarkStale();
        page->selected = index;
        page->InvalidateView();
        // While the user is typing, the field is left alone, as replacing the text would disturb
        // the entry in progress.
        if (!typed) {
            key->SetText(TrimmedKey(TheLoadedBook()->entries[size_t(index)].displayKey));
            if (key->HasFocus()) key->SelectAll();
        }
        const auto inks = GetColorValueCMYKPercent(picked->picked).inks;
        const FourCC readouts[] = {"cyan"_cc, "mgnt"_cc, "yelo"_cc, "blak"_cc};
        for (size_t ink = 0; ink < 4; ++ink)
            Item<TStaticText>(*this, readouts[ink]).SetText(std::to_string(inks[ink]));
    }

    void ShowEntryPage() { ShowBookPage(page->selected / TheLoadedBook()->header.entriesPerPage, false); }

    // Clamps the number, so asking for a page before the first or after the last stays at the end.
    // A page already shown is skipped unless forced.
    void ShowBookPage(int number, bool keepSliders, bool force = false) {
        const LoadedBook* book = TheLoadedBook();
        if (!book) return;
        number = std::clamp(number, 0, book->pageCount - 1);
        if (number == page->currentPage && !force) return;
        page->Layout(number);
        if (keepSliders) return;
        const auto& pages = static_cast<TBookSliderSet&>(thumbs[0]->Track()).pageOfPosition;
        // Only a starting guess, corrected by the two walks, which rely on page numbers falling as
        // positions rise. With 3 pages on 10 positions, page 0 starts at position 0, which shows
        // page 2, climbs to 7 and is then centred at 8.
        int position = number * thumbs[0]->TrackLength() / book->pageCount;
        position = std::clamp(position, 0, int(pages.size()) - 1);
        while (position > 0 && pages[size_t(position)] < number) --position;
        while (position + 1 < std::ssize(pages) && pages[size_t(position)] > number) ++position;
        static_cast<TBookSliderSet&>(thumbs[0]->Track()).ConstrainThumb(*thumbs[0], position);
        for (TSlider* thumb : thumbs) thumb->SetValue(position);
    }

    void KeyTyped() {
        std::string text = key->GetText();
        // Takes an unsigned char because isspace is undefined for negative values other than EOF,
        // which a plain char could give for non-ASCII text.
        const auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
        while (!text.empty() && blank(text.back())) text.pop_back();
        text.erase(text.begin(), std::ranges::find_if_not(text, blank));
        // Runs on each edit, so a half-typed key that matches nothing is normal and leaves the
        // selection as it was.
        const int index = FindBookEntryByKey(BookKeyOf(text));
        if (index < 0) return;
        // The picked entry may be on a page other than the one shown; typing its key turns back to it.
        if (index == page->selected && index / TheLoadedBook()->header.entriesPerPage == page->currentPage)
            return;
        SelectBookEntry(index, true);
        ShowEntryPage();
    }

    TPopup* books = nullptr;
    TBookPage* page = nullptr;
    TBookCore* core = nullptr;
    TBookPickedColor* picked = nullptr;
    TEditText* key = nullptr;
    std::vector<TSlider*> thumbs;
    int shownBook = -1;
};

// Holds what outlasts a single dialog: the registered view classes, the remembered book title and
// the dialog's poser.
class CBookColorModule : public CModule {
public:
    CBookColorModule() : CModule("book"_cc, 1) {
        RegisterViewClass<TBookDialog>("TBookDialog");
        RegisterViewClass<TBookPage>("TBookPage");
        RegisterViewClass<TBookCore>("TBookCore");
        RegisterViewClass<TBookPageUp>("TBookPageUp");
        RegisterViewClass<TBookPageDown>("TBookPageDown");
        RegisterViewClass<TBookSliderSet>("TBookSliderSet");
        RegisterViewClass<TBookPickedColor>("TBookPickedColor");
    }

    void DeclareSettings(SettingsFields& fields) override {
        fields.Part(
            [&](TReadStream* stream) {
                // The default is set before reading, so it stands both when there is no stream and
                // when the read fails, for the assignment then never happens.
                LastBookTitle() = GetBookTitle(kFirstBook);
                if (stream) CatchFailure([&] { LastBookTitle() = stream->ReadCountedString(63); });
            },
            [&](TWriteStream& stream) { stream.WriteCountedString(LastBookTitle(), 63); });
    }

    void InitializeModule() override { FreeLoadedBook(); }
    void TerminateModule() override { FreeLoadedBook(); }

    CKVDialogPoser poser{"bkcL"_cc};
};

CBookColorModule& Module() {
    static CBookColorModule module;
    return module;
}

}  // namespace

CModule& UBookColor() {
    return Module();
}

// The caller's colour is written only when the dialog closes with OK or with the picker key. The
// latter returns switched, so the caller can tell it from a final choice. On a failure the outcome
// remains cancelled, and the user is told unless the failure is silent.
PickOutcome RunBookDialog(std::string_view prompt, ColorValue& color) {
    PickOutcome outcome = PickOutcome::cancelled;
    const std::optional<Failure> failure = CatchFailure([&] {
        const ScopedDialog<TBookDialog> dialog(kViewBooks);
        dialog->SetUp(prompt, color);
        const FourCC closedBy = PoseDialog(*dialog, Module().poser);
        if (closedBy != kOKKey && closedBy != kPickerKey) return;
        color = dialog->Picked();
        outcome = closedBy == kOKKey ? PickOutcome::chosen : PickOutcome::switched;
    });
    if (failure && !failure->IsSilent()) Application().ReportFailure(*failure);
    return outcome;
}

}  // namespace kv
