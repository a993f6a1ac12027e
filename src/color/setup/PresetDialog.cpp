/*
 * Keeps the popup, the name and the settings of a named dialog in step. A subclass calls
 * SetUpPresets first, since that sets the popup pointer and the description that the rest relies
 * on. Notices then lead to ItemChosen, Load or Save, which let the subclass's hooks move the
 * settings and finish in Rename or SelectNameItem.
 */
#include "color/setup/PresetDialog.h"

#include <algorithm>

#include "color/setup/Setups.h"
#include "framework/core/Streams.h"
#include "platform/base/Files.h"
#include "platform/base/Resources.h"
#include "platform/base/Strings.h"
#include "platform/shell/FileDialogs.h"

namespace kv {
namespace {

constexpr int kNameItem = 3;
constexpr int kFirstPresetItem = 5;

}  // namespace

void TPresetDialog::SetUpPresets(const Description& wanted) {
    description = wanted;
    namePopup = &Item<TPopup>(*this, description.popupKey);
    // Read before SelectNameItem can put a file's name into this item. ItemChosen compares with it
    // to tell "no name" from a name.
    namelessCaption = namePopup->GetItemText(kNameItem);

    std::vector<std::string> presets;
    for (const ResourceNode* preset : GetResourcesOfType(description.presetType))
        presets.push_back(preset->Name());
    std::ranges::sort(presets, {}, Uppercase);
    for (const std::string& preset : presets) namePopup->AppendItem(preset);
}

void TPresetDialog::SelectNameItem() {
    // The search starts at the presets, so a name shown in item 3 cannot match itself; 0 means no
    // match. A file name that no preset shares goes into item 3, and choosing a preset later puts
    // the caption back there.
    const int preset = namePopup->FindItemByText(name, kFirstPresetItem);
    const int item = usesOwnItem ? kOwnItem : preset != 0 ? preset : kNameItem;
    namePopup->SetItemText(kNameItem, item == kNameItem && !name.empty() ? name : namelessCaption);
    namePopup->SetCurrentItem(item);
}

void TPresetDialog::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) {
    TKVDialog::RespondToNotice(notice, source, event);
    const FourCC button = notice == kNoticeButton ? source->identifier : 0;
    if (notice == kNoticePopup && source == namePopup) ItemChosen(namePopup->GetCurrentItem());
    if (button == kLoadKey) WithFailureMessage(description.loadOperation, [&] { Load(); });
    if (button == kSaveKey && ValidateEntries())
        WithFailureMessage(description.saveOperation, [&] { Save(); });
}

void TPresetDialog::ItemChosen(int item) {
    const std::string text = namePopup->GetItemText(item);
    if (item == kOwnItem) {
        OwnItemChosen();
        return SelectNameItem();
    }
    // A preset that cannot be found fails here, before Rename, so the old name stays.
    if (item >= kFirstPresetItem)
        TakePreset(*FailIfNullResource(FindNamedResource(description.presetType, text)));
    Rename(text == namelessCaption ? "" : text);
}

void TPresetDialog::Load() {
    const auto reply = GetFile(std::span(&description.fileType, 1));
    if (!reply) return;
    ReadStreamFile(reply->path, [&](TReadStream& stream) { ReadFile(stream); });
    Rename(StripPathDirectory(reply->path));
}

void TPresetDialog::Save() {
    const auto path = PutFile(description.fileType, name);
    if (!path) return;
    WriteStreamFile(*path, [&](TWriteStream& stream) { WriteFile(stream); });
    Rename(StripPathDirectory(*path));
}

void TPresetDialog::Rename(std::string_view newName) {
    name = CutToBytes(newName, kMaxSetupNameLength);
    usesOwnItem = false;
    SelectNameItem();
}

}  // namespace kv
