/*
 * Gives framework tests a live application and quick ways to make windows and views. The main
 * window and the framework are set up once per process, while the application is made anew for
 * each test. Windows and views come back already initialised.
 */
#pragma once

#include <gtest/gtest.h>

#include "framework/application/Application.h"
#include "framework/views/Window.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/MainWindow.h"
#include "platform/shell/WindowHelpers.h"

namespace kv {

// A plain application in the real frame.
class FrameworkTest : public testing::Test {
protected:
    FrameworkTest() {
        // No frame handle yet means this is the first test of the process; later ones reuse the
        // frame.
        if (FrameWindow() == host::HWND{}) {
            CreateMainWindow();
            InitFramework();
        }
        application = New<TApplication>();
        application->InitApplication();
    }

    template <class T = TWindow>
    static Owned<T> MakeWindow(DocWindowOptions options, TDocument* document = nullptr) {
        Owned<DocWindow> native = New<DocWindow>();
        native->InitDocWindow(options);
        Owned<T> window = New<T>();
        window->InitWindow(document, std::move(native));
        // Top left at 100, 100, with a height of 200 and a width of 300.
        window->SetFrame(VRect::At({100, 100}, {200, 300}), false);
        return window;
    }

    // The superview takes ownership; the reference returned is for use by the test.
    template <class T = TView>
    static T& AddView(TView& superview, const VRect& frame) {
        Owned<T> view = New<T>();
        view->InitView(superview.Document(), frame.TopLeft(), frame.Size());
        return superview.AddSubview(std::move(view));
    }

    Owned<TApplication> application;
};

// The code of the failure that ends the work, if one does.
template <class Work>
std::optional<ErrorCode> FailureOf(Work&& work) {
    const std::optional<Failure> failure = CatchFailure(work);
    return failure ? std::optional(failure->code) : std::nullopt;
}

}  // namespace kv
