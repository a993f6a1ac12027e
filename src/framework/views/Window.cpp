/*
 * Ties a tree of views to one platform window, carrying size, visibility, activation, painting and
 * titles between them. InitWindow comes first: it takes over the native window, builds the port
 * for drawing, and lists the window with its document, or with the application when there is none.
 * From then on a size change from either side ends in PlatformWindowChanged, which reads the
 * native size back into the port and the views. Close hides the window and, if freeOnClose is set,
 * releases it; Destroy undoes the links that InitWindow made.
 */
#include "framework/views/Window.h"

#include "framework/application/Application.h"
#include "framework/documents/Document.h"
#include "host/Windows.h"
#include "platform/base/Commands.h"
#include "platform/base/Files.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/DocWindow.h"
#include "platform/shell/MainWindow.h"
#include "platform/toolbox/DrawPort.h"

namespace kv {
namespace {

constexpr Point kSmallestContent{20, 20};

}  // namespace

TWindow::TWindow() = default;
TWindow::~TWindow() = default;

void TWindow::InitWindow(TDocument* owningDocument, Owned<DocWindow> nativeWindow) {
    platformWindow = std::move(nativeWindow);
    DocViewWindow& viewWindow = platformWindow->GetViewWindow();
    port = NewDrawPortRecord(Rect::At({}, viewWindow.ClientSize()));
    port->platformWindow = platformWindow.get();
    AttachPortWindow(*port, viewWindow.Handle());

    InitView(owningDocument, platformWindow->ContentOrigin(), platformWindow->ContentSize());
    // The qualified call marks only the view as hidden; this class's own override would go on to
    // the native window.
    TView::SetShown(false, false);
    (owningDocument ? owningDocument->windows : Application().windows).emplace_back(this);
    target = this;
    viewWindow.view = this;
    AddAdorner(SharedEraseAdorner());
    SetResizeLimits(kSmallestContent, {});
}

// The views go before the platform window does, since some of them own native controls in it.
void TWindow::Destroy() {
    // Cut first, so that the native window cannot reach the views while they are being torn down.
    if (platformWindow) platformWindow->GetViewWindow().view = nullptr;
    if (Document()) std::erase(Document()->windows, this);
    if (ApplicationExists()) std::erase(Application().windows, this);
    TView::Destroy();
    // The port holds a raw pointer to the platform window, so it goes first.
    port.reset();
    platformWindow.reset();
}

host::HWND TWindow::FrameHandle() const {
    return platformWindow ? platformWindow->Handle() : host::HWND{};
}

host::HWND TWindow::ViewHandle() const {
    return platformWindow ? platformWindow->GetViewWindow().Handle() : host::HWND{};
}

void TWindow::Open() {
    TView::Open();
    if (!IsShown()) SetShown(true, true);
    host::BringWindowToTop(FrameHandle());
    host::UpdateWindow(FrameHandle());
}

void TWindow::Activate(bool activate) {
    // Deactivating clears the application's target; activating restores the remembered one, or the
    // window itself when that is empty. With takesTarget false, as in a TFloatWindow, the target
    // is left alone.
    if (takesTarget) Application().SetTarget(!activate ? nullptr : target ? target.get() : this);
    active = activate;
    TView::Activate(activate);
}

void TWindow::AfterActivate() {
    if (!platformWindow) return;
    // A window brought forward, as the one that a question at quitting is about, must not stay out of sight.
    if (host::IsIconic(FrameWindow())) host::ShowWindow(FrameWindow(), host::SW_RESTORE);
    if (host::IsIconic(FrameHandle())) host::ShowWindow(FrameHandle(), host::SW_RESTORE);
    if (platformWindow->IsFloating())
        host::BringWindowToTop(FrameHandle());
    else
        host::SendMessage(MdiClientWindow(), host::WM_MDIACTIVATE, host::WPARAM(FrameHandle()));
}

void TWindow::SetShown(bool show, bool redraw) {
    if (!platformWindow) return;
    // Before it goes: the window that comes forward in its place takes the target.
    if (!show && active) Activate(false);
    TView::SetShown(show, redraw);
    // A minimized window that is asked to show stays minimized; hiding goes through either way.
    if (!show || !host::IsIconic(FrameHandle())) platformWindow->Show(show, redraw);
}

void TWindow::Close() {
    const DeferredDeletion deferred;
    TView::Close();
    SetShown(false, true);
    if (freeOnClose) ReleaseObject(this);
}

void TWindow::CloseByUser() {
    const DeferredDeletion deferred;
    Close();
    // Needed when freeOnClose is false, since Close then does not release the window.
    ReleaseObject(this);
}

void TWindow::CommitAndClose() {
    const DeferredDeletion deferred;
    CommitCommand();
    Close();
}

// The platform window has the last word on place and size, so it goes first and the views follow it.
void TWindow::SetFrame(const VRect& frame, bool invalidate) {
    if (!platformWindow) return TView::SetFrame(frame, invalidate);
    platformWindow->SetContentFrame(frame);
    PlatformWindowChanged();
    if (invalidate) InvalidateView();
}

void TWindow::PlatformWindowChanged() {
    // The size of a minimized window says nothing about its content, so the port and the views
    // keep their last layout.
    if (!platformWindow || host::IsIconic(FrameHandle())) return;
    ResizeDrawPort(*port, platformWindow->GetViewWindow().ClientSize());
    SetLocation(platformWindow->ContentOrigin(), false);
    if (const Point content = platformWindow->ContentSize(); content != Size()) Resize(content, true);
}

void TWindow::DrawUpdate(const VRect& area) {
    ClearViewFocus();
    const OnExit forgetFocus(ClearViewFocus);
    DrawAll(area);
}

void TWindow::SetTitle(std::string newTitle) {
    ShowTitle(std::move(newTitle), 0);
}

void TWindow::ShowTitle(std::string newTitle, int suffixBytes) {
    title = std::move(newTitle);
    host::SetWindowText(FrameHandle(), title, suffixBytes);
}

// Once the platform window is gone, the last title given to ShowTitle still answers.
std::string TWindow::GetTitle() const {
    return platformWindow ? host::GetWindowText(FrameHandle()) : title;
}

void TWindow::SetDocumentTitle(const std::string& name, std::string suffix) {
    titleSuffix = std::move(suffix);
    RetitleForDocument(name);
}

// For "/work/cat.tif" and the suffix " @ 50%" the title is "cat.tif @ 50%", with its last 6 bytes
// marked as the suffix.
void TWindow::RetitleForDocument(const std::string& name) {
    // A long name gives way before the suffix, which tells the user what the window shows.
    ShowTitle(StripPathDirectory(name) + titleSuffix, int(titleSuffix.size()));
}

void TWindow::SetResizeLimits(Point minimum, Point maximum) {
    if (platformWindow) platformWindow->SetResizeLimits(minimum, maximum);
}

void TWindow::SetTarget(TEventHandler* handler) {
    // Null may be stored: the next activation then falls back to the window itself.
    target = handler;
    if (takesTarget) Application().SetTarget(handler);
}

void TWindow::ProcessMenuCommand(int command) {
    if (command == kCmdClose && !handlesClose && Document())
        Document()->CloseWindow(*this);
    else
        TView::ProcessMenuCommand(command);
}

// Notices go no further than their window.
void TWindow::RespondToNotice(int notice, TEventHandler* source, TToolboxEvent*) {
    if (notice != kNoticeEndModal) return;
    // Cancel ends the dialog without validation; for another source, or none, ValidateEntries must
    // succeed first, and a failure leaves the dialog running.
    if ((source && source->identifier == kCancelKey) || ValidateEntries()) EndModal();
}

}  // namespace kv
