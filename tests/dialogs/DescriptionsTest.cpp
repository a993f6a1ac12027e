// Every description in the resource library, and the reading of descriptions.
#include <map>
#include <set>

#include "dialogs/DialogFixture.h"
#include "dialogs/Fields.h"
#include "dialogs/ItemLookup.h"
#include "framework/views/Scroller.h"
#include "host/Automation.h"
#include "host/Controls.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/WindowHelpers.h"
#include "platform/toolbox/Input.h"
#include "resources/adjust.h"
#include "resources/color.h"
#include "resources/dialogs.h"

namespace kv {
namespace {

// The smallest screen that the program is meant for, less the frame's own caption and menu bar.
constexpr Point kSmallScreen{680, 1000};

std::string NameOf(const TView& view) {
    const auto* const control = dynamic_cast<const TCtlMgr*>(&view);
    return "@" + (view.identifier ? CountedStringFromCode(view.identifier) : "") + " \"" +
           (control ? control->GetText() : "") + "\"";
}

void CheckText(const TCtlMgr& control) {
    const host::HWND window = control.ControlWindow();
    const uint32_t style = host::GetWindowStyle(window);
    const std::string className = host::GetClassName(window);
    if (className == "static" && (style & host::SS_WORDWRAP)) {
        EXPECT_GE(control.Size().v, host::WrappedLabelHeight(control.GetText(), control.Size().h));
        return;
    }
    std::vector<std::string> texts{control.GetText()};
    if (const auto* const popup = dynamic_cast<const TPopup*>(&control))
        for (const PopupItem& item : popup->Items()) texts.push_back(item.text);
    for (const std::string& text : texts) {
        if (text.empty()) continue;
        EXPECT_GE(host::GetWindowRect(window).Width(), host::PreferredControlSize(className, style, text).x)
            << NameOf(control) << " cuts off " << text;
    }
}

// A field for numbers takes its keys as typed, past an input method that would give the digits of another
// script; a field for text takes what the input method composes.
void CheckInputMethod(const TCtlMgr& control) {
    if (!dynamic_cast<const TEditText*>(&control)) return;
    const bool number = dynamic_cast<const TFixedPoint*>(&control);
    EXPECT_EQ(bool(host::GetWindowStyle(control.ControlWindow()) & host::ES_NUMBER), number)
        << NameOf(control);
}

void CheckPlaces(const TView& holder) {
    std::vector<const TView*> earlier;
    for (const TView* item : holder.Subviews()) {
        const VRect frame = item->GetViewFrame();
        EXPECT_FALSE(frame.IsEmpty()) << NameOf(*item) << " has no size";
        const bool scrolls = dynamic_cast<const TScroller*>(&holder);
        EXPECT_TRUE(scrolls || holder.GetViewExtent().Contains(frame)) << NameOf(*item) << " sticks out";
        if (const auto* const control = dynamic_cast<const TCtlMgr*>(item)) {
            CheckText(*control);
            CheckInputMethod(*control);
        }
        CheckPlaces(*item);
        if (!item->IsShown() || item->identifier == TCluster::kGroupBoxKey) continue;
        for (const TView* other : earlier)
            EXPECT_TRUE(Overlap(frame, other->GetViewFrame()).IsEmpty())
                << NameOf(*item) << " overlaps " << NameOf(*other);
        earlier.push_back(item);
    }
}

// Tab reaches every control, in the order of the description: top to bottom, and the buttons' column last.
void CheckTabOrder(const TWindow& window) {
    std::vector<host::HWND> reached;
    host::HWND stop = host::GetNextDlgTabItem(window.FrameHandle(), {});
    while (stop != host::HWND{} && std::ranges::count(reached, stop) == 0) {
        reached.push_back(stop);
        stop = host::GetNextDlgTabItem(window.FrameHandle(), stop);
    }
    std::vector<const TCtlMgr*> described;
    for (const TCtlMgr* control : ItemsOfClass<TCtlMgr>(window)) {
        const bool decoration = host::GetClassName(control->ControlWindow()) == "static" ||
                                control->identifier == TCluster::kGroupBoxKey;
        if (decoration || !IsViewVisible(*control) || !IsViewOperable(*control)) continue;
        if (std::ranges::count(reached, control->ControlWindow()) == 0)
            ADD_FAILURE() << "Tab never reaches " << NameOf(*control);
        else
            described.push_back(control);
    }
    std::erase_if(reached, [&](host::HWND one) {
        return std::ranges::none_of(described,
                                    [&](const TCtlMgr* control) { return control->ControlWindow() == one; });
    });
    for (size_t at = 0; at < described.size() && at < reached.size(); ++at) {
        if (described[at]->ControlWindow() == reached[at]) continue;
        ADD_FAILURE() << "Tab goes to " << host::GetWindowText(reached[at]) << " where the description has "
                      << NameOf(*described[at]);
        break;
    }
}

TEST_F(DialogTest, EveryDescriptionIsLaidOutSoundly) {
    std::set<int> ids;
    for (const char* type : {"dialog", "palette"}) {
        for (const ResourceNode* description : GetResourcesOfType(type)) {
            SCOPED_TRACE(std::string(description->file) + ": " + type + " " + description->Word(1));
            EXPECT_TRUE(ids.insert(description->Id()).second) << "the view id is taken";
            Owned<TWindow> window;
            EXPECT_FALSE(CatchFailure([&] { window = MakeSampleWindow(description->Id()); }));
            if (!window) continue;
            window->Open();
            EXPECT_LE(window->Size().v, kSmallScreen.v);
            EXPECT_LE(window->Size().h, kSmallScreen.h);
            CheckPlaces(*window);
            CheckTabOrder(*window);
        }
    }
    EXPECT_GE(ids.size(), 4u);
}

// A screen of 640 x 480 is narrower than the color picker and the calculations. Their buttons then go under
// the rest, which keeps its places, so that every dialog and palette fits in the frame that the desktop
// leaves under its title bar; a wide screen keeps the buttons at the right.
TEST_F(DialogTest, EveryDialogFitsOnAScreenOf640By480) {
    constexpr int kPicker = 1660;
    const auto frameOf = [](const TWindow& window) { return WindowBounds(window.FrameHandle()); };
    const auto resize = [](int width, int height) {
        host::automation::ResizeFrame(width, height);
        for (int pump = 0; pump < 50; ++pump) FlushInputMessages();
    };
    const Point screen = ScreenRect().Size();
    const OnExit restore([&] { resize(screen.h, screen.v); });
    const auto frameOfItem = [](TWindow& window, FourCC key) {
        return Item<TView>(window, key).GetViewFrame();
    };

    Owned<TWindow> wide = MakeSampleWindow(kPicker);
    wide->Open();
    ASSERT_GT(frameOf(*wide).Width(), 640);
    EXPECT_LT(frameOfItem(*wide, "xsct"_cc).right, frameOfItem(*wide, kOKKey).left);
    std::map<int, int> widths;
    for (const ResourceNode* description : GetResourcesOfType("dialog")) {
        const Owned<TWindow> window = MakeSampleWindow(description->Id());
        widths[description->Id()] = frameOf(*window).Width();
    }

    resize(640, 461);
    ASSERT_EQ(ScreenRect().Width(), 640);
    for (const char* type : {"dialog", "palette"}) {
        for (const ResourceNode* description : GetResourcesOfType(type)) {
            SCOPED_TRACE(std::string(description->file) + ": " + type + " " + description->Word(1));
            Owned<TWindow> window = MakeSampleWindow(description->Id());
            window->Open();
            const Point size = frameOf(*window).Size();
            EXPECT_LE(size.v, ScreenRect().Height());
            EXPECT_LE(size.h, ScreenRect().Width());
            CheckPlaces(*window);
            CheckTabOrder(*window);
        }
    }
    Owned<TWindow> narrow = MakeSampleWindow(kPicker);
    narrow->Open();
    EXPECT_EQ(frameOfItem(*narrow, "xsct"_cc), frameOfItem(*wide, "xsct"_cc));
    EXPECT_GT(frameOfItem(*narrow, kOKKey).top, frameOfItem(*narrow, "xsct"_cc).bottom);
    EXPECT_EQ(frameOfItem(*narrow, kCancelKey).top, frameOfItem(*narrow, kOKKey).top);

    // Where the row of buttons would be wider still, as under Hue/Saturation on a screen narrower than it,
    // they stay in their column.
    resize(480, 461);
    for (const auto& [id, width] : widths) EXPECT_LE(frameOf(*MakeSampleWindow(id)).Width(), width) << id;
}

// The texts that the code gives a control in place of its own, as the dialog runs.
TEST_F(DialogTest, TextsSetAtRunTimeFitTheirControls) {
    const struct {
        int viewId;
        FourCC key;
        IndexedString text;
    } cases[] = {
        {kViewSeparationTables, "tab1"_cc, {1860, 2}}, {kViewSeparationTables, "tab2"_cc, {1860, 2}},
        {kViewLevels, "auto"_cc, kStrAutoOptions},     {kViewCurves, "auto"_cc, kStrAutoOptions},
        {kViewLevels, "cncl"_cc, kStrReset},           {kViewCurves, "cncl"_cc, kStrReset},
    };
    for (const auto& [viewId, key, text] : cases) {
        const Owned<TWindow> window = MakeSampleWindow(viewId);
        window->Open();
        auto* const control = dynamic_cast<TCtlMgr*>(window->FindSubview(key));
        ASSERT_TRUE(control) << viewId << " " << CountedStringFromCode(key);
        control->SetText(GetIndexedString(text));
        CheckText(*control);
    }
}

// A dialog taller than the screen, as many are under a family whose lines are taller than most, closes up its
// rows and its margin and so fits; the items keep their sizes, and on a screen where it fits it keeps its
// gaps. Views of a fixed size make it as tall whatever the family.
TEST_F(DialogTest, ADialogTallerThanTheScreenClosesUpItsRows) {
    std::string views;
    for (int i = 0; i < 8; ++i) views += "    view @" + std::to_string(10 + i) + " size=100x44\n";
    const auto frameOf = [](const TWindow& window) { return WindowBounds(window.FrameHandle()); };
    const auto resize = [](int width, int height) {
        host::automation::ResizeFrame(width, height);
        for (int pump = 0; pump < 50; ++pump) FlushInputMessages();
    };
    const auto gapAndHeight = [](TRecordingDialog& dialog) {
        const VRect first = dialog.GetItem("10  "_cc).GetViewFrame();
        return std::pair(dialog.GetItem("11  "_cc).GetViewFrame().top - first.bottom, first.Height());
    };
    const Point screen = ScreenRect().Size();
    const OnExit restore([&] { resize(screen.h, screen.v); });

    const auto roomy = Describe(views);
    const auto [gap, height] = gapAndHeight(*roomy);
    resize(640, 461);
    const auto close = Describe(views);
    ASSERT_GT(frameOf(*roomy).Height(), ScreenRect().Height());
    EXPECT_LE(frameOf(*close).Height(), ScreenRect().Height());
    EXPECT_EQ(gapAndHeight(*close), std::pair(gap / 2, height));
    CheckPlaces(*close);
}

// Items hidden at the bottom leave no empty band there, and get their room back once shown again; one hidden
// higher up keeps its room.
TEST_F(DialogTest, ADialogCanEndBelowItsLowestShownItem) {
    const auto dialog = Describe(R"(
    check @a "First"
    check @b "Second"
    check @c "Third"
    check @d "Fourth"
    check @e "Fifth"
    check @f "Sixth"
)");
    dialog->Open();
    const int full = dialog->Size().v;
    const auto bottom = [&](FourCC key) { return dialog->GetItem(key).GetViewFrame().bottom; };
    for (const FourCC key : {"b   "_cc, "e   "_cc, "f   "_cc}) dialog->GetItem(key).SetShown(false, false);
    dialog->FitToShownItems();
    EXPECT_EQ(dialog->Size().v, full - (bottom("f   "_cc) - bottom("d   "_cc)));
    for (const FourCC key : {"e   "_cc, "f   "_cc}) dialog->GetItem(key).SetShown(true, false);
    dialog->FitToShownItems();
    EXPECT_EQ(dialog->Size().v, full);
}

TEST_F(DialogTest, FieldsLineUpThroughGroupsAndClusters) {
    const auto dialog = Describe(R"(
    number @a "A:"
    group "Group"
        popup @b "A much longer label:"
        length @lenU "Length:" field=c
        check @d "Check" +indent
    editslider @sldU "Slider:" field=e
)");
    const auto left = [&](FourCC key) { return dialog->GetItem(key).LocalToRoot({}).h; };
    for (const FourCC key : {"b   "_cc, "c   "_cc, "d   "_cc, "e   "_cc})
        EXPECT_EQ(left(key), left("a   "_cc));
    CheckPlaces(*dialog);
}

TEST_F(DialogTest, MistakesInADescriptionAreRejected) {
    for (const char* line :
         {"nubmer @a", "number @toolong", "number @a rnage=1..2", "number @a range=5..1", "check @a One Two",
          "view @a class=TUnknown", "popup @a class=TRecordingDialog", "buttons lode"})
        EXPECT_THROW(Describe(std::string("    ") + line), Failure) << line;
    EXPECT_EQ(CatchFailure([] { MakeViewsForId(7); })->code, kErrNotImplemented);
}

TEST_F(DialogTest, ControlsFollowTheirClustersAndLabelsTheirFields) {
    const auto dialog = Describe("    column @all\n        number @a \"Label:\" \"unit\" range=1..9");
    dialog->Open();
    auto& field = Item<TFixedPoint>(*dialog, "a   "_cc);
    const auto count = [&](auto state) {
        return std::ranges::count_if(ItemsOfClass<TCtlMgr>(dialog->GetItem("all "_cc)),
                                     [&](const TCtlMgr* control) { return state(control->ControlWindow()); });
    };
    EXPECT_EQ(field.FindInvalidEntry(), &field);

    field.SetHiliteState(kControlInactive);
    EXPECT_EQ(count(host::IsWindowEnabled), 0);
    EXPECT_EQ(field.FindInvalidEntry(), nullptr);
    field.SetHiliteState(kControlActive);
    EXPECT_EQ(count(host::IsWindowVisible), 3);

    SetViewShownAndEnabled(dialog->GetItem("all "_cc), false);
    EXPECT_EQ(count(host::IsWindowVisible), 0);
    EXPECT_EQ(field.FindInvalidEntry(), nullptr);
}

}  // namespace
}  // namespace kv
