// What both fuzz targets share: the program as it stands after start-up, with an alert that lets the reader
// go on. Each target includes it once.
#pragma once

#include <cstdlib>

#include "document/KelvandorApplication.h"
#include "engine/Workers.h"
#include "framework/core/Module.h"
#include "platform/base/Upcalls.h"
#include "platform/shell/MainWindow.h"

// Whatever a reader asks, it may go on.
kv::AlertAnswer kv::PresentAlert(const std::string&, AlertIcon, AlertButtons) {
    return kAlertOK;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    using namespace kv;
    CreateMainWindow();
    InitFramework();
    New<TKelvandorApplication>().release()->InitKelvandorApplication();
    SetWorkerCount(1);
    // As the program does when it quits, before the modules' own destructors run.
    std::atexit([] { TerminateModules(); });
    return 0;
}
