// Paths on the clipboard: a view that holds a copy with the frame and resolution of its image. It offers the
// program's own records and the text that vector-drawing programs paste.
#pragma once

#include "document/ImageCommand.h"
#include "framework/views/View.h"
#include "select/paths/PathRecords.h"

namespace kv {

class TPathClipboard : public TView {
public:
    FourCC KindCode() const override { return "pclp"_cc; }
    bool SupportsClipboardType(FourCC type) const override { return type == "Q4pa"_cc; }
    void WriteClipboardData() override;

    // The two forms for the system's clipboard.
    Bytes PrivateForm() const;
    std::string VectorText() const;

    ClipboardFrame frame;
    Owned<TPath> heldPath = NewPath({});
    bool wholePath = false;  // a copy of a whole path, with its name

protected:
    void Destroy() override;
};

Owned<TPathClipboard> NewPathClipboard(const ClipboardFrame& frame);
// A whole path, or what is selected of it.
Owned<TPathClipboard> MakePathClipboard(const TImageDocument& document, const TPath& path, bool whole);
// From the records of the system's clipboard; null when it holds none that can be used.
Owned<TPathClipboard> ImportPathScrap(ByteSpan records);

// The clipboard holds paths.
bool ClipboardHoldsPath();
// The name of a whole path on the clipboard; false for parts, or a path without a name.
bool ClipboardPathName(std::string& name);
// How clipboard pixels map onto the view's image: a whole path onto the whole image, parts to the middle of
// what the view shows, at their physical size.
AffineTransform PasteTransform(const TImageView& view, const TPathClipboard& clipboard);
// The clipboard's path mapped into the view's image, selected.
Owned<TPath> TransformedClipboardPath(const TImageView& view, std::string name);

Owned<TImageCommand> NewCutPathCommand(TImageView& view, TPath& path, bool whole, bool withDelete);
Owned<TImageCommand> NewCopyPathCommand(TImageView& view, TPath& path, bool whole);
Owned<TImageCommand> NewPastePathCommand(TImageView& view, TPath& path);

}  // namespace kv
