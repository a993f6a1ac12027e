// The lines of a description that hold other lines.
#include "dialogs/builder/DescriptionReader.h"
#include "framework/views/Scroller.h"
#include "host/Controls.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

constexpr int kButtonColumnGap = 18;
constexpr int kRadioGap = 4;
constexpr int kRowGap = 12;

// Draws the well whatever the two highlight states are, but only once the view has taken the
// focus.
class TWellAdorner : public TAdorner {
public:
    TWellAdorner() : TAdorner(kFrameAdornerCode) {}

    void HighlightAdornment(TView& view, const VRect&, Highlight, Highlight) override {
        if (view.Focus()) DrawWellFrame(view.GetViewExtent());
    }
};

Rect Margins(int width) {
    return {width, width, width, width};
}

// The named child of the resource is only a wrapper: its first child is the button's line. One
// with no children makes at() throw.
const ResourceNode& StandardButton(std::string_view name) {
    return GetResource("buttons", 1).Child(name).children.at(0);
}

// Looks at the words without taking them, so that planning the view can still take the key and the
// class.
bool HasKeyOrClass(const ResourceNode& node) {
    return std::ranges::any_of(node.words, [](const std::string& word) {
        return word.starts_with('@') || word.starts_with("class=");
    });
}

}  // namespace

LayoutBox DescriptionReader::ReadBody(const ResourceNode& description, int margin) {
    ResourceNode items = description;
    // ReadItem knows no kind called "buttons" and would reject the line, so it is removed from a
    // copy; the original is still needed for the button column below.
    std::erase_if(items.children, [](const ResourceNode& child) { return child.Word(0) == "buttons"; });
    LayoutBox body{.kind = LayoutBox::column, .gap = blueprint.isPalette ? kCloseGap : kGap, .fill = true};
    ReadChildren(items, body);

    LayoutBox root{.kind = LayoutBox::row, .insets = Margins(margin), .gap = kButtonColumnGap};
    root.children.push_back(std::move(body));
    // A dialog without a buttons line passes null here and still gets its standard buttons. A
    // palette gets no column at all, even if its description has such a line.
    if (!blueprint.isPalette) root.children.push_back(ReadButtons(description.FindChild("buttons")));
    Plan<TDialogView>(root, "dlog"_cc);
    return root;
}

// OK and Cancel come first, then the other buttons, then the preview item, wherever the line names
// it. With "preview" and one other name the column holds OK, Cancel, an empty box, the named
// button, an empty box and the preview.
LayoutBox DescriptionReader::ReadButtons(const ResourceNode* node) {
    const ResourceNode none{.words = {"buttons"}, .children = {}, .file = {}};
    ItemLine line(node ? *node : none);
    LayoutBox column{.kind = LayoutBox::column, .gap = kCloseGap};
    const auto add = [&](const ResourceNode& button) {
        column.children.push_back(ReadItem(button));
        // Only lines of the kind "button" fill the column; a check box, for one, keeps its own
        // width.
        if (button.Word(0) == "button") column.children.back().fill = true;
    };
    const auto separate = [&] { column.children.emplace_back(); };

    const bool onlyCancel = line.TakeFlag("onlycancel");
    add(StandardButton(onlyCancel ? "cancel" : "ok"));
    // The first child is OK, or Cancel when it stands alone. Nothing may be added to the column
    // before it, or the default style lands on another item.
    ItemOf(column.children[0]).control.style |= host::BS_DEFPUSHBUTTON;
    // The flag is tested first so that it is taken even beside "onlycancel"; otherwise
    // RejectWhatIsLeft would refuse a line that has both.
    if (!line.TakeFlag("nocancel") && !onlyCancel) add(StandardButton("cancel"));

    // These point into the button resource and into the line's own children, so both must stay in
    // place until the buttons have been added.
    std::vector<const ResourceNode*> others;
    bool preview = false;
    for (std::string name = line.TakeText(); !name.empty(); name = line.TakeText()) {
        if (name == "preview")
            preview = true;
        else if (name != "ok" && name != "cancel")
            others.push_back(&StandardButton(name));
    }
    for (const ResourceNode& child : line.Node().children) others.push_back(&child);
    // ReadItem makes this check for ordinary lines, but the buttons line does not pass through it.
    line.RejectWhatIsLeft();

    if (!others.empty()) separate();
    for (const ResourceNode* other : others) add(*other);
    if (preview) {
        separate();
        add(StandardButton("preview"));
    }
    return column;
}

LayoutBox DescriptionReader::ReadContainer(ItemLine& line, LayoutBox::Kind kind) {
    LayoutBox box{.kind = kind,
                  .insets = Margins(line.TakeInteger("margin", 0)),
                  .gap = line.TakeInteger("gap", kind == LayoutBox::row ? kRowGap : kGap)};
    // Without a key or class the container is only a box for layout: no view is planned and its
    // item stays negative.
    if (HasKeyOrClass(line.Node())) Plan<TView, TCluster>(box, line);
    ReadChildren(line.Node(), box);
    return box;
}

LayoutBox DescriptionReader::ReadRow(ItemLine& line) {
    return Labelled(line, ReadContainer(line, LayoutBox::row));
}

LayoutBox DescriptionReader::ReadGrid(ItemLine& line) {
    LayoutBox box = ReadContainer(line, LayoutBox::grid);
    // Zero or a negative number of columns becomes 1, so the grid has at least one.
    box.columns = std::max(line.TakeInteger("columns", 2), 1);
    return box;
}

// The frame is a control of its own, which lies behind the contents and covers the cluster.
LayoutBox DescriptionReader::Framed(LayoutBox cluster, const std::string& title) {
    LayoutBox frame{.fill = true, .framed = true};
    Plan<TCtlMgr>(frame, TCluster::kGroupBoxKey);
    Bind(frame, {"button", host::BS_GROUPBOX, title}, title);
    // Bind measured the control by its title. The width is kept, so that the title has room, but
    // the height is left to the contents.
    frame.size.v = 0;

    // The cluster's view moves to the outer box, so that it covers the frame as well as the
    // contents. The exchange leaves -1 behind, because two boxes must not place the same item.
    LayoutBox group{.kind = LayoutBox::stack, .framed = true, .item = std::exchange(cluster.item, -1)};
    cluster.insets = cluster.insets + FromHost(host::GroupBoxInsets(!title.empty()));
    group.children = {std::move(frame), std::move(cluster)};
    return group;
}

LayoutBox DescriptionReader::ReadGroup(ItemLine& line) {
    LayoutBox box{.kind = LayoutBox::column, .gap = line.TakeInteger("gap", kCloseGap)};
    Plan<TView, TCluster>(box, line);
    ReadChildren(line.Node(), box);
    return Framed(std::move(box), line.TakeText());
}

LayoutBox DescriptionReader::ReadRadios(ItemLine& line) {
    const bool sideBySide = line.TakeFlag("row");
    LayoutBox box{.kind = sideBySide ? LayoutBox::row : LayoutBox::column,
                  .gap = line.TakeInteger("gap", sideBySide ? kRowGap : kRadioGap)};
    Plan<TView, TRadioCluster>(box, line);

    // A copy, since words are inserted below and the description itself must not change.
    ResourceNode buttons = line.Node();
    for (ResourceNode& child : buttons.children) {
        const std::string& first = child.Word(0);
        // A first word of lowercase letters alone counts as a kind; anything else is the start of
        // a radio button's line. "Fit Page" gets "radio" put before it, while a button titled
        // "none" must have the kind written out. The insertion may invalidate the reference to the
        // word, so the test is made before it.
        const bool isKind = first.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == first.npos;
        if (!isKind) child.words.insert(child.words.begin(), "radio");
    }
    ReadChildren(buttons, box);

    // A title normally makes a framed group, and no title leaves the bare box. With "plain" the
    // title becomes a label beside the buttons instead.
    if (!line.TakeFlag("plain")) {
        const std::string title = line.TakeText();
        return title.empty() ? box : Framed(std::move(box), title);
    }
    // Measured now, because the box is moved into the row on the next line.
    const int firstLine = box.children.empty() ? 0 : box.children[0].size.v;
    LayoutBox row = Labelled(line, std::move(box));
    // Beside a column of buttons the label belongs to the first one, so it starts at the top and
    // is at least as high: a label of 13 beside a button of 17 becomes 17.
    if (row.kind == LayoutBox::labelled && !sideBySide) {
        row.children[0].align = LayoutBox::start;
        row.children[0].size.v = std::max(row.children[0].size.v, firstLine);
    }
    return row;
}

LayoutBox DescriptionReader::ReadSpace(ItemLine& line) {
    return {.size = line.TakeSize().value_or(Point{})};
}

LayoutBox DescriptionReader::ReadLine(ItemLine& line) {
    LayoutBox box;
    Plan<TCtlMgr>(box, line);
    Bind(box, {"static", host::SS_ETCHEDHORZ}, {});
    // Replaces the size that Bind measured: two high and no width of its own, so the width comes
    // from filling.
    box.size = {2, 0};
    box.fill = true;
    return box;
}

LayoutBox DescriptionReader::ReadView(ItemLine& line) {
    const bool holdsItems = !line.Node().children.empty();
    LayoutBox box{.kind = holdsItems ? LayoutBox::column : LayoutBox::leaf,
                  .size = line.TakeSize().value_or(Point{}),
                  .insets = Margins(line.TakeInteger("margin", 0)),
                  .gap = line.TakeInteger("gap", kCloseGap)};
    TView& view = Plan<TView>(box, line);
    // A sample has a plain view in place of the named class, so an empty one is framed to make its
    // place visible. The flag is tested first, so that it is taken in either case.
    if (line.TakeFlag("frame") || (fidelity == Fidelity::sample && !holdsItems))
        view.AddAdorner(New<TWellAdorner>());
    ReadChildren(line.Node(), box);
    return Labelled(line, std::move(box));
}

LayoutBox DescriptionReader::ReadScroller(ItemLine& line) {
    LayoutBox box{.size = line.TakeSize().value_or(Point{})};
    TView& scroller = Plan<TScroller>(box, line);
    if (line.TakeFlag("frame") || fidelity == Fidelity::sample) scroller.AddAdorner(New<TWellAdorner>());
    ReadChildren(line.Node(), box);
    if (box.children.size() > 1) line.Node().Reject("a scroller holds one view");
    // At most one child is left here. It is made at least as high as the scroller: a view of 80 in
    // a scroller of 120 becomes 120, and a higher one keeps its height. A scroller with no child
    // stays a leaf.
    for (LayoutBox& scrolled : box.children) {
        box.kind = LayoutBox::stack;
        scrolled.fill = true;
        scrolled.size.v = std::max(scrolled.size.v, box.size.v);
    }
    return box;
}

}  // namespace kv
