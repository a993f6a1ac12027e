// Plug-ins: shared objects in the plug-in folder, found once at start-up (the unit UPlugIn) and loaded only
// while they are in use.
#pragma once

#include <string>
#include <vector>

#include "formats/plugins/kelvandor_plugin.h"
#include "framework/core/Object.h"
#include "host/System.h"

namespace kv {

class TPlugIn : public TObject {
public:
    // Loads the module for a moment, to learn what it is.
    void InitPlugIn(const std::string& path);

    // Loads are counted; each needs its unload.
    void LoadPlugIn();
    void UnloadPlugIn() noexcept;
    bool IsPlugInLoaded() const { return loadCount > 0; }
    // Raises what the plug-in answers, unless that is 0.
    void CallPlugIn(int selector, void* block) const;

    int kind = kKvExtension;
    std::string name;
    std::string category;
    uint32_t modes = 0;

private:
    std::string path;
    host::HMODULE module = nullptr;
    const KvPlugIn* description = nullptr;  // inside the module
    int loadCount = 0;
    bool described = false;  // what it is was learnt at start-up
};

// In the order of their files' names. They last until the program ends.
std::vector<TPlugIn*> PlugInsOfKind(int kind);

}  // namespace kv
