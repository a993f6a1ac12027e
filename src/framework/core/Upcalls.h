// What the core needs from the folders above it.
#pragma once

#include <span>
#include <string_view>

#include "platform/base/Geometry.h"
#include "platform/base/ResourceIds.h"

namespace kv {

class CModule;

// Defined in framework/BusyFeedback.cpp. They are called only while the program has a user, that is from
// the start of the progress unit on.
namespace feedback {

void ShowProgressTitle(std::string_view title);  // empty hides the display
void ShowProgress(int percent);
void ShowBusyCursor();
void ShowStartupStep(IndexedString text);
void AnnounceLongWorkDone();

bool IsEscapeKeyDown();
bool TakeQueuedEscape();
bool IsButtonDownIn(const Rect& onScreen);

}  // namespace feedback

// Defined in app/Units.cpp

struct UnitTable {
    std::span<CModule* const> modules;
    size_t beforeSettings = 0;  // so many, from the first, start before any setting is read
};

UnitTable GetUnitTable();

// Defined in color/model: runs once all settings are in.
void MonitorAfterLoad();

}  // namespace kv
