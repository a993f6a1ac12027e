// The lines of a description that stand for one item.
#include "dialogs/builder/DescriptionReader.h"
#include "host/Controls.h"
#include "platform/toolbox/Menus.h"
#include "platform/toolbox/Theme.h"

namespace kv {
namespace {

constexpr uint32_t kTabStop = host::WS_TABSTOP;
// Holds for buttons outside palettes; see ReadButton.
constexpr int kLeastButtonWidth = 84;
constexpr int kUsualTrackLength = 201;
// Vertical part first: a patch is 24 high and 48 wide, a ramp 12 high and 258 wide.
constexpr Point kUsualPatchSize{24, 48};
constexpr Point kUsualRampSize{12, 258};
constexpr Point kDialSize{51, 51};
constexpr int kMarkPadding = 3;  // check boxes and radios stand closer than the host would have them
constexpr int kPictureButtonMargin = 4;

// What a control must have room for when the description gives a number of characters.
std::string SampleText(int characters) {
    // A negative count would turn into a huge size_t, so it is raised to 0 first.
    return std::string(std::max(characters, 0), '0');
}

// Without the prefix style an ampersand would be measured as an underline mark and not as a
// character.
int TextWidth(std::string_view text) {
    return host::PreferredControlSize("static", host::SS_NOPREFIX, text).x;
}

int LineHeight() {
    return host::PreferredControlSize("static", 0, "0").y;
}

// The flag for right wins. When both are given, center is not taken and stays in the line as an
// unknown word.
uint32_t TakeTextStyle(ItemLine& line) {
    if (line.TakeFlag("right")) return host::SS_NOPREFIX | host::SS_RIGHT;
    return host::SS_NOPREFIX | (line.TakeFlag("center") ? host::SS_CENTER : host::SS_LEFT);
}

// A child line has no kind, so taking starts at word 0 and the first text is the entry itself. A
// text of "-" makes a separator.
std::vector<PopupItem> ItemsOfChildren(const ResourceNode& node) {
    std::vector<PopupItem> items;
    for (const ResourceNode& child : node.children) {
        ItemLine line(child, 0);
        std::string text = line.TakeText();
        // Has to be worked out before the text is moved into the item.
        const bool separator = text == "-";
        items.push_back(
            {std::move(text), line.TakeInteger("command", 0), !line.TakeFlag("disabled"), separator});
        line.RejectWhatIsLeft();
    }
    return items;
}

// Words have fixed places in a menu resource: word 1 is the number of an entry and word 2 its
// text, which goes through PlainMenuText before it is shown or measured.
std::vector<PopupItem> ItemsOfMenu(int menuId) {
    std::vector<PopupItem> items;
    for (const ResourceNode& entry : GetResource("menu", menuId).children) {
        if (entry.Word(0) == "separator")
            items.push_back({.text = "-", .separator = true});
        else
            items.push_back({PlainMenuText(entry.Word(2)), entry.Integer(1)});
    }
    return items;
}

// The end margin is added at both ends, so a length of 201 gives a view of 201 plus two margins
// along the track. A vertical track has that as its height, any other as its width.
Point TrackSize(int length, bool vertical, bool hasLine) {
    const int along = length + 2 * TSliderSet::kEndMargin;
    const int across = hasLine ? TSliderSet::kThickness : TSliderSet::kBareThickness;
    return vertical ? Point{along, across} : Point{across, along};
}

// A size in the line is final and gets no margin. Otherwise the icon decides: one of 32 by 32 with
// a margin of 4 gives 40 by 40. With neither id nor size there is nothing to measure, and the line
// is rejected.
Point PictureSize(ItemLine& line, TPicture& picture, int margin) {
    const int id = line.TakeInteger("id", 0);
    picture.SetPicture(id);
    if (const std::optional<Point> size = line.TakeSize()) return *size;
    if (id == 0) line.Node().Reject("a picture needs an id or a size");
    return GetIconSize(PicturePath(id)) + Point{2 * margin, 2 * margin};
}

}  // namespace

// With lines=N the text wraps at the width of chars, and the box is as high as N lines or the
// wrapped text, whichever is more. Without it the text stays on one line, and chars only widens
// the box.
LayoutBox DescriptionReader::ReadText(ItemLine& line) {
    LayoutBox box;
    Plan<TStaticText>(box, line);
    const std::string text = line.TakeText();
    const int width = TextWidth(SampleText(line.TakeInteger("chars", 0)));
    const int lines = line.TakeInteger("lines", 0);
    // Plan has to come first, because Bind works on the item that Plan gave the box.
    Bind(box, {"static", TakeTextStyle(line) | (lines ? uint32_t{host::SS_WORDWRAP} : 0), text}, text);
    if (lines)
        box.size = {std::max(lines * LineHeight(), host::WrappedLabelHeight(text, width)), width};
    else
        box.size = {std::max(box.size.v, LineHeight()), std::max(box.size.h, width)};
    return box;
}

// The control starts without text, so its width comes from chars alone. The texts of the line are
// left for Labelled, which makes them label and unit.
template <class T>
LayoutBox DescriptionReader::ReadReadout(ItemLine& line) {
    LayoutBox box;
    Plan<T>(box, line);
    Bind(box, {"static", TakeTextStyle(line)}, SampleText(line.TakeInteger("chars", 8)));
    return Labelled(line, std::move(box));
}

LayoutBox DescriptionReader::ReadValue(ItemLine& line) {
    return ReadReadout<TStaticText>(line);
}

LayoutBox DescriptionReader::ReadSize(ItemLine& line) {
    return ReadReadout<TSizeText>(line);
}

LayoutBox DescriptionReader::ReadButton(ItemLine& line) {
    LayoutBox box;
    TButton& button = Plan<TButton>(box, line);
    if (line.TakeFlag("dismiss")) button.noticeNumber = kNoticeEndModal;
    const std::string text = line.TakeText();
    const std::string sample = SampleText(line.TakeInteger("chars", 0));
    // The box is sized for the wider of the caption and the chars sample, which leaves room for a
    // longer caption set later.
    Bind(box, {"button", host::BS_PUSHBUTTON | kTabStop, text},
         TextWidth(sample) > TextWidth(text) ? sample : text);
    if (!blueprint.isPalette) box.size.h = std::max(box.size.h, kLeastButtonWidth);
    return box;
}

LayoutBox DescriptionReader::ReadCheck(ItemLine& line) {
    LayoutBox box;
    Plan<TCheckBox>(box, line);
    const std::string text = line.TakeText();
    Bind(box, {"button", host::BS_AUTOCHECKBOX | kTabStop, text}, text);
    // Replaces the height that Bind found but keeps its width: a line height of 16 gives a box 19
    // high.
    box.size.v = LineHeight() + kMarkPadding;
    return box;
}

LayoutBox DescriptionReader::ReadRadio(ItemLine& line) {
    LayoutBox box;
    Plan<TRadio>(box, line);
    const std::string text = line.TakeText();
    const std::string sample = SampleText(line.TakeInteger("chars", 0));
    Bind(box, {"button", host::BS_RADIOBUTTON | kTabStop, text},
         TextWidth(sample) > TextWidth(text) ? sample : text);
    box.size.v = LineHeight() + kMarkPadding;
    return box;
}

// The box gets the width of the widest entry, but no less than the given number of characters. The
// entries move into the finish step, which fills the popup; it refers to the popup itself, so the
// view must still exist when that step runs.
void DescriptionReader::PlanPopup(TPopup& popup, std::vector<PopupItem> entries, int characters,
                                  LayoutBox& box) {
    std::string widest = SampleText(characters);
    for (const PopupItem& entry : entries)
        if (TextWidth(entry.text) > TextWidth(widest)) widest = entry.text;
    Bind(box, {"combobox", host::CBS_DROPDOWNLIST | kTabStop}, widest);
    ItemOf(box).finish = [&popup, entries = std::move(entries)] { popup.SetItems(entries); };
}

LayoutBox DescriptionReader::ReadPopup(ItemLine& line) {
    LayoutBox box;
    TPopup& popup = Plan<TPopup>(box, line);
    // A menu number takes precedence, and the children of the line are then not read.
    const int menuId = line.TakeInteger("menu", 0);
    std::vector<PopupItem> entries = menuId ? ItemsOfMenu(menuId) : ItemsOfChildren(line.Node());
    // With no entries there is nothing to measure, so room for 16 characters is the default. This
    // must be read before the entries are moved away.
    const int characters = line.TakeInteger("chars", entries.empty() ? 16 : 0);
    PlanPopup(popup, std::move(entries), characters, box);
    return Labelled(line, std::move(box));
}

LayoutBox DescriptionReader::ReadEdit(ItemLine& line) {
    LayoutBox box;
    TEditText& edit = Plan<TEditText>(box, line);
    const int lines = line.TakeInteger("lines", 1);
    Bind(box, {"edit", kTabStop}, SampleText(line.TakeInteger("chars", 24)));
    // The limit is taken from the line here, when the step is made, and not when it runs.
    // Otherwise the word would still be in the line when the leftovers are checked.
    ItemOf(box).finish = [&edit, limit = line.TakeInteger("limit", 255)] { edit.SetMaxLength(limit); };
    if (lines <= 1) return Labelled(line, std::move(box));

    // Bind measured a single-line field, frame included. The extra height is added to that: with a
    // field of 22, a line height of 16 and lines=3 the box becomes 22 + 48 - 8 = 62 high.
    const int firstLine = box.size.v;
    ItemOf(box).control.style |= host::ES_MULTILINE | host::ES_WANTRETURN;
    box.size.v += lines * LineHeight() - LineHeight() / 2;
    LayoutBox row = Labelled(line, std::move(box));
    // Only a labelled row has its label as first child. The label is put at the top with the
    // height of a single-line field, so that it stands beside the first line of text and not
    // halfway down.
    if (row.kind == LayoutBox::labelled) {
        row.children[0].align = LayoutBox::start;
        row.children[0].size.v = firstLine;
    }
    return row;
}

// The flag for optional is taken before the range is looked at, so the word is accepted without a
// range too. Only a range changes the decimals, the limits and whether a value is required;
// otherwise the field keeps what it had.
void DescriptionReader::PlanNumber(ItemLine& line, TFixedPoint& field, LayoutBox& box) {
    const bool optional = line.TakeFlag("optional");
    if (const std::optional<ScaledRange> range = line.TakeRange()) {
        field.SetDecimals(range->decimals);
        field.SetLimits(range->minimum, range->maximum);
        field.SetRequired(!optional);
    }
    field.SetShowPlus(line.TakeFlag("plus"));
    field.SetTrimZeros(line.TakeFlag("trim"));
    Bind(box, {"edit", kTabStop | host::ES_NUMBER}, SampleText(line.TakeInteger("chars", 6)));
}

LayoutBox DescriptionReader::ReadNumber(ItemLine& line) {
    LayoutBox box;
    PlanNumber(line, Plan<TFixedPoint>(box, line), box);
    return Labelled(line, std::move(box));
}

// Plans the number field and the unit popup that belong to a cluster already planned by the
// caller. The returned row carries the cluster's item, so the row's frame stands for the cluster,
// while the two children keep items of their own. Of clusterBox nothing but the item is used.
LayoutBox DescriptionReader::PlanUnits(ItemLine& line, TUnitsCluster& cluster, const LayoutBox& clusterBox) {
    LayoutBox field;
    Plan<TFixedPoint>(field, line.TakeKeyOption("field", "fixp"_cc)).SetRequired(!line.TakeFlag("optional"));
    Bind(field, {"edit", kTabStop | host::ES_NUMBER}, SampleText(line.TakeInteger("chars", 8)));

    std::vector<PopupItem> units = ItemsOfChildren(line.Node());
    // Child lines replace the cluster's own units; they are not added to them.
    if (units.empty())
        for (const std::string& name : cluster.UnitNames()) units.push_back({name});
    LayoutBox popup;
    PlanPopup(Plan<TPopup>(popup), std::move(units), 9, popup);

    LayoutBox row = Labelled(line.TakeText(), {std::move(field), std::move(popup)});
    row.item = clusterBox.item;
    return row;
}

LayoutBox DescriptionReader::ReadLength(ItemLine& line) {
    LayoutBox box;
    TImageSizeUnit& cluster = Plan<TImageSizeUnit>(box, line);
    // The flags must be set before PlanUnits, which asks the cluster for its unit names.
    cluster.hasPercent = line.TakeFlag("percent");
    cluster.hasPixels = line.TakeFlag("pixels");
    cluster.hasColumns = line.TakeFlag("columns");
    return PlanUnits(line, cluster, box);
}

LayoutBox DescriptionReader::ReadResolution(ItemLine& line) {
    LayoutBox box;
    return PlanUnits(line, Plan<TImageResUnit>(box, line), box);
}

LayoutBox DescriptionReader::ReadFrequency(ItemLine& line) {
    LayoutBox box;
    return PlanUnits(line, Plan<TScreenFreqUnit>(box, line), box);
}

LayoutBox DescriptionReader::ReadUnits(ItemLine& line) {
    LayoutBox box;
    return PlanUnits(line, Plan<TUnitsCluster>(box, line), box);
}

// There is no host control to measure, so the size comes from TrackSize. The flags are taken first
// because it depends on two of them.
LayoutBox DescriptionReader::ReadSlider(ItemLine& line) {
    LayoutBox box;
    TSliderSet& track = Plan<TSliderSet>(box, line);
    track.vertical = line.TakeFlag("vertical");
    track.flipped = line.TakeFlag("flip");
    track.hasLine = !line.TakeFlag("bare");
    track.takesKeys = line.TakeFlag("keys");
    box.size = TrackSize(line.TakeInteger("length", kUsualTrackLength), track.vertical, track.hasLine);
    return Labelled(line, std::move(box));
}

// The column box holds the item of the cluster's view, and the field and the track are planned as
// views of their own. Their keys can be changed with field= and track=, for a line whose usual
// keys would clash with another's.
LayoutBox DescriptionReader::ReadEditSlider(ItemLine& line) {
    LayoutBox cluster{.kind = LayoutBox::column, .gap = 3};
    Plan<TEditSlider>(cluster, line);
    LayoutBox field;
    TFixedPoint& number = Plan<TFixedPoint>(field, line.TakeKeyOption("field", "fixp"_cc));
    // Must precede PlanNumber, so that a range in the line replaces these limits.
    number.SetLimits(0, 100);  // a track needs a scale even before the code gives it one
    PlanNumber(line, number, field);
    LayoutBox track{.size = TrackSize(line.TakeInteger("length", kUsualTrackLength), false, true)};
    Plan<TSliderSet>(track, line.TakeKeyOption("track", "sldr"_cc));

    // Texts come in the order written: the first is the label, the second the unit.
    const std::string label = line.TakeText();
    const std::string unit = line.TakeText();
    // Inline puts label, track, field and unit in one row. Otherwise the track goes below the row
    // of the field.
    if (line.TakeFlag("inline"))
        cluster.children = {Labelled(label, {std::move(track), std::move(field)}, unit)};
    else
        cluster.children = {Labelled(label, {std::move(field)}, unit), std::move(track)};
    return cluster;
}

LayoutBox DescriptionReader::ReadRamp(ItemLine& line) {
    LayoutBox box{.size = line.TakeSize().value_or(kUsualRampSize)};
    // A class named in the line must derive from TColorRamp; without a name a TBandRamp is made.
    Plan<TColorRamp, TBandRamp>(box, line).framed = !line.TakeFlag("bare");
    return Labelled(line, std::move(box));
}

LayoutBox DescriptionReader::ReadPatch(ItemLine& line) {
    LayoutBox box{.size = line.TakeSize().value_or(kUsualPatchSize)};
    TColorPatch& patch = Plan<TColorPatch>(box, line);
    // Without the option the view keeps the prompt it was made with.
    patch.prompt = line.TakeInteger("prompt", patch.prompt);
    return Labelled(line, std::move(box));
}

LayoutBox DescriptionReader::ReadDial(ItemLine& line) {
    LayoutBox box{.size = kDialSize};
    Plan<TAngleDial>(box, line);
    return Labelled(line, std::move(box));
}

LayoutBox DescriptionReader::ReadPicture(ItemLine& line) {
    LayoutBox box;
    box.size = PictureSize(line, Plan<TPicture>(box, line), 0);
    return box;
}

LayoutBox DescriptionReader::ReadPictureButton(ItemLine& line) {
    LayoutBox box;
    TPictureButton& button = Plan<TPictureButton>(box, line);
    button.radio = line.TakeFlag("radio");
    box.size = PictureSize(line, button, kPictureButtonMargin);
    return box;
}

}  // namespace kv
