/*
 * Runs the dialog of one channel calculation: it sets up as many as four operand selectors, shows
 * the parameters, and after OK writes both back to the caller. A selector reduces its image popup
 * and channel popup to a document and a channel code. Each choice goes up as a popup notice to the
 * dialog, which copies the pair into its operands. On OK the dialog compares the operands, and
 * either refuses them with an alert or settles the code of a new destination. Selectors are set up
 * sources first, because a later one reads the codes of those before it to choose its default.
 */
#include "adjust/calculate/CalculateDialogs.h"

#include <optional>
#include "dialogs/Dialogs.h"
#include "document/ImageView.h"
#include "framework/utilities/Texts.h"

#include "platform/base/Alerts.h"
#include "platform/base/Commands.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Menus.h"
#include "resources/adjust.h"

namespace kv {
namespace {

constexpr int kViewAdd = kViewCalculateAdd;
constexpr int kViewBlend = kViewCalculateBlend;
constexpr int kViewComposite = kViewCalculateComposite;
constexpr int kViewConstant = kViewCalculateConstant;
constexpr int kViewSimple = kViewCalculateSimple;
constexpr int kViewDuplicate = kViewCalculateDuplicate;

// One operand: an image, and one of its channels, its composite or its selection. The destination may also
// be a new channel or a new image.
class TChannelSelector : public TCluster {
public:
    struct Options {
        int defaultIndex = 0;  // counting past the view's own image
        bool allowNew = false;
        bool preferMask = false;
        bool preferComposite = false;
    };

    // Fills both popups and makes the default choice. The pointers in before are not owned: they
    // must be selectors that are already initialised and live as long as this one.
    void InitChannelSelector(TImageView& view, const TList<TImageDocument>& list, Options chosen,
                             std::vector<TChannelSelector*> before) {
        imageView = &view;
        candidates = list;
        options = chosen;
        siblings = std::move(before);
        FindPopups();
        std::vector<PopupItem> items;
        // Popup items count from 1, so candidate i is item i + 1. If the view's image is not a
        // candidate, own stays at 1.
        int own = 1;
        for (int index = 0; index < std::ssize(candidates); ++index) {
            items.push_back({StripPathDirectory(candidates[index]->GetTitle())});
            if (candidates[index] == &view.Document()) own = index + 1;
        }
        int item = own;
        // Counts through the other images, stepping over the view's own. With three candidates and
        // own = 2, index 1 gives item 1 and index 2 gives item 3. With two candidates, index 2
        // would give item 3, which does not exist, so item 1 is taken.
        if (options.defaultIndex >= 1) {
            item = options.defaultIndex + (options.defaultIndex >= own ? 1 : 0);
            if (item > std::ssize(candidates)) item = 1;
        }
        // The entry for a new image comes after the candidates and becomes the default. Its number
        // exceeds the count of candidates, which is how it is told from an image.
        if (options.allowNew) items.push_back({GetIndexedString(kStrNewEntry)}), item = int(items.size());
        documentPopup->SetItems(std::move(items));
        documentPopup->SetCurrentItem(item);
        // Null stands for a new image, and also results if there are no candidates at all.
        document = item <= std::ssize(candidates) ? candidates[item - 1] : nullptr;
        BuildChannelPopup();
    }

    // An image that is not among the candidates leaves the selector as it was.
    void SelectDocument(TImageDocument* chosen) {
        for (int index = 0; index < std::ssize(candidates); ++index) {
            if (candidates[index] != chosen) continue;
            documentPopup->SetCurrentItem(index + 1);
            document = chosen;
            BuildChannelPopup();
        }
    }

    // Turns a channel code into a popup item. In an RGB image the composite is item 1 and channel
    // 0 is item 2, so code 2 gives item 4. A code past the last channel means a new one, if that
    // is offered. A negative code means the selection or the composite; where that entry is
    // missing, the first channel is taken.
    void SelectChannel(int wanted) {
        int item = channel0Item + std::max(wanted, 0);
        if (document && wanted >= document->ChannelCount() && newItem) item = newItem;
        if (wanted == kChannelSelection && selectionItem) item = selectionItem;
        if (wanted < 0 && wanted != kChannelSelection && compositeItem) item = compositeItem;
        if (item >= 1 && item <= channelPopup->CountItems()) channelPopup->SetCurrentItem(item);
        // The code is read back from the popup, so it describes what is really selected even if
        // the wanted item did not exist.
        ReadChannel();
    }

    TImageDocument* Document() const { return document; }
    int Code() const { return code; }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticePopup && source == documentPopup) {
            const int item = documentPopup->GetCurrentItem();
            TImageDocument* chosen = item <= std::ssize(candidates) ? candidates[item - 1] : nullptr;
            // The channel popup is rebuilt only for a different image; choosing the same one again
            // keeps the channel that was picked.
            if (chosen != document) {
                document = chosen;
                BuildChannelPopup();
            }
            // The notice goes on with this selector as its source in place of the inner popup,
            // because TCalculateDialog recognises a role by its selector.
            return TCluster::RespondToNotice(kNoticePopup, this, event);
        }
        if (notice == kNoticePopup && source == channelPopup) {
            ReadChannel();
            return TCluster::RespondToNotice(kNoticePopup, this, event);
        }
        TCluster::RespondToNotice(notice, source, event);
    }

private:
    // The image's popup has the lower key: 'pop1' before 'pop2'.
    void FindPopups() {
        std::vector<TPopup*> found;
        // The lambda receives itself as an argument so that it can recurse; the popups may lie at
        // any depth below this cluster.
        const auto collect = [&](const auto& self, TView& view) -> void {
            for (TView* subview : view.Subviews()) {
                if (!subview) continue;
                if (auto* popup = dynamic_cast<TPopup*>(subview)) found.push_back(popup);
                self(self, *subview);
            }
        };
        collect(collect, *this);
        // Both popups are needed: without this check the two lookups below could read past the end
        // of found.
        if (found.size() < 2) RaiseMissingItem("popp"_cc);
        // Sorting by identifier makes the result independent of the order in which the views are
        // nested.
        std::ranges::sort(found, {}, [](const TPopup* popup) { return popup->identifier; });
        documentPopup = found[0];
        channelPopup = found[1];
    }

    // Rebuilds the entries in a fixed order: composite, channels, new channel, selection. An RGB
    // source with three channels and a selection gets the composite at 1, channels at 2 to 4 and
    // the selection at 5. The positions are kept for ReadChannel and SelectChannel, with 0 for an
    // entry that is absent.
    void BuildChannelPopup() {
        std::vector<PopupItem> items;
        compositeItem = newItem = selectionItem = 0;
        int chosen = 0;
        // A new image has no mode yet. Grayscale stands in for it, so no composite is offered.
        const ImageMode mode = document ? document->Mode() : kModeGrayscale;
        const int composite = CompositeChannelCode(mode);
        if (document && (mode == kModeRGB || mode == kModeCMYK || mode == kModeLab)) {
            items.push_back({document->GetChannelName(composite)});
            compositeItem = 1;
            // If an earlier selector holds the composite of this mode, this one starts with it
            // too, as a composite must go to a destination of the same kind.
            const bool siblingHolds = std::ranges::any_of(
                siblings, [&](TChannelSelector* other) { return other->Code() == composite; });
            if (options.preferComposite || siblingHolds) chosen = compositeItem;
        }
        channel0Item = int(items.size()) + 1;
        const int channels = document ? document->ChannelCount() : 0;
        for (int channel = 0; channel < channels; ++channel)
            items.push_back({document->GetChannelName(channel)});
        // An image that already has kMaxChannels can't take another. For a new image there are 0
        // channels, and this becomes the only entry.
        if (options.allowNew && channels < kMaxChannels) {
            items.push_back({GetIndexedString(kStrNewEntry)});
            newItem = int(items.size());
            if (!chosen) chosen = newItem;
        }
        // A source can use the selection only if there is one, while a destination may also create
        // it. A new image offers none.
        if (document && (options.allowNew || document->HasSelection())) {
            items.push_back({GetIndexedString(kStrSelectionEntry)});
            selectionItem = int(items.size());
            // This replaces a choice made above, so a selection wins over the composite where a
            // mask is preferred.
            if (options.preferMask) chosen = selectionItem;
        }
        if (!chosen && channels > 0) {
            int channel = 0;
            // With no selection to serve as mask, the last channel is the next best guess.
            if (options.preferMask) {
                channel = channels - 1;
            } else if (document == &imageView->Document()) {
                // Finds the lowest visible channel: visible channels 1 and 2 give 1. The extra bit
                // 31 bounds the result when none is visible; 31 is then beyond the channels and
                // becomes 0.
                channel = std::max(0, std::countr_zero(imageView->VisibleChannels() | (ChannelSet{1} << 31)));
                if (channel >= channels) channel = 0;
            }
            chosen = channel0Item + channel;
        }
        channelPopup->SetItems(std::move(items));
        if (chosen) channelPopup->SetCurrentItem(chosen);
        ReadChannel();
    }

    // Turns the current item back into a code. Each position is also tested for 0, so that an
    // absent entry never matches. A new channel gets the number after the last: 3 in an image with
    // three channels, and 0 in a new image.
    void ReadChannel() {
        const int item = channelPopup->GetCurrentItem();
        if (item == compositeItem && compositeItem) {
            code = CompositeChannelCode(document->Mode());
        } else if (item == newItem && newItem) {
            code = document ? document->ChannelCount() : 0;
        } else if (item == selectionItem && selectionItem) {
            code = kChannelSelection;
        } else {
            code = item - channel0Item;
        }
    }

    Ref<TImageView> imageView;
    TList<TImageDocument> candidates;
    Options options;
    std::vector<TChannelSelector*> siblings;
    TPopup* documentPopup = nullptr;
    TPopup* channelPopup = nullptr;
    TImageDocument* document = nullptr;
    int code = kChannelNone;
    // Positions in the channel popup, counted from 1. They are valid only for the entries built
    // last.
    int channel0Item = 1, compositeItem = 0, newItem = 0, selectionItem = 0;
};

// Keeps operands in step with its selectors, both indexed by role: three sources and then the
// destination.
class TCalculateDialog : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        // A view need not hold all four selectors. A role it lacks stays null and is skipped
        // everywhere below.
        for (int role = 0; role < 4; ++role)
            selectors[role] = FindItem<TChannelSelector>(
                *this, std::array{"src1"_cc, "src2"_cc, "src3"_cc, "dst "_cc}[role]);
    }

    // The sources first, each knowing those before it.
    void SetUpSelectors(TImageView& view, const TList<TImageDocument>& candidates, int command) {
        const bool composite = view.IsCompositeTarget();
        const bool isComposite = command == kCmdCalculateComposite;
        std::vector<TChannelSelector*> before;
        // Indexed by role. The first source starts on the view's own image, the next two on the
        // images after it, and the destination on a new image. Only the Composite command prefers
        // a mask, for its second source.
        const TChannelSelector::Options options[] = {
            {.preferComposite = composite},
            {.defaultIndex = 1, .preferMask = isComposite},
            {.defaultIndex = 2, .preferComposite = composite},
            {.allowNew = true},
        };
        for (int role = 0; role < 4; ++role) {
            if (!selectors[role]) continue;
            std::vector<TChannelSelector*> siblings = role == 3 ? std::vector<TChannelSelector*>{} : before;
            if (role == 3)
                for (TChannelSelector* source : selectors)
                    if (source && source != selectors[3]) siblings.push_back(source);
            // Initialising a selector reads the codes of its siblings, so a source joins the list
            // only after it has been set up.
            selectors[role]->InitChannelSelector(view, candidates, options[role], siblings);
            before.push_back(selectors[role]);
        }
    }

    void ApplyOperands(const CalculationOperands& given) {
        for (int role = 0; role < 4; ++role) {
            if (!selectors[role]) continue;
            // A role without a remembered image keeps the default that SetUpSelectors gave it.
            if (TImageDocument* document = given[role].document.get()) {
                selectors[role]->SelectDocument(document);
                selectors[role]->SelectChannel(given[role].code);
            }
            // This runs for every selector present, so operands is filled even if the user never
            // touches a popup.
            RespondToNotice(kNoticePopup, selectors[role], nullptr);
        }
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        for (int role = 0; role < 4; ++role) {
            if (notice == kNoticePopup && source && source == selectors[role])
                operands[role] = {selectors[role]->Document(), selectors[role]->Code()};
        }
        TKVDialog::RespondToNotice(notice, source, event);
    }

    // The operands are checked before the fields. Returning the dialog itself marks a refusal that
    // belongs to no single entry, and ReportInvalidEntry recognises it by that. The refusal is
    // worked out anew each time, so an old one does not linger.
    TView* FindInvalidEntry() override {
        refusal = CheckCalculationOperands();
        return refusal ? this : TKVDialog::FindInvalidEntry();
    }

    void ReportInvalidEntry(TView& entry) override {
        if (refusal && &entry == this) {
            RunAlert(*refusal);
        } else {
            TKVDialog::ReportInvalidEntry(entry);
        }
    }

    CalculationOperands operands;

private:
    // The alert that refuses the operands, if one does. A new image takes the sources' composite.
    std::optional<AlertId> CheckCalculationOperands() {
        const auto any = [&](int code) {
            return std::ranges::any_of(std::span(operands.operands).first(3),
                                       [&](const CalculationOperand& source) { return source.code == code; });
        };
        const bool rgb = any(kChannelRGB), cmyk = any(kChannelCMYK), lab = any(kChannelLab);
        // A reference, because the check also writes: the code it settles for a new image is what
        // the caller receives.
        CalculationOperand& destination = operands[CalculationOperands::kDestination];
        // Its one channel, until the sources give it a composite below: an OK that was refused may have left
        // one here.
        if (!destination.document) destination.code = 0;
        // Composites that can't be combined are refused first, so that the user reads of the clash
        // itself and not of a destination that fails to fit.
        if ((rgb && cmyk) || (destination.code == kChannelRGB && cmyk) ||
            (destination.code == kChannelCMYK && rgb))
            return kAlertRGBWithCMYK;
        if ((lab && cmyk) || (destination.code == kChannelCMYK && lab) ||
            (destination.code == kChannelLab && cmyk))
            return kAlertLabWithCMYK;
        // A new image has no composite of its own to choose, so it takes the kind of its sources.
        // If these are all single channels, its code stays 0.
        if (!destination.document && destination.code != kChannelSelection) {
            if (rgb)
                destination.code = kChannelRGB;
            else if (cmyk)
                destination.code = kChannelCMYK;
            else if (lab)
                destination.code = kChannelLab;
        }
        // From here the destination must be a composite exactly when a source is one of the same
        // mode. An RGB source into a single channel is refused, and so is an RGB destination fed
        // by single channels alone. RGB with Lab into a new image gets the RGB code, passes this
        // line and is refused by the Lab test.
        if ((destination.code == kChannelRGB) != rgb) return rgb ? kAlertRGBNeedsRGB : kAlertOnlyRGBToRGB;
        if ((destination.code == kChannelCMYK) != cmyk)
            return cmyk ? kAlertCMYKNeedsCMYK : kAlertOnlyCMYKToCMYK;
        if ((destination.code == kChannelLab) != lab) return lab ? kAlertLabNeedsLab : kAlertOnlyLabToLab;
        return std::nullopt;
    }

    std::array<TChannelSelector*, 4> selectors{};
    std::optional<AlertId> refusal;
};

// Commands can share a view: Add and Subtract have one, and those not named here use the simple
// one.
int ViewOfCommand(int command) {
    switch (command) {
        case kCmdCalculateAdd:
        case kCmdCalculateSubtract: return kViewAdd;
        case kCmdCalculateBlend: return kViewBlend;
        case kCmdCalculateComposite: return kViewComposite;
        case kCmdCalculateConstant: return kViewConstant;
        case kCmdCalculateDuplicate: return kViewDuplicate;
        default: return kViewSimple;
    }
}

// They keep the dialogs' places, and must exist before the preferences are read.
struct CalculatePosers {
    CKVDialogPoser add{"ofcL"_cc}, blend{"blcL"_cc}, composite{"cpcL"_cc}, constant{"conL"_cc},
        simple{"binL"_cc}, duplicate{"dupL"_cc};
};

// The static is built by the first call, which RegisterCalculateDialogs makes early for that
// purpose.
CalculatePosers& Posers() {
    static CalculatePosers posers;
    return posers;
}

// Its default has to match that of ViewOfCommand, so that the simple view gets its own place.
CKVDialogPoser& PoserOfView(int viewId) {
    switch (viewId) {
        case kViewAdd: return Posers().add;
        case kViewBlend: return Posers().blend;
        case kViewComposite: return Posers().composite;
        case kViewConstant: return Posers().constant;
        case kViewDuplicate: return Posers().duplicate;
        default: return Posers().simple;
    }
}

}  // namespace

// Only the sizes of the bounds are compared, not their positions. The view's own image has to pass
// the same tests, so it can be missing from the result.
TList<TImageDocument> CalculationCandidates(const TImageView& view) {
    TList<TImageDocument> candidates;
    const VRect bounds = view.Document().GetImageBounds();
    for (TImageDocument* document : OpenImageDocuments())
        if (document->GetImageBounds().Size() == bounds.Size() && document->Depth() == 8 &&
            document->Mode() != kModeIndexed)
            candidates.push_back(document);
    return candidates;
}

// Both references are input and output: they fill the dialog, and are overwritten only after OK.
void RunCalculateDialog(int command, TImageView& view, CalculationOperands& operands,
                        CalculationParameters& parameters) {
    const int viewId = ViewOfCommand(command);
    const ScopedDialog<TCalculateDialog> dialog(viewId);
    // The candidates must be in the popups before ApplyOperands, which can select only what is
    // listed.
    dialog->SetUpSelectors(view, CalculationCandidates(view), command);
    dialog->ApplyOperands(operands);
    // These views serve several commands, so the title and the help topic come from the command.
    if (viewId == kViewSimple || viewId == kViewAdd) {
        dialog->SetTitle(StripTrailingEllipsis(PlainMenuText(GetCommandItemText(command))));
        dialog->helpTopic = HelpContextForCalculation(command);
    }
    const auto field = [&](FourCC key) -> TFixedPoint& { return dialog.Item<TFixedPoint>(key); };
    switch (viewId) {
        case kViewConstant: field("cons"_cc).SetValue(parameters.level); break;
        case kViewBlend: field("pct "_cc).SetValue(parameters.percent); break;
        case kViewAdd:
            field("scal"_cc).SetValue(parameters.scale);
            field("offs"_cc).SetValue(parameters.offset);
            break;
        case kViewDuplicate: dialog.Item<TCheckBox>("invr"_cc).SetChecked(parameters.invert); break;
        default: break;
    }
    // Cancel leaves here by way of a failure, so nothing below runs and the caller's values stay
    // as they were.
    PoseDialogOrFail(*dialog, PoserOfView(viewId));
    // The whole set is replaced. A role without a selector comes back as the dialog's default
    // operand, not as it was passed in.
    operands = dialog->operands;
    // Mirrors the switch above, with the same keys. A parameter added to one needs its counterpart
    // in the other, or it would be shown and not kept.
    switch (viewId) {
        case kViewConstant: parameters.level = field("cons"_cc).GetValue(); break;
        case kViewBlend: parameters.percent = field("pct "_cc).GetValue(); break;
        case kViewAdd:
            parameters.scale = field("scal"_cc).GetValue();
            parameters.offset = field("offs"_cc).GetValue();
            break;
        case kViewDuplicate: parameters.invert = dialog.Item<TCheckBox>("invr"_cc).IsChecked(); break;
        default: break;
    }
}

void RegisterCalculateDialogs() {
    // Called only to have the posers built now; the result is not needed.
    Posers();
    RegisterViewClass<TChannelSelector>("TChannelSelector");
    RegisterViewClass<TCalculateDialog>("TCalculateDialog");
}

}  // namespace kv
