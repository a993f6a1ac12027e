/*
 * Chooses which of the clipboard's formats the program reads, and notices when another program has
 * replaced the contents. ClipboardFormatToRead ranks the formats, and ReadClipboardData fetches
 * the bytes of the kind asked for. SystemClipboardChanged and ClipboardDestroyed share the last
 * sequence number seen: the one records it, the other forgets it, so that the next question counts
 * as a change.
 */
#include "platform/shell/SystemClipboard.h"

#include <optional>

#include "framework/application/Application.h"
#include "framework/application/ClipboardMgr.h"
#include "host/Clipboard.h"
#include "platform/base/ImageMode.h"
#include "platform/toolbox/Menus.h"

namespace kv {
namespace {

static_assert(host::kLargestClipboardPictureSide == kMaxImageSide);

// Empty until the first question and again after ClipboardDestroyed; an empty value is unequal to
// any number.
std::optional<uint32_t> sequenceSeen;

bool IsOurs() {
    return host::GetClipboardOwner() != host::HWND{};
}

}  // namespace

unsigned PrivateClipboardFormat() {
    static const unsigned format = host::RegisterClipboardFormat("KELVANDORFMT");
    return format;
}

unsigned VectorClipboardFormat() {
    static const unsigned format = host::RegisterClipboardFormat("TOLKA VX3");
    return format;
}

unsigned PathsClipboardFormat() {
    static const unsigned format = host::RegisterClipboardFormat("KELVANDOR PATHS");
    return format;
}

unsigned ClipboardFormatToRead() {
    // The private format counts only while we own the clipboard; from another owner it is passed
    // over for the formats below.
    if (IsOurs() && host::IsClipboardFormatAvailable(PrivateClipboardFormat()))
        return PrivateClipboardFormat();
    // The first one present wins: with both vector paths and a bitmap there, the vector paths are
    // read.
    for (const unsigned format : {PathsClipboardFormat(), VectorClipboardFormat(), unsigned{host::CF_DIB}})
        if (host::IsClipboardFormatAvailable(format)) return format;
    return 0;
}

bool SystemClipboardChanged() {
    const uint32_t sequence = host::GetClipboardSequenceNumber();
    // The number is recorded before ownership is tested, so a copy of our own is marked as seen
    // even though the answer is false.
    return std::exchange(sequenceSeen, sequence) != sequence && !IsOurs();
}

bool ClipboardHasForeignData() {
    const unsigned format = ClipboardFormatToRead();
    return format != 0 && format != PrivateClipboardFormat();
}

Bytes ReadClipboardData(ClipboardKind kind) {
    switch (kind) {
        case ClipboardKind::privatePaths: return host::GetClipboardData(PathsClipboardFormat());
        case ClipboardKind::vectorPaths: return host::GetClipboardData(VectorClipboardFormat());
        case ClipboardKind::picture: break;
    }
    return host::GetClipboardData(host::CF_DIB);
}

// What other programs can paste goes to the desktop's clipboard manager, to keep once we are gone; only a
// copy that was never offered to them goes away.
void ReleaseClipboardOnQuit() {
    if (!IsOurs()) return;
    if (host::IsClipboardFormatAvailable(host::CF_DIB) ||
        host::IsClipboardFormatAvailable(VectorClipboardFormat()))
        host::HandClipboardToManager();
    else
        host::EmptyClipboard();
}

void ClipboardDestroyed() {
    // The message may have waited in the queue while the user copied something again.
    if (!ApplicationExists() || IsOurs()) return;
    CatchFailure([] { ClipboardMgr().ClipboardChanged(); });
    sequenceSeen.reset();
    MarkMenusDirty();
}

}  // namespace kv
