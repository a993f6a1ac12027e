// Color Table: edits the colour table of an indexed image, and serves the custom palette of the conversion.

#include "color/model/SystemPalette.h"
#include "color/picker/PickColor.h"
#include "color/table/ColorTable.h"
#include "dialogs/Dialogs.h"
#include "dialogs/Tracking.h"
#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "framework/application/Application.h"
#include "framework/core/File.h"
#include "framework/core/Streams.h"
#include "framework/utilities/FileChoosing.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Shapes.h"
#include "resources/color.h"

namespace kv {
namespace {

// Sent by the plot to the dialog once a range of cells is settled, by a drag or by the space bar.
// The range can be read from the plot only while this notice is being delivered.
constexpr int kNoticeCellsChosen = 1720;
constexpr FourCC kColorTableFileType = "Q4CT"_cc;
// 256 entries of three bytes each: what SaveColorTableFile writes, and the least that
// ReadColorTableFile accepts.
constexpr int kTableBytes = 768;
constexpr int kCustomItem = 1;  // items 3 on are the presets
// FillTableList keeps the items before this one and rebuilds the list from here on.
constexpr int kFirstPresetItem = 3;

// A cell leaves 2 of its 16 pixels free, one on either side. The frame that Draw puts one pixel
// outside a chosen cell therefore fills the pitch exactly, and the frames of neighbouring cells
// touch but do not overlap; where inverted lines overlapped they would cancel out.
constexpr int kCellPitch = 16;
constexpr int kCellSide = 14;

std::array<uint8_t, 3> EntryOf(const DisplayColorTable& table, int index) {
    return {table.red[size_t(index)], table.green[size_t(index)], table.blue[size_t(index)]};
}

void SetEntry(DisplayColorTable& table, int index, std::array<uint8_t, 3> rgb) {
    table.red[size_t(index)] = rgb[0];
    table.green[size_t(index)] = rgb[1];
    table.blue[size_t(index)] = rgb[2];
}

// The 256 cells, 16 by 16. A drag chooses a range of them, from where it began to where it is. From the
// keyboard, while the plot has the focus, the arrows move a framed cell, with Shift they frame the range from
// where they began, and the space bar chooses what is framed.
class TTablePlot : public TDeepBufferedControl {
public:
    void Draw(const VRect&) override {
        const VRect frame = GetViewExtent();
        OutlineRect(frame);
        for (int index = 0; index < 256; ++index) {
            const auto [red, green, blue] = EntryOf(table, index);
            // Times 257 spreads an 8-bit level over 16 bits: 0 stays 0, 128 becomes 32896 and 255
            // becomes 65535.
            FillRectWithColor(CellRect(index),
                              {uint16_t(red * 257), uint16_t(green * 257), uint16_t(blue * 257)});
        }
        // A range held in anchor and current comes before the keyboard's. It is framed whether or
        // not the plot has the focus, so it stays visible while the dialog answers the notice.
        const bool keyed = anchor < 0 && HasFocus();
        if (anchor < 0 && !keyed) return;
        const PerScreenDrawing inverting;
        const int first = keyed ? std::min(keyAnchor, keyCell) : First();
        const int last = keyed ? std::max(keyAnchor, keyCell) : Last();
        for (int index = first; index <= last; ++index) OutlineRect(CellRect(index).Inset(-1));
    }

    bool TakesKeyboard() const override { return true; }

    bool KeyPressed(TToolboxEvent& event) override {
        int to = keyCell;
        switch (event.character) {
            case kLeftArrowKey: to -= 1; break;
            case kRightArrowKey: to += 1; break;
            case kUpArrowKey: to -= 16; break;
            case kDownArrowKey: to += 16; break;
            default: return false;
        }
        // The cell indexes the table, so it must stay within 0 to 255: Up from cell 5 gives -11
        // and stops at 0. Left and Right run on from row to row, so Left from 16 goes to 15.
        keyCell = std::clamp(to, 0, 255);
        // Without Shift both ends of the range move together, which leaves one framed cell. With
        // Shift the anchor stays behind and the range grows from it, in either direction.
        if (!event.IsShiftKeyDown()) keyAnchor = keyCell;
        InvalidateView();
        return true;
    }

    // Lends the keyboard's range to anchor and current for the length of the notice, so that the
    // dialog reads it through First and Last just as it reads a drag.
    void PressedByKey(TToolboxEvent* event) override {
        anchor = keyAnchor;
        current = keyCell;
        DeliverNotice(kNoticeCellsChosen, this, event);
        anchor = current = -1;
        InvalidateView();
    }

    void MouseDownInView(VPoint where, TToolboxEvent& event) override {
        anchor = current = CellAt(where);
        InvalidateView();
        FollowPointer(*this, where, [&](VPoint point) {
            // A pointer that moves within one cell changes nothing, so the plot is redrawn only
            // when it enters another.
            if (const int cell = CellAt(point); cell != current) {
                current = cell;
                InvalidateView();
            }
        });
        // The dialog edits the cells inside this call. The range must be cleared after it and not
        // before, or EditTableCells would find none.
        DeliverNotice(kNoticeCellsChosen, this, &event);
        anchor = current = -1;
        InvalidateView();
    }

    // A drag may run backwards, so the two ends are put in order here. With no range both are -1,
    // which EditTableCells tests for.
    int First() const { return std::min(anchor, current); }
    int Last() const { return std::max(anchor, current); }

    DisplayColorTable table{};

private:
    // The cells lie inside the frame with a pixel to spare all round, so that the frame of a chosen cell,
    // drawn inverted, never falls on the frame of the table.
    VPoint GridTopLeft() const { return GetViewExtent().Inset(1).TopLeft(); }

    // Cells run row by row: index 35 is row 2, column 3, so its top left lies 33 pixels down and
    // 49 to the right of the grid's corner.
    VRect CellRect(int index) const {
        const VPoint topLeft = GridTopLeft();
        return VRect::At(
            {topLeft.v + kCellPitch * (index / 16) + 1, topLeft.h + kCellPitch * (index % 16) + 1},
            {kCellSide, kCellSide});
    }

    // The reverse of CellRect: 40 down and 50 to the right gives row 39 / 16 = 2 and column 49 /
    // 16 = 3, cell 35. The clamps give a point outside the grid the nearest row and column, so a
    // drag that leaves the plot still names a valid cell.
    int CellAt(VPoint point) const {
        const VPoint inside = point - GridTopLeft();
        return std::clamp((inside.v - 1) / kCellPitch, 0, 15) * 16 +
               std::clamp((inside.h - 1) / kCellPitch, 0, 15);
    }

    // Both are -1 except during a drag and the delivery of a notice.
    int anchor = -1;
    int current = -1;
    int keyAnchor = 0;  // the range that the keyboard frames
    int keyCell = 0;
};

// The name is set last, after the whole table has been read. False means that the caller should
// keep what it has.
bool LoadColorTableFile(DisplayColorTable& table, std::string& name) {
    return ReportFailureOf(kStrLoadTable, [&] {
        const Owned<TFile> file = ChooseFileToOpenOfType(kColorTableFileType);
        ReadColorTableFile(*MakeFileReadStream(*file), table);
        name = file->GetName();
    });
}

// The name goes in as the present one and comes back as that of the file written.
bool SaveColorTableFile(const DisplayColorTable& table, std::string& name) {
    return ReportFailureOf(kStrSaveTable, [&] {
        Bytes bytes;
        for (int index = 0; index < 256; ++index)
            for (const uint8_t level : EntryOf(table, index)) bytes.push_back(level);
        name = SaveToChosenFile(
            kColorTableFileType, [&](TWriteStream& stream) { stream.WriteBlock(bytes); }, name);
    });
}

class TTableDialog : public TLSDDialog {
public:
    void CompleteSetup() override {
        TLSDDialog::CompleteSetup();
        EnableLoadSave(true, false);  // no default set: Alt leaves the buttons as they are
        list = &Item<TPopup>(*this, "list"_cc);
        plot = &Item<TTablePlot>(*this, "plot"_cc);
        // Taken before ShowTableChoice can put the name of a file in this item; it is the only
        // copy of the original text.
        customText = list->GetItemText(kCustomItem);
    }

    // The plot must hold the table before the list is filled, since FillTableList compares each
    // preset with it.
    void SetTable(const DisplayColorTable& table) {
        plot->table = table;
        plot->InvalidateView();
        FillTableList();
    }

    const DisplayColorTable& Table() const { return plot->table; }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticePopup && source == list) {
            const int item = list->GetCurrentItem();
            if (item >= kFirstPresetItem) {
                // If no resource has this name, table and name stay as they are, and
                // ShowTableChoice sets the popup back to match them.
                if (const ResourceNode* preset = FindNamedResource("PLUT", list->GetItemText(item))) {
                    plot->table = ColorTableOfResource(*preset);
                    plot->InvalidateView();
                    name = list->GetItemText(item);
                }
            } else if (list->GetItemText(kCustomItem) == customText) {
                name.clear();
            }
            ShowTableChoice();
        } else if (notice == kNoticeCellsChosen && source == plot) {
            EditTableCells();
        }
        TLSDDialog::RespondToNotice(notice, source, event);
    }

private:
    void Load(bool) override {
        // Works on copies, so that a failed load leaves the plot, the name and the popup
        // untouched.
        DisplayColorTable table = plot->table;
        std::string loadedName;
        if (!LoadColorTableFile(table, loadedName)) return;
        plot->table = table;
        plot->InvalidateView();
        name = loadedName;
        ShowTableChoice();
    }

    void Save(bool) override {
        std::string savedName = name;
        if (SaveColorTableFile(plot->table, savedName)) {
            name = savedName;
            ShowTableChoice();
        }
    }

    // The presets by name, and the one that is the table now.
    void FillTableList() {
        list->RemoveItemsAfter(kFirstPresetItem - 1);
        std::vector<std::string> names;
        for (const ResourceNode* preset : GetResourcesOfType("PLUT")) {
            names.push_back(preset->Name());
            // Presets are recognised by their contents, not by a stored name, so a document whose
            // table equals a preset opens with that preset chosen.
            if (ColorTableOfResource(*preset) == plot->table) name = preset->Name();
        }
        const auto lower = [](std::string text) {
            std::ranges::transform(text, text.begin(), LowercaseLetter);
            return text;
        };
        // Compares lower-case copies, so capitals do not affect the order; the list still shows
        // the names as they are written.
        std::ranges::sort(names,
                          [&](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
        for (const std::string& preset : names) list->AppendItem(preset);
        ShowTableChoice();
    }

    void ShowTableChoice() {
        // A name found among the presets selects that item. An empty name, or one that is not
        // there, such as a file's, goes to the custom item, which then shows the file's name or
        // its own text.
        const int item = name.empty() ? 0 : list->FindItemByText(name, kFirstPresetItem);
        if (item != 0) return list->SetCurrentItem(item);
        list->SetItemText(kCustomItem, name.empty() ? customText : name);
        list->SetCurrentItem(kCustomItem);
    }

    // Gives one cell a picked colour, or a range an even ramp between two. Both colours are asked
    // for before any entry is written, so cancelling either picker leaves the table whole.
    void EditTableCells() {
        const int first = plot->First(), last = plot->Last();
        if (first < 0) return;
        DisplayColorTable& table = plot->table;
        const auto [red, green, blue] = EntryOf(table, first);
        ColorValue start = RGBColorValue(red, green, blue);
        if (!PickColor(GetIndexedString(first == last ? kStrPickCell : kStrPickFirst), start)) return;
        // The second picker starts from the colour just chosen for the first cell.
        ColorValue end = start;
        if (first != last && !PickColor(GetIndexedString(kStrPickLast), end)) return;
        const ColorBytes from = GetColorValueRGBBytes(start), to = GetColorValueRGBBytes(end);
        for (int index = first; index <= last; ++index) {
            std::array<uint8_t, 3> rgb;
            for (size_t gun = 0; gun < 3; ++gun) {
                // A single cell takes the colour directly; the blend below would divide by zero.
                if (first == last) {
                    rgb[gun] = from[gun];
                    continue;
                }
                // Blends at 16 bits and keeps the high byte, which returns the picked colours
                // exactly at both ends. From 0 to 100 over cells 10 to 14, cell 11 gets 100 * 257
                // * 1 / 4 = 6425, and 6425 >> 8 is 25. The largest sum, 65535 * 255, fits an int.
                const int blend =
                    (from[gun] * 257 * (last - index) + to[gun] * 257 * (index - first)) / (last - first);
                rgb[gun] = uint8_t(blend >> 8);
            }
            SetEntry(table, index, rgb);
        }
        plot->InvalidateView();
        // The edited table no longer belongs to the preset or file named before, so the custom
        // item gets its own text back.
        list->SetItemText(kCustomItem, customText);
        name = customText;
        ShowTableChoice();
    }

    TPopup* list = nullptr;
    TTablePlot* plot = nullptr;
    std::string customText;  // what the first item says while the table is no preset and no file
    std::string name;
};

// The document's colour table and the other one change places.
class TTableCommand : public TImageCommand {
public:
    explicit TTableCommand(const DisplayColorTable& table) : otherTable(table) {}

private:
    // A swap is its own reverse: the first call puts the new table in the document and keeps the
    // former one here, and the next call puts that back. The views are refreshed because the same
    // pixels now show other colours.
    void Exchange() override {
        std::swap(Document().colorTable, otherTable);
        ForEachElement(Document().imageViews, [](TImageView& view) { view.RefreshViewDisplay(true); });
    }

    DisplayColorTable otherTable;
};

class CTableModule : public CImageViewBehavior {
public:
    // Registers both classes by name, so that the dialog's description can build them.
    CTableModule() {
        RegisterViewClass<TTableDialog>("TTableDialog");
        RegisterViewClass<TTablePlot>("TTablePlot");
    }

    void EnableViewCommands(TImageView& view) override {
        EnableCommand(kCmdColorTable, view.Document().Mode() == kModeIndexed);
    }

    bool DoViewCommand(int command, TImageView& view) override {
        if (command != kCmdColorTable) return false;
        // The dialog edits a copy. The document changes only through the command posted below, and
        // an unchanged table posts none.
        DisplayColorTable table = view.Document().colorTable;
        if (!RunColorTableDialog(table) || table == view.Document().colorTable) return true;
        Owned<TTableCommand> change = New<TTableCommand>(table);
        change->InitImageCommand(kCmdColorTable, view);
        PostImageCommand(std::move(change));
        return true;
    }

    CKVDialogPoser poser{"ctbL"_cc};
};

CTableModule& Module() {
    // Built at the first call, which is also when the view classes are registered.
    static CTableModule module;
    return module;
}

}  // namespace

CModule& UTable() {
    return Module();
}

void ReadColorTableFile(TReadStream& stream, DisplayColorTable& table) {
    // Checked before anything is read or stored, so a stream that is too short leaves the table as
    // it was.
    if (stream.BytesLeft() < kTableBytes) RaiseFailure(kErrEndOfFile);
    const Bytes bytes = stream.ReadBlock(kTableBytes);
    // Entry 5, for example, comes from bytes 15, 16 and 17.
    for (int index = 0; index < 256; ++index)
        SetEntry(table, index,
                 {bytes[size_t(3 * index)], bytes[size_t(3 * index + 1)], bytes[size_t(3 * index + 2)]});
}

bool RunColorTableDialog(DisplayColorTable& table) {
    const std::optional<Failure> failure = CatchFailure([&] {
        const ScopedDialog<TTableDialog> dialog(kViewColorTable);
        dialog->SetTable(table);
        PoseDialogOrFail(*dialog, Module().poser);
        // Reached only if posing the dialog raised no failure, so the caller's table is written on
        // success alone. A silent failure ends the dialog without a message but still returns
        // false.
        table = dialog->Table();
    });
    if (failure && !failure->IsSilent()) Application().ReportFailure(*failure);
    return !failure;
}

}  // namespace kv
