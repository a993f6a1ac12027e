// The brushes palette: the grid of tips, and the commands of its menu.
#include "color/picker/ColorsPalette.h"
#include "dialogs/Dialogs.h"
#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageView.h"
#include "document/Tool.h"
#include "document/Upcalls.h"
#include "framework/application/Application.h"
#include "framework/application/Preferences.h"
#include "framework/core/File.h"
#include "framework/core/Streams.h"
#include "framework/utilities/FileChoosing.h"
#include "framework/views/BufferedView.h"
#include "framework/views/FloatPalette.h"
#include "framework/views/Scroller.h"
#include "paint/Painting.h"
#include "paint/brushes/BrushList.h"
#include "paint/brushes/BrushOptions.h"
#include "paint/brushes/DefineBrush.h"
#include "platform/base/Commands.h"
#include "platform/base/Resources.h"
#include "platform/shell/MenuCommands.h"
#include "platform/toolbox/DrawPort.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Pattern.h"
#include "resources/paint.h"

namespace kv {
namespace {

// That is 33 pixels of cell and 1 of line.
constexpr int kCellPitch = 34;  // a cell and the line beside it
constexpr int kLeastColumns = 6;
constexpr int kLeastRows = 2;

int BrushCount() {
    return int(Brushes().size());
}

class TBrushListView : public TDeepBufferedView {
public:
    void CompleteSetup() override {
        TDeepBufferedView::CompleteSetup();
        SetSizeRules(SizeRule::variable, SizeRule::variable);
    }

    VPoint WantedSize() const {
        // With 13 tips in 6 columns this gives 12 / 6 + 1 = 3 rows, so 101 pixels high and 203
        // wide. The last row and column need no line after them, hence the 1 taken off. An empty
        // list still gets two rows.
        const int rows = std::max((BrushCount() - 1) / Columns() + 1, kLeastRows);
        return {rows * kCellPitch - 1, Columns() * kCellPitch - 1};
    }
    VRect GetFrame() const override {
        const VPoint room = Superview()->Size();
        // Fills the superview even when the tips do not, so that clicks beside and below them
        // arrive here too.
        return VRect::At({}, {std::max(WantedSize().v, room.v), room.h});
    }
    // The number of columns follows the superview's width, so a resize can move the cells.
    void SuperviewResized(const VRect&, const VRect&, bool) override { Refresh(); }

    void Draw(const VRect& area) override {
        FillRectWithColor(area, kWhiteColor);
        for (int index = 0; index < BrushCount(); ++index) {
            const VRect cell = CellRect(index);
            // Neighbouring cells share the line between them, so the test takes in the lines
            // around the cell too.
            if (Overlap(cell.Inset(-1), area).IsEmpty()) continue;
            FrameCell(cell.Inset(-1));
            BrushAt(index)->DrawBrush(cell.Inset(1), softDisplay);
        }
        // Drawn after the loop, because this frame lies on the shared lines and a later neighbour
        // would paint over it.
        if (Selected()) Frame(CellRect(selection).Inset(-1), 3, kAccentColor);
    }

    void MouseDownInView(VPoint point, TToolboxEvent& event) override {
        const int column = point.h / kCellPitch;
        const int index = point.v / kCellPitch * Columns() + column;
        // Without the test on the column, a click to the right of the last one would count as the
        // next row: with 6 columns, column 6 of row 0 gives index 6, the first tip of row 1. A
        // click where there is no tip makes a new one while there is room.
        if (column >= Columns() || !BrushAt(index)) {
            if (BrushCount() < kMaxBrushes) NewBrush();
            return;
        }
        // Also a click on the tip chosen already: the next Shift-click starts a stroke of its own.
        EndPaintContinuation();
        if (index != selection)
            Choose(index);
        else if (event.clickCount > 1)
            EditSelectedBrush();
    }

    TBrush* Selected() const { return BrushAt(selection); }

    void PassSelectedBrushTo(TTool& tool) {
        // The choice stays pending while the tool refuses it, and is settled once a tool takes it
        // or nothing is selected.
        if (updatePending) updatePending = Selected() && !tool.SetBrushId(Selected()->id);
    }

    void SyncListWithTool() {
        TTool* const tool = CurrentTool();
        if (!tool) return;
        // Has to come before the tool is asked for its tip: otherwise the tool's earlier tip would
        // replace a choice that is still waiting to be passed on.
        PassSelectedBrushTo(*tool);
        const bool soft = tool->UsesSoftBrushes();
        const int index = FindBrushIndex(tool->GetBrushId());
        if (soft == softDisplay && index == selection) return;
        softDisplay = soft;
        // The commands of the palette's menu that work on the selected tip follow it.
        if (std::exchange(selection, index) != index) MarkMenusDirty();
        InvalidateView();
    }

    // Cancelled or not, the dialog ends the stroke that a Shift-click would have joined.
    void NewBrush() {
        EndPaintContinuation();
        // The new tip starts as a copy of the selected one. With nothing selected, or when Clone
        // returns null, it starts from the default shape.
        Owned<TBrush> brush = Selected() ? Selected()->Clone() : nullptr;
        if (!brush) brush = NewDefaultBrush(BrushShape{}.diameter, 0);
        brush->EditOptions(kCmdNewBrush);
        // Added after the dialog, so that a failure raised by EditOptions leaves the list as it
        // was.
        AddBrush(std::move(brush));
    }

    void AddBrush(Owned<TBrush> brush) {
        Brushes().push_back(std::move(brush));
        // Choose also resizes the view for the longer list, so the new cell lies within it by the
        // time the scroller reveals it.
        Choose(BrushCount() - 1);
        if (TScroller* scroller = GetScroller())
            scroller->RevealPoint(CellRect(selection).BottomRight(), true);
    }

    // Needs a selected tip, since the selection is used as an index unchecked; HandleMenuCommand
    // tests for it.
    void DeleteSelectedBrush() {
        EndPaintContinuation();
        Brushes().erase(Brushes().begin() + selection);
        // The same index now names the tip that followed. Deleting the last of 5 gives min(4, 3) =
        // 3, the one before it.
        Choose(std::min(selection, BrushCount() - 1));
        // Still pending means that no current tool took the replacement. Then it is not kept for a
        // later tool either, and nothing stays selected.
        if (std::exchange(updatePending, false)) selection = kNoBrushIndex;
    }

    // The selection goes once its pixels are a tip.
    void DefineBrush(TImageView& view) {
        WithFailureMessage(kStrDefineBrush, [&] {
            // Sampled first, so that a failure here leaves both the list and the stroke to be
            // continued untouched.
            Owned<TBrush> brush = SampleBrushFromSelection(view);
            EndPaintContinuation();
            AddBrush(std::move(brush));
        });
        PostImageCommand(NewDeselectCommand(view, true));
    }

    void EditSelectedBrush() {
        EndPaintContinuation();
        // Callers make sure that a tip is selected. The number of tips does not change, so a
        // redraw without a resize is enough.
        Selected()->EditOptions(kCmdBrushOptions);
        InvalidateView();
    }

    void LoadBrushes(bool append) {
        WithFailureMessage(kStrLoadBrushes, [&] {
            // The file is chosen before anything changes, so a failure raised by the choice costs
            // neither tips nor the stroke.
            const Owned<TFile> file = ChooseFileToOpenOfType(kBrushFileType);
            EndPaintContinuation();
            ReadBrushFile(Brushes(), *MakeFileReadStream(*file), append);
        });
        // An index into the replaced list means nothing in the new one. SyncListWithTool then
        // looks up the tool's tip by its id.
        if (!append) selection = kNoBrushIndex;
        // Needed besides SyncListWithTool, which returns without redrawing when index and softness
        // are unchanged.
        Refresh();
        SyncListWithTool();
    }

    void Refresh() {
        AdjustSize();
        InvalidateView();
    }

private:
    int Columns() const {
        // The 1 stands for the line that the last column lacks: a width of 203 gives 204 / 34 = 6.
        // Fewer tips than would fit limit the columns to their number, but not below 6, which also
        // keeps the divisions by Columns() from dividing by zero when the list is empty.
        return std::max(std::min(BrushCount(), (Superview()->Size().h + 1) / kCellPitch), kLeastColumns);
    }

    VRect CellRect(int index) const {
        // With 6 columns, index 8 is in row 1 and column 2, at {34, 68}.
        return VRect::At({index / Columns() * kCellPitch, index % Columns() * kCellPitch},
                         {kCellPitch - 1, kCellPitch - 1});
    }

    static void Frame(const VRect& rect, int thickness, const RGBColor& color) {
        // The border lies inside the rectangle, whose middle is left untouched.
        FillRegionWithColor(Region(rect) - Region(rect.Inset(thickness)), color);
    }

    // On a screen of two colours the shadow's dither leaves whole rows and columns without a dot, so that
    // the line between two tips on one of them would not show: there each line takes every other pixel.
    static void FrameCell(const VRect& rect) {
        if (GetCurrentDrawPort().Depth() != 1) return Frame(rect, 1, kShadowColor);
        for (const VRect& edge : {VRect{rect.top, rect.left, rect.top + 1, rect.right},
                                  VRect{rect.bottom - 1, rect.left, rect.bottom, rect.right},
                                  VRect{rect.top, rect.left, rect.bottom, rect.left + 1},
                                  VRect{rect.top, rect.right - 1, rect.bottom, rect.right}})
            FillRectWithPattern(edge, kGrayPattern);
    }

    // Callers change the list first, since the resize in Refresh counts the tips. With no tool, or
    // one that refuses the tip, the choice stays pending for PassSelectedBrushTo.
    void Choose(int index) {
        EndPaintContinuation();
        selection = index;
        updatePending = true;
        if (CurrentTool()) PassSelectedBrushTo(*CurrentTool());
        MarkMenusDirty();
        Refresh();
    }

    int selection = kNoBrushIndex;
    bool updatePending = false;  // the current tool takes no tip, so the next one that does gets the selected
    // Whether the tips are drawn soft, as the current tool uses them; SyncListWithTool keeps it up
    // to date.
    bool softDisplay = true;
};

class TBrushesPalette : public TFloatPalette {
public:
    void CompleteSetup() override {
        TFloatPalette::CompleteSetup();
        list = &Item<TBrushListView>(*this, "list"_cc);
    }

    Point GetContentSize() const override {
        // What the list wants plus what surrounds it, which is the palette's present size less
        // that of the list's superview.
        const Point wanted = list->WantedSize() + Size() - list->Superview()->Size();
        return {wanted.v, std::max(wanted.h, TFloatPalette::GetContentSize().h)};
    }
    int GetShrunkHeight() const override {
        // Shrunk, the palette ends just above the area that holds the list.
        return list->Superview()->LocalToRoot(list->Superview()->Origin()).v - 1;
    }

    // Set in CompleteSetup and not owned through this pointer.
    TBrushListView* list = nullptr;
};

class CBrushesModule : public CModule {
public:
    CBrushesModule() : CModule("brus"_cc, 10) {
        RegisterViewClass<TBrushesPalette>("TBrushesPalette");
        RegisterViewClass<TBrushListView>("TBrushListView");
        RegisterBrushDialogClasses();
    }

    void InitializeModule() override;
    void TerminateModule() override {
        // The palette goes before the tips its list draws. From then on SyncBrushesPalette and
        // PassSelectedBrush find it null and do nothing.
        palette.reset();
        Brushes().clear();
    }

    // Both parts use the palette, so InitializeModule must have run. The tips come first and the
    // palette's state second, in reading as in writing.
    void DeclareSettings(SettingsFields& fields) override {
        fields.Part(
            [&](TReadStream* stream) {
                Brushes().clear();
                // Also after a damaged record: the tools must have tips.
                const std::optional<Failure> damage = CatchFailure([&] {
                    if (stream) ReadBrushList(Brushes(), *stream, BrushIds::stored, true);
                });
                if (Brushes().empty()) ResetBrushIds();
                // A list with a single tip gets the default ones as well, not just an empty one.
                if (BrushCount() < 2) AddDefaultBrushes(Brushes());
                palette->list->Refresh();
                SyncBrushesPalette();
                RefreshBlendReadout();

                // Without a record, after damage or when positions are not kept, the palette is
                // shown here if it is hidden.
                if ((!stream || damage || !keepPositions) && !palette->IsShown())
                    ToggleFloatPalette(*palette);
                // Raised again only now, when the list, the palette and the tool have been brought
                // into agreement.
                if (damage) throw *damage;
            },
            [&](TWriteStream& stream) { WriteBrushList(Brushes(), stream); });
        fields.Part([&](TReadStream* stream) { palette->ReadState(stream); },
                    [&](TWriteStream& stream) { palette->WriteState(stream); });
    }

    Owned<TBrushesPalette> palette;
    BrushDialogPosers posers;
};

CBrushesModule& Module() {
    static CBrushesModule module;
    return module;
}

void SaveBrushes() {
    WithFailureMessage(kStrSaveBrushes, [] {
        SaveToChosenFile(kBrushFileType, [](TWriteStream& stream) { WriteBrushFile(Brushes(), stream); });
    });
}

// The current image when something of it is selected, else the colours palette's scratch pad when something
// of that is. With nothing selected the command could only fail, so it is dimmed.
TImageView* ViewToDefineFrom() {
    const auto selected = [](TImageView* view) {
        // Accepts a null view, so callers can pass on whatever they were given.
        return view && view->Document().HasSelection() ? view : nullptr;
    };
    if (TImageView* const view = selected(CurrentImageView())) return view;
    if (TColorsPalette* const colors = ColorsPalette()) return selected(colors->ScratchView());
    return nullptr;
}

class TBrushesBehavior : public TBehavior {
public:
    void HandleMenuSetup() override {
        TBehavior::HandleMenuSetup();
        TBrushesPalette& palette = *Module().palette;
        const bool hasRoom = BrushCount() < kMaxBrushes;
        const bool selected = palette.list->Selected();
        SetCommandItemText(kCmdBrushesPalette,
                           GetIndexedString(palette.IsShown() ? kStrHideBrushes : kStrShowBrushes));
        EnableCommand(kCmdBrushesPalette, true);
        EnableCommand(kCmdNewBrush, hasRoom);
        // The last tip cannot be deleted.
        EnableCommand(kCmdDeleteBrush, selected && BrushCount() > 1);
        EnableCommand(kCmdBrushOptions, selected);
        EnableCommand(kCmdDefineBrush, hasRoom && ViewToDefineFrom());
        EnableCommand(kCmdLoadBrushes, true);
        // Loading replaces the tips and so needs no room, while appending does.
        EnableCommand(kCmdAppendBrushes, hasRoom);
        EnableCommand(kCmdSaveBrushes, BrushCount() > 0);
    }

    void HandleMenuCommand(int command) override {
        TBrushListView& list = *Module().palette->list;
        switch (command) {
            case kCmdBrushesPalette: return ToggleFloatPalette(*Module().palette);
            case kCmdNewBrush: return list.NewBrush();
            // A menu that was set up before the selection went may still offer these.
            case kCmdDeleteBrush:
                if (list.Selected() && BrushCount() > 1) list.DeleteSelectedBrush();
                return;
            case kCmdBrushOptions:
                if (list.Selected()) list.EditSelectedBrush();
                return;
            case kCmdDefineBrush:
                // Looked up again, because the selection may have gone since the menu was set up.
                // Without a view the command passes to the base class.
                if (TImageView* const view = ViewToDefineFrom()) return list.DefineBrush(*view);
                return TBehavior::HandleMenuCommand(command);
            case kCmdLoadBrushes: return list.LoadBrushes(false);
            case kCmdAppendBrushes: return list.LoadBrushes(true);
            case kCmdSaveBrushes: return SaveBrushes();
            default: return TBehavior::HandleMenuCommand(command);
        }
    }
};

void CBrushesModule::InitializeModule() {
    palette = MakeWindow<TBrushesPalette>(kViewBrushes);
    Application().AddBehavior(New<TBrushesBehavior>()).SetIdentifier("brus"_cc);
}

}  // namespace

CModule& UBrushes() {
    return Module();
}

BrushDialogPosers& BrushPosers() {
    return Module().posers;
}

void SyncBrushesPalette() {
    // Does nothing while there is no palette, before InitializeModule and after TerminateModule.
    if (Module().palette) Module().palette->list->SyncListWithTool();
}

void PassSelectedBrush(TTool& tool) {
    if (Module().palette) Module().palette->list->PassSelectedBrushTo(tool);
}

}  // namespace kv
