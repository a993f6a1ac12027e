#pragma once

#include <gtest/gtest.h>

#include "dialogs/Dialogs.h"
#include "dialogs/builder/Blueprint.h"
#include "framework/application/Application.h"
#include "host/Controls.h"
#include "platform/shell/MainWindow.h"

namespace kv {

// Writes down the notices that reach it.
class TRecordingDialog : public TLSDDialog {
public:
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override {
        notices.push_back(notice);
        TLSDDialog::RespondToNotice(notice, source, event);
    }

    std::vector<int> TakeNotices() { return std::exchange(notices, {}); }

private:
    std::vector<int> notices;
};

// A frame and a plain application. The units are made, so their view classes are known, but not started.
class DialogTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The setup is meant for once per process, and another suite may have done it already.
        if (ApplicationExists()) return;
        CreateMainWindow();
        InitFramework();
        // The application is released from its owner because it has to outlive this function.
        New<TApplication>().release()->InitApplication();
        Modules();
        RegisterViewClass<TRecordingDialog>("TRecordingDialog");
    }

    static Owned<TRecordingDialog> Describe(const std::string& items,
                                            const std::string& className = "TRecordingDialog") {
        // The items become the lines under this heading, so callers indent them by four spaces.
        const std::string text = "dialog 1 Test class=" + className + "\n" + items;
        return OwnedCast<TRecordingDialog>(
            BuildWindow(ParseResourceText(text, "test").at(0), Fidelity::real));
    }

    static void Type(TEditText& field, std::string_view text) {
        host::SetWindowText(field.ControlWindow(), text);
        field.ControlNotified(host::EN_UPDATE, nullptr);
    }

    static void Choose(TPopup& popup, int item) {
        // Items count from 1, the native list from 0.
        host::ComboBox_SetCurSel(popup.ControlWindow(), item - 1);
        popup.ControlNotified(host::CBN_SELCHANGE, nullptr);
    }

    DeferredDeletion deferred;
};

}  // namespace kv
