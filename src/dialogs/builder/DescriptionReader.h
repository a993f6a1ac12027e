#pragma once

#include "dialogs/Dialogs.h"
#include "dialogs/builder/Blueprint.h"

namespace kv {

// Each kind of line has a function that plans its views and answers their box.
class DescriptionReader {
public:
    explicit DescriptionReader(Fidelity fidelity) : fidelity(fidelity) {}

    Blueprint ReadWindow(const ResourceNode& description);

private:
    static constexpr int kGap = 8;
    static constexpr int kCloseGap = 6;  // between a label, its field and its unit

    LayoutBox ReadItem(const ResourceNode& node);
    void ReadChildren(const ResourceNode& parent, LayoutBox& box);

    // Arranging, in Arrangements.cpp
    LayoutBox ReadBody(const ResourceNode& description, int margin);
    LayoutBox ReadButtons(const ResourceNode* node);
    LayoutBox ReadContainer(ItemLine& line, LayoutBox::Kind kind);
    LayoutBox ReadColumn(ItemLine& line) { return ReadContainer(line, LayoutBox::column); }
    LayoutBox ReadStack(ItemLine& line) { return ReadContainer(line, LayoutBox::stack); }
    LayoutBox ReadRow(ItemLine& line);
    LayoutBox ReadGrid(ItemLine& line);
    LayoutBox ReadGroup(ItemLine& line);
    LayoutBox ReadRadios(ItemLine& line);
    LayoutBox ReadSpace(ItemLine& line);
    LayoutBox ReadLine(ItemLine& line);
    LayoutBox ReadView(ItemLine& line);
    LayoutBox ReadScroller(ItemLine& line);
    LayoutBox Framed(LayoutBox cluster, const std::string& title);

    // Items, in Items.cpp
    LayoutBox ReadText(ItemLine& line);
    template <class T>
    LayoutBox ReadReadout(ItemLine& line);
    LayoutBox ReadValue(ItemLine& line);
    LayoutBox ReadSize(ItemLine& line);
    LayoutBox ReadButton(ItemLine& line);
    LayoutBox ReadCheck(ItemLine& line);
    LayoutBox ReadRadio(ItemLine& line);
    LayoutBox ReadPopup(ItemLine& line);
    LayoutBox ReadEdit(ItemLine& line);
    LayoutBox ReadNumber(ItemLine& line);
    LayoutBox ReadLength(ItemLine& line);
    LayoutBox ReadResolution(ItemLine& line);
    LayoutBox ReadFrequency(ItemLine& line);
    LayoutBox ReadUnits(ItemLine& line);
    LayoutBox ReadSlider(ItemLine& line);
    LayoutBox ReadEditSlider(ItemLine& line);
    LayoutBox ReadRamp(ItemLine& line);
    LayoutBox ReadPatch(ItemLine& line);
    LayoutBox ReadDial(ItemLine& line);
    LayoutBox ReadPicture(ItemLine& line);
    LayoutBox ReadPictureButton(ItemLine& line);
    void PlanNumber(ItemLine& line, TFixedPoint& field, LayoutBox& box);
    void PlanPopup(TPopup& popup, std::vector<PopupItem> entries, int characters, LayoutBox& box);
    LayoutBox PlanUnits(ItemLine& line, TUnitsCluster& cluster, const LayoutBox& clusterBox);

    // Shared

    // Plans a view that the description does not mention by itself.
    template <class T>
    T& Plan(LayoutBox& box, FourCC key = 0) {
        return static_cast<T&>(Adopt(New<T>(), key, box));
    }
    // Plans the view of a line, with the line's key, class and state. The class must derive from T.
    template <class T, class Usual = T>
    T& Plan(LayoutBox& box, ItemLine& line) {
        return static_cast<T&>(AdoptForLine(Create<T, Usual>(line), line, box));
    }
    template <class T, class Usual = T>
    Owned<T> Create(ItemLine& line) {
        Owned<TView> named = CreateNamedClass(line);
        if (!named) return New<Usual>();
        if (!dynamic_cast<T*>(named.get())) line.Node().Reject("the class is not of this item's kind");
        return OwnedCast<T>(std::move(named));
    }
    Owned<TView> CreateNamedClass(ItemLine& line);
    TView& Adopt(Owned<TView> view, FourCC key, LayoutBox& box);
    TView& AdoptForLine(Owned<TView> view, ItemLine& line, LayoutBox& box);
    // Gives a planned view its control, and the box the size at which that shows the sample text.
    void Bind(LayoutBox& box, HostControl control, std::string_view sample);
    PlannedItem& ItemOf(const LayoutBox& box) { return blueprint.items[box.item]; }

    LayoutBox Label(const std::string& text);
    // A row of the label, the boxes and the unit. Both texts become companions of the owner's view.
    LayoutBox Labelled(const std::string& label, std::vector<LayoutBox> boxes, const std::string& unit = {},
                       int owner = -1);
    // With the line's texts as label and unit.
    LayoutBox Labelled(ItemLine& line, LayoutBox box);

    Fidelity fidelity;
    Blueprint blueprint;
};

}  // namespace kv
