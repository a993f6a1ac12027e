/*
 * Supplies what image formats share: duplicating a format object with its options, a default
 * channel count, and noting the file's path.
 */
#include "document/ImageFormat.h"

#include "document/ImageDocument.h"
#include "framework/core/File.h"

namespace kv {

Owned<TImageFormat> TImageFormat::CopyFormat() const {
    Owned<TImageFormat> copy = NewSameFormat();
    copy->index = index;
    copy->fileType = fileType;
    copy->creator = creator;
    // The path, write size and resource blocks are not copied here; they concern one particular
    // file.
    CopySettings(*copy);
    return copy;
}

int TImageFormat::ChannelsToWrite(const TImageDocument& document) const {
    return document.ChannelCount();
}

void TImageFormat::AttachFile(const TFile& file) {
    filePath = file.GetSpecification();
}

}  // namespace kv
