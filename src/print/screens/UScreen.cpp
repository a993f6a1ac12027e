// The default halftone screens, and the dialogs that edit a set of them.
#include "dialogs/Units.h"
#include "document/ImageDocument.h"
#include "engine/suites/PrintSuite.h"
#include "framework/core/Streams.h"
#include "platform/base/Alerts.h"
#include "platform/base/Resources.h"
#include "print/Screens.h"
#include "print/screens/HalftoneCluster.h"
#include "resources/print.h"

namespace kv {
namespace {

constexpr int kDuotoneInkList = 2150;  // starts with the four inks

constexpr FourCC kClusterKey = "half"_cc;
constexpr FourCC kAccurateKey = "accu"_cc;
constexpr FourCC kInkKey = "ink "_cc;

// The unit is stored beside the value, and the two go into the dialog's field and come back from
// it together.
struct PerLength {
    Fixed perInch = 0;
    ResolutionUnit unit = kPerInch;
};

struct AutoScreenValues {
    PerLength printer{2400 * kFixedOne};
    PerLength screen{133 * kFixedOne};
};

class CScreenModule : public CModule {
public:
    CScreenModule();

    // A null stream stands for no saved data, and the standard set is used in its place.
    void DeclareSettings(SettingsFields& fields) override {
        const DefaultScreenSets standard;
        fields.Part(
            [&](TReadStream* stream) {
                // The assignment runs after the read has returned, so a read that throws leaves
                // the old screens in place.
                ReadScreensTellingOfRefusals(
                    [&] { defaults.gray = stream ? ReadGrayScreenSet(*stream) : standard.gray; });
            },
            [&](TWriteStream& stream) { WriteGrayScreenSet(stream, defaults.gray); });
        // The lambdas below refer to the loop variable and to locals of this function, so Part has
        // to run them before it returns.
        for (InkScreenSet* set : {&defaults.color, &defaults.duotone}) {
            const InkScreenSet& standardSet = set == &defaults.color ? standard.color : standard.duotone;
            fields.Part(
                [&](TReadStream* stream) {
                    ReadScreensTellingOfRefusals(
                        [&] { *set = stream ? ReadScreenSet(*stream) : standardSet; });
                },
                [&](TWriteStream& stream) { WriteScreenSet(stream, *set); });
        }
        const AutoScreenValues standardValues;
        for (PerLength* value : {&autoValues.printer, &autoValues.screen}) {
            const PerLength& standardValue =
                value == &autoValues.printer ? standardValues.printer : standardValues.screen;
            fields.Long(value->perInch, kFixedOne, INT32_MAX, standardValue.perInch);
            fields.Choice(value->unit, {kPerInch, kPerCentimetre}, standardValue.unit, kPerInch);
        }
    }

    // DefaultScreens hands this out by reference. A Save with alt therefore changes it at once,
    // and cancelling the dialog afterwards does not bring the old set back.
    DefaultScreenSets defaults;
    AutoScreenValues autoValues;
    CKVDialogPoser spotPoser{"cspL"_cc};
    CKVDialogPoser bitmapPoser{"bmsL"_cc};
    CKVDialogPoser grayPoser{"hsmL"_cc};
    CKVDialogPoser autoPoser{"ahsL"_cc};
    CKVDialogPoser inksPoser{"hscL"_cc};
};

// The module is built on the first call, and its constructor registers the view classes.
// EditGrayScreens and its neighbours create their dialog before they call this, so UScreen must
// have run earlier.
CScreenModule& Module() {
    static CScreenModule module;
    return module;
}

// Files always hold four screens.
InkScreenSet ForAllInks(const GrayScreenSet& gray) {
    return {gray.usePrinterDefault, gray.accurate, {gray.screen, gray.screen, gray.screen, gray.screen}};
}

// Returns false and changes nothing unless the dialog ends with OK. The accepted values stay in
// the module, so the next dialog starts from them even if the screens dialog around it is
// cancelled.
bool AskAutoScreenValues(bool& accurate) {
    AutoScreenValues& values = Module().autoValues;
    const ScopedDialog<> dialog(kViewAutoScreens);
    // Each pair holds references, so the assignment in the last loop writes straight into the
    // module's values, although the array is const.
    const std::pair<PerLength&, TUnitsCluster&> fields[] = {
        {values.printer, dialog.Item<TUnitsCluster>("prnt"_cc)},
        {values.screen, dialog.Item<TUnitsCluster>("scrn"_cc)}};
    for (const auto& [value, field] : fields) {
        field.SetUnit(value.unit);
        field.SetFieldFixed(value.perInch);
    }
    dialog.Item<TCheckBox>(kAccurateKey).SetChecked(accurate);

    if (PoseDialog(*dialog, Module().autoPoser) != kOKKey) return false;

    for (const auto& [value, field] : fields)
        value = {field.GetFieldFixed(), ResolutionUnit(field.GetUnit())};
    accurate = dialog.Item<TCheckBox>(kAccurateKey).IsChecked();
    return true;
}

// Shows one screen and the two flags of its set.
class TScreenDialog : public TLSDDialog {
public:
    void CompleteSetup() override {
        TLSDDialog::CompleteSetup();
        EnableLoadSave(true);
        // These pointers are null until now, so Show and Shown must not be called before
        // CompleteSetup has run.
        cluster = &Item<THalftoneCluster>(*this, kClusterKey);
        accurate = &Item<TCheckBox>(*this, kAccurateKey);
        printerDefault = &Item<TCheckBox>(*this, "pdef"_cc);
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticeCheckBox && source == printerDefault)
            cluster->SetPrinterDefault(printerDefault->IsChecked());
        TLSDDialog::RespondToNotice(notice, source, event);
    }

protected:
    // The cluster is given the printer flag directly as well as in RespondToNotice, so box and
    // cluster agree whether or not SetChecked sends a notice.
    void Show(const GrayScreenSet& set) {
        accurate->SetChecked(set.accurate);
        printerDefault->SetChecked(set.usePrinterDefault);
        cluster->SetPrinterDefault(set.usePrinterDefault);
        cluster->SetRecord(set.screen);
    }

    GrayScreenSet Shown() const {
        return {printerDefault->IsChecked(), accurate->IsChecked(), cluster->GetRecord()};
    }

private:
    THalftoneCluster* cluster = nullptr;
    TCheckBox* accurate = nullptr;
    TCheckBox* printerDefault = nullptr;
};

class TScreenDialogM : public TScreenDialog {
public:
    using TScreenDialog::Show;
    using TScreenDialog::Shown;

private:
    // A file holds a screen for each ink, and the first one is shown here. If nothing is loaded,
    // the dialog keeps what it has.
    void Load(bool alt) override {
        if (alt)
            Show(DefaultScreens().gray);
        else if (const std::optional<InkScreenSet> set = LoadScreens(kStrLoadScreen))
            Show({set->usePrinterDefault, set->accurate, set->screens[0]});
    }

    void Save(bool alt) override {
        if (alt)
            DefaultScreens().gray = Shown();
        else
            SaveScreens(ForAllInks(Shown()), kStrScreenName, kStrSaveScreen);
    }
};

// Edits one ink at a time. The set is kept in working, and the cluster shows the record of
// currentInk. Whoever needs the whole set must go through GetScreens, which first brings the
// cluster's edits into working.
class TScreenDialogC : public TScreenDialog {
public:
    void CompleteSetup() override {
        TScreenDialog::CompleteSetup();
        inks = &Item<TPopup>(*this, kInkKey);
        sameShape = &Item<TCheckBox>(*this, "same"_cc);
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        // Popup items count from 1 and inks from 0, so item 3 chooses ink 2.
        if (notice == kNoticePopup && source == inks) ChooseInk(inks->GetCurrentItem() - 1);
        if (notice == kNoticeButton && source && source->identifier == "auto"_cc) RunAutoScreens();
        TScreenDialog::RespondToNotice(notice, source, event);
    }

    void HandleCharacter(TToolboxEvent& event) override {
        // The keys from 1 upwards choose an ink: '3' - '1' gives ink 2. Any other character falls
        // outside the range and is dropped, as nothing is passed on to the base class.
        if (const int ink = event.character - '1'; ink >= 0 && ink < inks->CountItems()) ChooseInk(ink);
    }

    void SetScreens(const InkScreenSet& set) {
        working = set;
        // The box is checked only if each screen has the shape of the first. A wrong check would
        // do damage, because GetScreens would then copy the current ink's shape over the others.
        sameShape->SetChecked(std::ranges::all_of(set.screens, [&](const ScreenRecord& screen) {
            return SameScreenShape(screen, set.screens[0]);
        }));
        ShowInk(0);
    }

    // Not const, because it stores the cluster's state in working before it returns a copy. Only
    // the current ink takes the whole record; the others take its unit and, if the box is checked,
    // its shape.
    InkScreenSet GetScreens() {
        const GrayScreenSet shown = Shown();
        working.usePrinterDefault = shown.usePrinterDefault;
        working.accurate = shown.accurate;
        // With the printer's own screens in use, the stored records are left as they are, and
        // neither the unit nor the shape is spread to the other inks.
        if (shown.usePrinterDefault) return working;
        working.screens[currentInk] = shown.screen;
        for (ScreenRecord& screen : working.screens) {
            screen.unit = shown.screen.unit;
            if (sameShape->IsChecked()) CopyScreenShape(shown.screen, screen);
        }
        return working;
    }

private:
    virtual bool RotateAutoScreens() const { return false; }
    virtual InkScreenSet& DefaultSet() const { return DefaultScreens().color; }

    void ShowInk(int ink) {
        currentInk = ink;
        inks->SetCurrentItem(ink + 1);
        Show({working.usePrinterDefault, working.accurate, working.screens[ink]});
    }

    void ChooseInk(int ink) {
        // The popup may already show the new ink, so it is set back to the one whose bad entry is
        // still in the cluster.
        if (!ValidateEntries()) return inks->SetCurrentItem(currentInk + 1);
        working = GetScreens();
        // While the printer's screens are used, the cluster keeps the ink's record as it was last edited.
        working.screens[currentInk] = Shown().screen;
        // This must come last, since it changes currentInk and refills the cluster. Going from ink
        // 0 to ink 2, the edits are first stored in screens[0], and then screens[2] is shown.
        ShowInk(ink);
    }

    void RunAutoScreens() {
        if (!ValidateEntries()) return;
        // The fit works on a copy, so cancelling the next dialog leaves the shown screens as they
        // are.
        InkScreenSet set = GetScreens();
        if (!AskAutoScreenValues(set.accurate)) return;
        // Bound after the dialog has closed, so these are the values just accepted.
        const auto& [printer, screen] = Module().autoValues;
        FitScreens(set, {printer.perInch, screen.perInch, set.accurate, RotateAutoScreens(),
                         screen.unit == kPerCentimetre});
        // A printer at either end of its field can fit a screen that the frequency field cannot show.
        for (ScreenRecord& record : set.screens) {
            record.unit = screen.unit;
            record.frequency = NearestScreenFrequency(record.frequency, record.unit);
        }
        // The fitted screens are meant to be used. If the flag stayed set, GetScreens would return
        // early and later edits in the cluster would not reach the result.
        set.usePrinterDefault = false;
        // Goes back to the first ink and works out the shape box again, as the fit may have
        // changed the shapes.
        SetScreens(set);
    }

    void Load(bool alt) override {
        if (alt)
            SetScreens(DefaultSet());
        else if (const std::optional<InkScreenSet> set = LoadScreens(kStrLoadScreens))
            SetScreens(*set);
    }

    void Save(bool alt) override {
        if (alt)
            DefaultSet() = GetScreens();
        else
            SaveScreens(GetScreens(), kStrScreensName, kStrSaveScreens);
    }

    TPopup* inks = nullptr;
    TCheckBox* sameShape = nullptr;
    InkScreenSet working;  // the cluster holds the present state of the current ink
    int currentInk = 0;
};

// EditDuotoneScreens handles its dialog as a TScreenDialogC, so whatever differs for duotones has
// to sit behind the virtual functions.
class TScreenDialogD : public TScreenDialogC {
    bool RotateAutoScreens() const override { return true; }
    InkScreenSet& DefaultSet() const override { return DefaultScreens().duotone; }
};

// Edits a single record without the two flags of a set, and handles the Load and Save buttons
// itself.
class TBitmapScreen : public TKVDialog {
public:
    void CompleteSetup() override {
        TKVDialog::CompleteSetup();
        Cluster().OfferOnlyBuiltInShapes();
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TKVDialog::RespondToNotice(notice, source, event);
        if (notice != kNoticeButton || !source) return;
        if (source->identifier == kLoadKey) {
            if (const std::optional<InkScreenSet> set = LoadScreens(kStrLoadScreen))
                Cluster().SetRecord(set->screens[0]);
        } else if (source->identifier == kSaveKey && ValidateEntries()) {
            // The entries are checked first, so a bad one is not written. The two flags are not
            // named here and keep the default values of GrayScreenSet.
            SaveScreens(ForAllInks({.screen = Cluster().GetRecord()}), kStrScreenName, kStrSaveScreen);
        }
    }

    THalftoneCluster& Cluster() { return Item<THalftoneCluster>(*this, kClusterKey); }
};

CScreenModule::CScreenModule() : CModule("scrn"_cc, 9) {
    RegisterViewClass<THalftoneCluster>("THalftoneCluster");
    RegisterViewClass<TImageResUnit>("TImageResUnit");
    RegisterViewClass<TScreenDialogM>("TScreenDialogM");
    RegisterViewClass<TScreenDialogC>("TScreenDialogC");
    RegisterViewClass<TScreenDialogD>("TScreenDialogD");
    RegisterViewClass<TBitmapScreen>("TBitmapScreen");
}

// The caller's set is written only after PoseDialogOrFail has returned. If that call leaves by a
// failure, the set stays as it was.
void EditInkScreens(TScreenDialogC& dialog, InkScreenSet& set) {
    dialog.SetScreens(set);
    PoseDialogOrFail(dialog, Module().inksPoser);
    set = dialog.GetScreens();
}

}  // namespace

CModule& UScreen() {
    return Module();
}

DefaultScreenSets& DefaultScreens() {
    return Module().defaults;
}

// Returns true only with a text that RefusedPartOfSpotFunction accepts. After a cancel or a blank
// entry the caller's text is unchanged.
bool EditCustomSpotFunction(std::string& text) {
    const ScopedDialog<> dialog(kViewSpotFunction);
    auto& field = dialog.Item<TEditText>("text"_cc);
    field.SetText(text);
    // What is typed here is saved with the image and read again, so it keeps to the rule for files.
    for (;;) {
        // The same dialog is posed again after a refusal, so the refused text is still in the
        // field to be corrected.
        if (PoseDialog(*dialog, Module().spotPoser) != kOKKey) return false;
        // This holds for an empty text as well as for one made of blanks and line ends.
        if (field.GetText().find_first_not_of(" \t\r\n\f") == std::string::npos)
            return false;  // nothing typed
        const std::optional<std::string> refused = RefusedPartOfSpotFunction(field.GetText());
        if (!refused) break;
        // The refused part has to be set before the alert runs, as the alert takes it from there.
        SetAlertParams(*refused);
        RunAlert(kAlertSpotFunctionRefused);
    }
    text = field.GetText();
    return true;
}

void EditGrayScreens(GrayScreenSet& set) {
    const ScopedDialog<TScreenDialogM> dialog(kViewGrayScreen);
    dialog->Show(set);
    PoseDialogOrFail(*dialog, Module().grayPoser);
    set = dialog->Shown();
}

void EditColorScreens(InkScreenSet& set) {
    // The temporary dialog lives until the end of the whole statement, so it is still there while
    // EditInkScreens poses it and reads it back.
    EditInkScreens(*ScopedDialog<TScreenDialogC>(kViewColorScreens), set);
}

void EditDuotoneScreens(const TImageDocument& document, InkScreenSet& set) {
    const ScopedDialog<TScreenDialogC> dialog(kViewDuotoneScreens);
    for (int ink = 0; ink < DuotoneRecord::kMaxInks; ++ink) {
        std::string text = GetIndexedString({kDuotoneInkList, ink + 1});
        // Inks past inkCount keep the plain text from the list. With an inkCount of 2, items 1 and
        // 2 get the document's ink names added and the later items do not.
        if (ink < document.duotone.inkCount)
            text += GetIndexedString(kStrBeforeInkName) + document.duotone.inks[ink].name +
                    GetIndexedString(kStrAfterInkName);
        dialog.Item<TPopup>(kInkKey).SetItemText(ink + 1, text);
    }
    EditInkScreens(*dialog, set);
}

void EditBitmapScreen(ScreenRecord& screen) {
    const ScopedDialog<TBitmapScreen> dialog(kViewBitmapScreen);
    dialog->Cluster().SetRecord(screen);
    PoseDialogOrFail(*dialog, Module().bitmapPoser);
    screen = dialog->Cluster().GetRecord();
}

}  // namespace kv
