// A dialog whose settings have a name: that of a preset, or of the file that they were loaded from or saved
// to. Its popup has an item of the subclass's own, then the present name, then the presets.
#pragma once

#include "dialogs/Dialogs.h"

namespace kv {

struct ResourceNode;

class TPresetDialog : public TKVDialog {
public:
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;

protected:
    struct Description {
        FourCC popupKey = 0;
        std::string_view presetType;
        FourCC fileType = 0;
        IndexedString loadOperation;
        IndexedString saveOperation;
    };

    static constexpr int kOwnItem = 1;

    // For CompleteSetup.
    void SetUpPresets(const Description& wanted);
    // The popup follows `name` and `usesOwnItem`.
    void SelectNameItem();

    virtual void OwnItemChosen() = 0;
    virtual void TakePreset(const ResourceNode& preset) = 0;
    // It must change nothing when it fails.
    virtual void ReadFile(TReadStream& stream) = 0;
    virtual void WriteFile(TWriteStream& stream) = 0;

    TPopup* namePopup = nullptr;
    std::string name;
    bool usesOwnItem = false;

private:
    void ItemChosen(int item);
    void Load();
    void Save();
    void Rename(std::string_view newName);

    Description description;
    std::string namelessCaption;
};

}  // namespace kv
