// The program's application: it makes image documents, handles the commands that need none, draws what is
// pending at idle time, and lets some tools work in windows that are not active.
#pragma once

#include "framework/application/Application.h"

namespace kv {

class TKelvandorApplication : public TApplication {
public:
    // Reads the preferences and starts every unit.
    void InitKelvandorApplication();

    void ReadyToRun() override;
    void CloseAllDocuments() override;
    void ShutDown() override;
    void ActivateApplication() override;
    void DeactivateApplication() override;

    Owned<TDocument> MakeDocument(int command, Owned<TFile> file) override;

    TEventHandler* GetTarget() override;
    void HandleKey(TToolboxEvent& event) override;
    void ProcessMenuCommand(int command) override;
    void ProcessMenuSetup() override;
    void IdleWork(IdlePhase phase) override;

    void HandleMouseDownEvent(TWindow& window, TToolboxEvent& event) override;
    void TrackCursor(Point where) override;
    void PaletteHook() override;

    void ImportClipboard() override;
    Owned<TView> MakeClipboardView() override;
};

}  // namespace kv
