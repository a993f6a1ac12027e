#include "formats/clipboard/ClipboardView.h"

#include "document/Upcalls.h"
#include "formats/clipboard/Bitmaps.h"
#include "framework/application/ClipboardMgr.h"
#include "framework/core/Progress.h"
#include "host/Clipboard.h"
#include "platform/base/ScopeGuard.h"
#include "platform/shell/SystemClipboard.h"

namespace kv {
namespace {

// A larger image stays inside the program: its copy for others would lie outside the memory budget.
constexpr int64_t kMostPixelsForOthers = 6000 * 6000;

class TImageClipboardView : public TView {
public:
    explicit TImageClipboardView(ClipboardImage image) : image(std::move(image)) {}

    bool SupportsClipboardType(FourCC type) const override { return type == "Q4IM"_cc; }

    void WriteClipboardData() override {
        if (image.Bounds().Area() <= kMostPixelsForOthers)
            ClipboardMgr().PutSystemData(kClipboardDIB, MakeClipboardBitmap(image));
    }

    ClipboardImage image;

protected:
    void Destroy() override {
        image = {};
        TView::Destroy();
    }
};

// Keeps the desktop's clipboard and the program's in step.
class TKVClipboardMgr : public TClipboardMgr {
public:
    void SetClipboardView(std::shared_ptr<ClipboardContents> newContents) override {
        TClipboardMgr::SetClipboardView(std::move(newContents));
        if (importing || !ClipboardView()) return;
        // The private format holds nothing. It marks the clipboard as ours, so that we hear when it is taken.
        host::EmptyClipboard();
        host::SetClipboardData(PrivateClipboardFormat(), {0});
        // The copy is good inside the program even if there is no memory to offer it to others.
        const CancelBlock block;
        CatchFailure([&] { ClipboardView()->WriteClipboardData(); });
    }

    void ImportSystemClipboard() override {
        if (std::exchange(importing, true)) return;
        const OnExit end([&] { importing = false; });
        const CancelBlock block;
        TClipboardMgr::ImportSystemClipboard();
    }

    // A screenshot can arrive without the program ever having lost the focus.
    void HandleMenuSetup() override {
        ImportSystemClipboard();
        TClipboardMgr::HandleMenuSetup();
    }

private:
    bool importing = false;
};

}  // namespace

Owned<TView> NewImageClipboardView(ClipboardImage image) {
    Owned<TView> view = New<TImageClipboardView>(std::move(image));
    view->InitView(nullptr, {}, {});
    return view;
}

const ClipboardImage* CurrentClipboardImage() {
    ClipboardMgr().ImportSystemClipboard();
    const auto* const view = dynamic_cast<const TImageClipboardView*>(ClipboardMgr().ClipboardView());
    return view ? &view->image : nullptr;
}

void EnsureClipboardManager() {
    if (dynamic_cast<TKVClipboardMgr*>(&ClipboardMgr())) return;
    Owned<TClipboardMgr> manager = New<TKVClipboardMgr>();
    manager->InitClipboardMgr();
    InstallClipboardMgr(std::move(manager));
}

// The user has not asked for anything yet, so a picture that cannot be taken only leaves Paste gray.
Owned<TView> NewClipboardView() {
    Owned<TView> view;
    CatchFailure([&] {
        const Bytes bitmap = ReadClipboardData(ClipboardKind::picture);
        if (!bitmap.empty()) view = NewImageClipboardView(ConvertClipboardBitmap(bitmap));
    });
    return view;
}

std::optional<ClipboardImageInfo> GetClipboardImageInfo() {
    const ClipboardImage* const image = CurrentClipboardImage();
    if (!image) return std::nullopt;
    return ClipboardImageInfo{image->Bounds().Size(), image->colors.mode, image->resolution,
                              image->resolutionUnit};
}

}  // namespace kv
