/*
 * Reads a description into a blueprint: a window, a tree of layout boxes, and a flat list of
 * planned items to which the boxes refer by index. ReadWindow takes the window's own options and
 * then reads the body, where ReadItem picks a reader by the kind of each line and containers come
 * back to it through ReadChildren. Readers take the words they know from an ItemLine, and words
 * left over are rejected. An item must be adopted before Bind can give it a control. A reader
 * serves for one description, since its blueprint is moved out at the end.
 */
#include "dialogs/builder/DescriptionReader.h"

#include "dialogs/Help.h"
#include "framework/views/FloatPalette.h"
#include "host/Controls.h"
#include "platform/base/Strings.h"

namespace kv {
namespace {

constexpr int kDialogMargin = 14;
constexpr int kPaletteMargin = 6;

// Left and top mean the same, as do right and bottom; the axis is not checked here. No option
// gives the natural alignment, which is distinct from "center".
LayoutBox::Align TakeAlignment(ItemLine& line) {
    const std::optional<std::string> name = line.TakeOption("align");
    if (!name) return LayoutBox::natural;
    if (name == "left" || name == "top") return LayoutBox::start;
    if (name == "right" || name == "bottom") return LayoutBox::end;
    if (name != "center") line.Node().Reject("no such alignment: " + *name);
    return LayoutBox::center;
}

std::optional<Point> TakePlace(ItemLine& line) {
    const std::optional<std::string> text = line.TakeOption("at");
    if (!text) return std::nullopt;
    const size_t comma = text->find(',');
    // Without a comma this parses the whole text, and the missing top then causes the rejection.
    // "at=-20,40" gives a left of -20 and a top of 40, which Point takes in the opposite order.
    const auto left = ParseInteger(text->substr(0, comma));
    const auto top = comma == text->npos ? std::nullopt : ParseInteger(text->substr(comma + 1));
    if (!left || !top) line.Node().Reject("a place is written X,Y");
    return Point{int(*top), int(*left)};
}

void MakeFill(LayoutBox& box) {
    box.fill = true;
    // In a labelled box the label is child 0 and the field child 1, so the field must fill too, or
    // only the row around it would grow.
    if (box.kind == LayoutBox::labelled) box.children[1].fill = true;
}

// Popups under each other look best at one width.
void MatchPopupWidths(LayoutBox& column, const std::vector<PlannedItem>& items) {
    // The pointers lead into the column's children, which must not be added to or moved before the
    // widths are set. Popups 90 and 140 wide both become 140. One that stands without a labelled
    // box is left as it is.
    std::vector<LayoutBox*> popups;
    int widest = 0;
    for (LayoutBox& child : column.children) {
        if (child.kind != LayoutBox::labelled) continue;
        LayoutBox& field = child.children[1];
        if (field.item < 0 || !dynamic_cast<TPopup*>(items[field.item].view.get())) continue;
        popups.push_back(&field);
        widest = std::max(widest, field.size.h);
    }
    for (LayoutBox* popup : popups) popup->size.h = widest;
}

}  // namespace

Blueprint ReadDescription(const ResourceNode& description, Fidelity fidelity) {
    return DescriptionReader(fidelity).ReadWindow(description);
}

Blueprint DescriptionReader::ReadWindow(const ResourceNode& description) {
    ItemLine line(description, 2);
    blueprint.title = line.TakeText();
    blueprint.isPalette = line.Kind() == "palette";
    if (blueprint.isPalette) {
        blueprint.window = Create<TFloatPalette>(line);
        blueprint.sizable = line.TakeFlag("sizable");
        blueprint.closable = !line.TakeFlag("noclose");
        blueprint.hasScrollBar = line.TakeFlag("scrollbar");
        blueprint.menuId = line.TakeInteger("menu", 0);
        blueprint.place = TakePlace(line);
    } else {
        blueprint.window = Create<TKVDialog>(line);
    }
    blueprint.window->identifier = "wind"_cc;
    blueprint.window->viewId = description.Id();
    blueprint.window->helpTopic = line.TakeInteger("help", HelpContextForView(description.Id()));

    // With a scroll bar the palette has no margin, so that the contents reach the edges; ReadItem
    // keeps the stretching item clear of the bar.
    const int usualMargin = !blueprint.isPalette     ? kDialogMargin
                            : blueprint.hasScrollBar ? 0
                                                     : kPaletteMargin;
    const int margin = line.TakeInteger("margin", usualMargin);
    // "like" borrows only the body of another description of the same kind. The title, margin and
    // other options come from this one, and a "like" in the model is not followed, since ReadBody
    // does not look at the model's own options.
    const int model = line.TakeInteger("like", 0);
    line.RejectWhatIsLeft();
    blueprint.root = ReadBody(model ? GetResource(line.Kind(), model) : description, margin);
    // The move is needed because the blueprint is a member, which a plain return would copy, and
    // its views have a single owner. The reader is spent afterwards.
    return std::move(blueprint);
}

LayoutBox DescriptionReader::ReadItem(const ResourceNode& node) {
    using Reader = DescriptionReader;
    static constexpr std::pair<std::string_view, LayoutBox (Reader::*)(ItemLine&)> kKinds[] = {
        {"column", &Reader::ReadColumn},
        {"row", &Reader::ReadRow},
        {"group", &Reader::ReadGroup},
        {"grid", &Reader::ReadGrid},
        {"stack", &Reader::ReadStack},
        {"space", &Reader::ReadSpace},
        {"line", &Reader::ReadLine},
        {"radios", &Reader::ReadRadios},
        {"view", &Reader::ReadView},
        {"scroller", &Reader::ReadScroller},
        {"text", &Reader::ReadText},
        {"value", &Reader::ReadValue},
        {"size", &Reader::ReadSize},
        {"button", &Reader::ReadButton},
        {"check", &Reader::ReadCheck},
        {"radio", &Reader::ReadRadio},
        {"popup", &Reader::ReadPopup},
        {"edit", &Reader::ReadEdit},
        {"number", &Reader::ReadNumber},
        {"length", &Reader::ReadLength},
        {"resolution", &Reader::ReadResolution},
        {"frequency", &Reader::ReadFrequency},
        {"units", &Reader::ReadUnits},
        {"slider", &Reader::ReadSlider},
        {"editslider", &Reader::ReadEditSlider},
        {"ramp", &Reader::ReadRamp},
        {"patch", &Reader::ReadPatch},
        {"dial", &Reader::ReadDial},
        {"picture", &Reader::ReadPicture},
        {"picturebutton", &Reader::ReadPictureButton},
    };
    ItemLine line(node);
    const auto kind =
        std::ranges::find_if(kKinds, [&](const auto& entry) { return entry.first == line.Kind(); });
    if (kind == std::end(kKinds)) node.Reject("no such kind of item: " + line.Kind());

    // The reader takes the options of its own kind first; those that any item may have are taken
    // below, and only then can leftovers be judged.
    LayoutBox box = (this->*kind->second)(line);
    if (line.TakeFlag("fill")) MakeFill(box);
    if (line.TakeFlag("indent")) {
        // Noted before the box is moved into the wrapper, which starts out without the flag. An
        // indent is a labelled box with an empty label, so the item lines up with the fields of
        // its neighbours.
        const bool fills = box.fill;
        box = Labelled({}, {std::move(box)});
        box.fill = fills;
    }
    box.align = TakeAlignment(line);
    line.RejectWhatIsLeft();

    // Only a box that carries the stretching item itself is wrapped; a labelled row has no item of
    // its own. The inset on the right is as wide as the system's vertical scroll bar, so the item
    // does not lie under it.
    if (box.item >= 0 && ItemOf(box).stretches && blueprint.hasScrollBar) {
        const Rect besideBar{0, 0, 0, host::GetSystemMetrics(host::SM_CXVSCROLL)};
        box = {.kind = LayoutBox::column, .children = {std::move(box)}, .insets = besideBar, .fill = true};
    }
    return box;
}

void DescriptionReader::ReadChildren(const ResourceNode& parent, LayoutBox& box) {
    for (const ResourceNode& child : parent.children) box.children.push_back(ReadItem(child));
    // Done once all children are read, since the widest popup is not known earlier.
    if (box.kind == LayoutBox::column) MatchPopupWidths(box, blueprint.items);
}

Owned<TView> DescriptionReader::CreateNamedClass(ItemLine& line) {
    const std::optional<std::string> name = line.TakeOption("class");
    if (!name) return nullptr;
    const ViewCreator creator = FindViewCreator(*name);
    if (!creator) line.Node().Reject("no module has registered the class " + *name);
    // Null, for a sample or a line without a class, leaves the choice of class to the caller. An
    // unregistered name is refused above even in a sample.
    return fidelity == Fidelity::real ? creator() : nullptr;
}

TView& DescriptionReader::Adopt(Owned<TView> view, FourCC key, LayoutBox& box) {
    view->identifier = key;
    // The index is the size before the item is added: with three items present the new one is 3.
    // The returned view stays put as the list grows, but a reference to a PlannedItem may dangle
    // after the next Adopt.
    box.item = int(blueprint.items.size());
    return *blueprint.items.emplace_back(std::move(view)).view;
}

TView& DescriptionReader::AdoptForLine(Owned<TView> view, ItemLine& line, LayoutBox& box) {
    TView& adopted = Adopt(std::move(view), line.TakeKey(), box);
    // Without the option the view keeps the topic that its class has set.
    adopted.helpTopic = line.TakeInteger("help", adopted.helpTopic);
    PlannedItem& item = ItemOf(box);
    item.hidden = line.TakeFlag("hidden");
    item.disabled = line.TakeFlag("disabled");
    item.stretches = line.TakeFlag("stretch");
    // This overwrites the flag, so a reader whose box should fill in any case must set it after
    // this call.
    box.fill = item.stretches;
    return adopted;
}

void DescriptionReader::Bind(LayoutBox& box, HostControl control, std::string_view sample) {
    // Measured before the control is moved from. The size fits the sample text, which need not be
    // the text that the control shows.
    box.size = FromHost(host::PreferredControlSize(control.className, control.style, sample));
    ItemOf(box).control = std::move(control);
}

LayoutBox DescriptionReader::Label(const std::string& text) {
    LayoutBox box;
    // An empty box without an item still holds the label's place, so that the field remains child
    // 1.
    if (text.empty()) return box;
    Plan<TStaticText>(box);
    // SS_NOPREFIX shows an ampersand in the text as it is, instead of underlining the next letter.
    Bind(box, {"static", host::SS_NOPREFIX, text}, text);
    return box;
}

LayoutBox DescriptionReader::Labelled(const std::string& label, std::vector<LayoutBox> boxes,
                                      const std::string& unit, int owner) {
    // The view's address is kept, not a reference to its item, because Label adds to the list and
    // may move the items. An owner below zero means that the texts have no control to accompany.
    auto* const control = owner < 0 ? nullptr : dynamic_cast<TControl*>(blueprint.items[owner].view.get());
    const auto companion = [&](const std::string& text) {
        LayoutBox box = Label(text);
        if (control && box.item >= 0) control->AddCompanion(*ItemOf(box).view);
        return box;
    };
    LayoutBox row{.kind = LayoutBox::labelled, .children = std::move(boxes), .gap = kCloseGap};
    row.children.insert(row.children.begin(), companion(label));
    if (!unit.empty()) row.children.push_back(companion(unit));
    return row;
}

LayoutBox DescriptionReader::Labelled(ItemLine& line, LayoutBox box) {
    const std::string label = line.TakeText();
    const std::string unit = line.TakeText();
    if (label.empty() && unit.empty()) return box;
    // Read before the box is moved away.
    const int owner = box.item;
    LayoutBox row = Labelled(label, {std::move(box)}, unit, owner);
    // With a unit alone the empty label is dropped and the box becomes a plain row, so the field
    // does not line up with labelled ones. Code that looks for a labelled box, such as
    // MatchPopupWidths, then passes it over.
    if (label.empty()) {
        row.kind = LayoutBox::row;
        row.children.erase(row.children.begin());
    }
    return row;
}

}  // namespace kv
