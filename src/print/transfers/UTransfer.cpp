// The default transfer functions, and the dialogs that edit a set of them.
#include "dialogs/Dialogs.h"
#include "framework/core/Streams.h"
#include "print/Transfers.h"
#include "print/transfers/TransferCluster.h"
#include "resources/print.h"

namespace kv {
namespace {

constexpr FourCC kClusterKey = "tran"_cc;
constexpr FourCC kOverrideKey = "over"_cc;

// Files always hold four functions.
InkTransferSet ForAllInks(const GrayTransferSet& gray) {
    return {gray.overridePrinter, {gray.transfer, gray.transfer, gray.transfer, gray.transfer}};
}

// Under the plot: from no ink to full ink.
class TDotAreaRamp : public TBandRamp {
    void CompleteSetup() override {
        TBandRamp::CompleteSetup();
        SetRampAscending(false);
    }
};

// What the dialogs for one function and for one for each ink share: the curve, and whether it overrides the
// printer's own.
class TTransferDialog : public TLSDDialog {
public:
    // Looks up the shared controls, which the derived dialogs use in SetTransfers and
    // GetTransfers. Those must not run before this.
    void CompleteSetup() override {
        TLSDDialog::CompleteSetup();
        EnableLoadSave(true);
        cluster = &Item<TTransferCluster>(*this, kClusterKey);
        overridePrinter = &Item<TCheckBox>(*this, kOverrideKey);
    }

protected:
    TTransferCluster* cluster = nullptr;
    TCheckBox* overridePrinter = nullptr;
};

class TTransferDialogM : public TTransferDialog {
public:
    void SetTransfers(const GrayTransferSet& set) {
        cluster->SetRecord(set.transfer);
        overridePrinter->SetChecked(set.overridePrinter);
    }

    GrayTransferSet GetTransfers() const { return {overridePrinter->IsChecked(), cluster->GetRecord()}; }

private:
    // Of the functions in a file, the first is used. If nothing is loaded, the dialog stays as it
    // is.
    void Load(bool alt) override {
        if (alt)
            SetTransfers(DefaultTransfers().gray);
        else if (const std::optional<InkTransferSet> set = LoadTransfers(kStrLoadTransfer))
            SetTransfers({set->overridePrinter, set->transfers[0]});
    }

    void Save(bool alt) override {
        // Takes effect at once and is not undone if the dialog is cancelled later.
        if (alt)
            DefaultTransfers().gray = GetTransfers();
        else
            SaveTransfers(ForAllInks(GetTransfers()), kStrTransferName, kStrSaveTransfer);
    }
};

// Edits either one curve for all inks or one ink at a time. While currentInk is kAllInks, the
// cluster's curve stands for every ink; otherwise currentInk counts from 1 and the curve belongs
// to transfers[currentInk - 1].
class TTransferDialogC : public TTransferDialog {
public:
    void CompleteSetup() override {
        TTransferDialog::CompleteSetup();
        same = &Item<TCheckBox>(*this, "same"_cc);
        inks = &Item<TRadioCluster>(*this, "ink "_cc);
    }

    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        if (notice == kNoticeCheckBox && source == same) {
            SameChecked();
        } else if (notice == kNoticeRadio) {
            InkChosen(GetSelectedRadioIndex(*inks));
        }
        TLSDDialog::RespondToNotice(notice, source, event);
    }

    void SetTransfers(const InkTransferSet& set) {
        working = set;
        // The box is checked if as many functions equal the first as there are functions in the
        // set.
        same->SetChecked(std::ranges::count(set.transfers, set.transfers[0]) == std::ssize(set.transfers));
        MakeCurrent(same->IsChecked() ? kAllInks : 1);
        // The first function is right in both cases: it is either the shared curve or that of ink
        // 1, which has just been made current.
        cluster->SetRecord(set.transfers[0]);
        overridePrinter->SetChecked(set.overridePrinter);
    }

    // Stores the cluster's curve in working before returning a copy, so it depends on currentInk
    // still naming the ink on show. With ink 3 current, transfers[2] is replaced and the others
    // are kept.
    InkTransferSet GetTransfers() {
        if (currentInk == kAllInks)
            working.transfers.fill(cluster->GetRecord());
        else
            working.transfers[currentInk - 1] = cluster->GetRecord();
        working.overridePrinter = overridePrinter->IsChecked();
        return working;
    }

private:
    static constexpr int kAllInks = 0;

    virtual InkTransferSet& DefaultSet() const { return DefaultTransfers().color; }

    void MakeCurrent(int ink) {
        currentInk = ink;
        SelectRadioByIndex(*inks, ink);
        // With one curve for all inks there is nothing to choose, so the buttons are disabled.
        inks->SetButtonsEnabled(ink != kAllInks);
    }

    // A bad entry would be stored as 0 in every ink, out of sight.
    void SameChecked() {
        // When the box is cleared, each ink starts from the shared curve and ink 1 becomes
        // current. When it is checked, the curve on show becomes the shared one, and the next
        // GetTransfers overwrites the other inks with it.
        if (!same->IsChecked()) {
            // The box has already changed by the time the notice arrives, so it is checked again
            // if the entries are bad.
            if (!ValidateEntries()) return same->SetChecked(true);
            working.transfers.fill(cluster->GetRecord());
        }
        MakeCurrent(same->IsChecked() ? kAllInks : 1);
    }

    // A bad entry would be stored as 0, out of sight.
    void InkChosen(int ink) {
        // Also ends the matter if selecting a button from the code sends a notice. Past this line
        // ink must be at least 1, as it is used as an index less one.
        if (ink == currentInk) return;
        if (!ValidateEntries()) return MakeCurrent(currentInk);
        // GetTransfers must run while currentInk still names the old ink. Going from ink 1 to ink
        // 3, it stores the edited curve in transfers[0], then transfers[2] is shown, and only then
        // does currentInk become 3.
        cluster->SetRecord(GetTransfers().transfers[ink - 1]);
        currentInk = ink;
    }

    void Load(bool alt) override {
        if (alt)
            SetTransfers(DefaultSet());
        else if (const std::optional<InkTransferSet> set = LoadTransfers(kStrLoadTransfers))
            SetTransfers(*set);
    }

    void Save(bool alt) override {
        if (alt)
            DefaultSet() = GetTransfers();
        else
            SaveTransfers(GetTransfers(), kStrTransfersName, kStrSaveTransfers);
    }

    TCheckBox* same = nullptr;
    TRadioCluster* inks = nullptr;
    InkTransferSet working;  // the cluster holds the present state of the current ink
    int currentInk = kAllInks;
};

// Differs from its base only in the default set that Load and Save use with alt.
class TTransferDialogD : public TTransferDialogC {
    InkTransferSet& DefaultSet() const override { return DefaultTransfers().duotone; }
};

class TDuoCurveDialog : public TKVDialog {
public:
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        TKVDialog::RespondToNotice(notice, source, event);
        if (notice != kNoticeButton || !source) return;
        if (source->identifier == kLoadKey) {
            if (const std::optional<InkTransferSet> set = LoadTransfers(kStrLoadDuotoneCurve))
                Cluster().SetRecord(set->transfers[0]);
        } else if (source->identifier == kSaveKey && ValidateEntries()) {
            // This dialog has no box for overriding the printer, so the flag is written as false.
            // Loading likewise ignores the flag in the file.
            SaveTransfers(ForAllInks({false, Cluster().GetRecord()}), kStrDuotoneCurveName,
                          kStrSaveDuotoneCurve);
        }
    }

    TTransferCluster& Cluster() { return Item<TTransferCluster>(*this, kClusterKey); }
};

class CTransferModule : public CModule {
public:
    CTransferModule() : CModule("tran"_cc, 5) {
        RegisterViewClass<TTransferCluster>("TTransferCluster");
        RegisterViewClass<TTransferPlot>("TTransferPlot");
        RegisterViewClass<TDotAreaRamp>("TDotAreaRamp");
        RegisterViewClass<TTransferDialogM>("TTransferDialogM");
        RegisterViewClass<TTransferDialogC>("TTransferDialogC");
        RegisterViewClass<TTransferDialogD>("TTransferDialogD");
        RegisterViewClass<TDuoCurveDialog>("TDuoCurveDialog");
    }

    void DeclareSettings(SettingsFields& fields) override {
        const DefaultTransferSets standard;
        // Without a stream the standard set is used. The flag and the curve are stored as in a
        // transfer file, but without the version number in front.
        fields.Part(
            [&](TReadStream* stream) {
                defaults.gray = stream ? ReadGrayTransferSet(*stream) : standard.gray;
            },
            [&](TWriteStream& stream) { WriteGrayTransferSet(stream, defaults.gray); });
        // As the lambdas refer to the loop variable, Part has to run them before the loop moves
        // on.
        for (auto* set : {&defaults.color, &defaults.duotone}) {
            const auto& standardSet = set == &defaults.color ? standard.color : standard.duotone;
            fields.Part(
                [&](TReadStream* stream) { *set = stream ? ReadInkTransferSet(*stream) : standardSet; },
                [&](TWriteStream& stream) { WriteInkTransferSet(stream, *set); });
        }
    }

    DefaultTransferSets defaults;
    CKVDialogPoser transferPoser{"trnL"_cc};
    CKVDialogPoser curvePoser{"ducL"_cc};
};

// The first call builds the module and registers the view classes. The dialogs are created before
// this is called for their poser, so UTransfer must have run by then.
CTransferModule& Module() {
    static CTransferModule module;
    return module;
}

// Works for any dialog with SetTransfers and GetTransfers. The set is replaced only once
// PoseDialogOrFail has returned, so a failure there leaves it unchanged.
template <class Dialog, class Set>
void EditTransfers(int viewId, Set& set) {
    const ScopedDialog<Dialog> dialog(viewId);
    dialog->SetTransfers(set);
    PoseDialogOrFail(*dialog, Module().transferPoser);
    set = dialog->GetTransfers();
}

}  // namespace

CModule& UTransfer() {
    return Module();
}

DefaultTransferSets& DefaultTransfers() {
    return Module().defaults;
}

void EditGrayTransfer(GrayTransferSet& set) {
    EditTransfers<TTransferDialogM>(kViewGrayTransfer, set);
}

void EditColorTransfer(InkTransferSet& set) {
    EditTransfers<TTransferDialogC>(kViewColorTransfers, set);
}

void EditDuotoneTransfer(InkTransferSet& set) {
    EditTransfers<TTransferDialogC>(kViewDuotoneTransfers, set);
}

// Takes a bare record, as a duotone curve has no printer flag. The caller's curve is replaced only
// after the dialog has been accepted.
void EditDuotoneCurve(TransferRecord& curve) {
    const ScopedDialog<TDuoCurveDialog> dialog(kViewDuotoneCurve);
    dialog->Cluster().SetRecord(curve);
    PoseDialogOrFail(*dialog, Module().curvePoser);
    curve = dialog->Cluster().GetRecord();
}

}  // namespace kv
