// What the base needs from the folders above it.
#pragma once

#include <string>

#include "platform/base/Alerts.h"

namespace kv {

// Defined in platform/shell

enum class AlertIcon { note, question, warning, stop };
enum class AlertButtons { ok, okCancel, yesNo, yesNoCancel };

// Ends any mouse capture, runs a message box over the modal owner or the frame, and gives the focus back.
AlertAnswer PresentAlert(const std::string& text, AlertIcon icon, AlertButtons buttons);

// Defined in platform/toolbox

// The text of a command's menu item without mnemonic, dots and accelerator; empty when it has no item.
std::string GetCommandName(int command);

}  // namespace kv
