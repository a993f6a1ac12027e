// The desktop's clipboard. It needs no opening. Whenever another program puts something there, the frame
// is posted WM_DESTROYCLIPBOARD, whether the contents were ours or not; our own changes post nothing.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "host/Messages.h"

namespace host {

// CF_TEXT is UTF-8. CF_DIB is a packed bitmap: a 40-byte header, its colours, its rows from the bottom
// up. Every picture another program offers arrives as a CF_DIB of 24 bits, laid over white.
enum : UINT { CF_TEXT = 1, CF_DIB = 8 };

// The largest side of an image. Another program's larger picture is not to be had as a CF_DIB.
constexpr int kLargestClipboardPictureSide = 30000;

UINT RegisterClipboardFormat(std::string_view name);  // travels as a MIME type made from the name

void EmptyClipboard();
// Adds to what we put there before, or replaces what another program did.
void SetClipboardData(UINT format, std::vector<uint8_t> data);
bool IsClipboardFormatAvailable(UINT format);
std::vector<uint8_t> GetClipboardData(UINT format);  // empty when it is not to be had

// A picture file of a kind that other programs offer, as a PNG or a BMP, as the CF_DIB that a paste of it
// takes; empty where it cannot be read.
std::vector<uint8_t> DibOfPictureFile(const std::vector<uint8_t>& file);

HWND GetClipboardOwner();               // the frame while the contents are ours
uint32_t GetClipboardSequenceNumber();  // changes whenever the contents do

// At a normal quit: hands what we put on the clipboard to the desktop's clipboard manager, so that it can
// still be pasted once we are gone. Returns at once when no manager runs, and waits a few seconds at most.
void HandClipboardToManager();

}  // namespace host
