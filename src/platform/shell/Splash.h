// The box that shows how start-up is going, and serves as the about box afterwards.
#pragma once

#include <string_view>

#include "host/Types.h"
#include "platform/base/ResourceIds.h"

namespace kv {

// The about box is not modeless: it stays until it is clicked or a key is pressed.
void ShowSplash(bool modeless);
void ShowStartupSplash();
void CloseSplash();
host::HWND SplashWindow();  // none while it is not shown

void SetSplashStatus(std::string_view text);
void ShowStartupStatus(IndexedString text, std::string_view detail = {});

}  // namespace kv
