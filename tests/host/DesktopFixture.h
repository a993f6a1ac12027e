// A frame with an MDI client, and window classes that write down what they are sent.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/Automation.h"
#include "host/Controls.h"

namespace host {

class DesktopTest : public testing::Test {
protected:
    static constexpr int kFirstChildId = 0x2100;

    void SetUp() override {
        current = this;
        RegisterClass({"frame", Procedure});
        RegisterClass({"document", Procedure});
        RegisterClass({"plain", Procedure, CS_DBLCLKS});
        frame = CreateWindow("frame", "Test", WS_OVERLAPPEDWINDOW, {}, {});
        CLIENTCREATESTRUCT list{windowMenu, kFirstChildId};
        client = CreateWindow("mdiclient", "", WS_CHILD | WS_VISIBLE, GetClientRect(frame), frame, 1, &list);
        ShowWindow(frame, SW_SHOWNORMAL);
        Run();
        log.clear();
    }

    void TearDown() override {
        automation::OnWaiting({});
        // A test's hook may hold its own locals, which are gone by now.
        onMessage = nullptr;
        DestroyWindow(frame);
    }

    // Runs a message loop until it waits with no step left. Each step runs at a wait, also inside a
    // menu or box.
    void Run(std::deque<std::function<void()>> steps = {}) {
        automation::OnWaiting([&] {
            if (steps.empty()) return PostQuitMessage(0);
            const auto step = std::move(steps.front());
            steps.pop_front();
            step();
        });
        for (MSG message; GetMessage(message);) {
            if (TranslateAccelerator(frame, AcceleratorsOfMenu(GetMenu(frame)), message)) continue;
            if (GetActiveWindow() != frame && IsDialogMessage(GetActiveWindow(), message)) continue;
            TranslateMessage(message);
            DispatchMessage(message);
        }
        automation::OnWaiting({});
    }

    void Drag(std::vector<POINT> path, int clicks = 1) {
        automation::Drag({.path = std::move(path), .clicks = clicks});
        Run();
    }

    void Click(HWND window) {
        const RECT bounds = GetWindowRect(window);
        Drag({{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2}});
    }

    void Key(std::string_view name, UINT modifiers = 0) {
        ASSERT_TRUE(automation::PressKey(name, modifiers));
        Run();
    }

    HWND NewDocument(std::string_view title, const RECT& bounds) {
        const HWND window = CreateMDIWindow("document", title, bounds, client, nullptr);
        ShowWindow(window, SW_SHOWNORMAL);
        return window;
    }

    HWND NewPopup(uint32_t style, const RECT& bounds) {
        return CreateWindow("plain", "Popup", WS_POPUP | WS_VISIBLE | style, bounds, frame);
    }

    HWND ActiveDocument() const { return HWND(SendMessage(client, WM_MDIGETACTIVE)); }

    // The wParam of each such message since the last call.
    std::vector<int> Took(UINT kind) {
        std::vector<int> parameters;
        for (const MSG& message : std::exchange(log, {}))
            if (message.message == kind) parameters.push_back(int(message.wParam));
        return parameters;
    }

    HWND frame{};
    HWND client{};
    HMENU windowMenu = CreatePopupMenu();
    std::vector<MSG> log;
    std::function<void(const MSG&)> onMessage;

private:
    static LRESULT Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        current->log.push_back({window, message, wParam, lParam});
        if (current->onMessage) current->onMessage({window, message, wParam, lParam});
        if (window == GetFrameWindow()) return DefFrameProc(window, current->client, message, wParam, lParam);
        return DefMDIChildProc(window, message, wParam, lParam);
    }

    static inline DesktopTest* current = nullptr;
};

// The switches of the threads among which Qt shares out large drawing: each one of them woke.
inline int64_t DrawingThreadWakes() {
    int64_t wakes = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (!name.starts_with("Thread (pooled)")) continue;
        std::ifstream status(task.path() / "status");
        for (std::string line; std::getline(status, line);)
            if (line.find("ctxt_switches:") != std::string::npos)
                wakes += std::stoll(line.substr(line.find(':') + 1));
    }
    return wakes;
}

}  // namespace host
