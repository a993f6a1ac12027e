// The base of the image file formats.
//
// The format list holds one object of each format, with the options last used. A document has a copy of its
// own, which remembers how its file was read or written, and each save works on a fresh copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/Object.h"
#include "platform/base/Bytes.h"

namespace kv {

class TFile;
class TImageDocument;
class TReadStream;
class TWriteStream;

constexpr int kNoFormat = -1;
constexpr int kNativeFormat = 0;

// What a file holds beside its pixels.
struct ImageResourceBlock {
    FourCC signature = 0;
    int id = 0;
    std::string name;
    Bytes data;

    bool operator==(const ImageResourceBlock&) const = default;
};

using ImageResources = std::vector<ImageResourceBlock>;  // see formats/ImageResources.h

// The size of a file before it is written.
struct WriteSize {
    int64_t least = 0;
    int64_t most = 0;
};

class TImageFormat : public TObject {
public:
    // NewSameFormat with CopySettings.
    Owned<TImageFormat> CopyFormat() const;

    virtual bool IsUsable() const { return true; }
    virtual bool AcceptsFileType(FourCC type, FourCC /*creator*/) const { return type == fileType; }
    virtual bool AcceptsFileName(std::string_view /*name*/) const { return false; }
    // Without the dot. The first is given to new files.
    virtual std::vector<std::string> Extensions() const = 0;

    virtual bool CanWrite(const TImageDocument& document) const = 0;
    // True when a plain save must not replace the file that was read, and asks for a name instead.
    virtual bool SecondWriteTest(const TImageDocument&) const { return false; }
    // Raises the silent failure when the user cancels.
    virtual void AskWriteOptions(TImageDocument&) {}

    virtual Owned<TImageFormat> NewSameFormat() const = 0;
    // Gives this format's options to another object of its class.
    virtual void CopySettings(TImageFormat& /*copy*/) const {}

    virtual void ReadImage(TImageDocument& document, TReadStream& stream) = 0;
    virtual void FinishRead(TImageDocument&) {}

    virtual int ChannelsToWrite(const TImageDocument& document) const;
    // Whether the file, read again, gives the image back in the mode that it has now.
    virtual bool KeepsMode(const TImageDocument&) const { return true; }
    // Fills writeSize.
    virtual void MeasureWrite(TImageDocument& document) = 0;
    virtual void WriteImage(TImageDocument& document, TWriteStream& stream) = 0;
    // The file is complete and has its name.
    virtual void FinishWrite(TImageDocument&) {}

    void AttachFile(const TFile& file);

    int index = kNoFormat;  // in the format list
    FourCC fileType = kBlankCode;
    FourCC creator = "Q4IM"_cc;
    std::string filePath;  // where a save will end up; the stream may be on a temporary beside it
    WriteSize writeSize;
    // ReadImage leaves the file's blocks here, and the document gets them afterwards. MeasureWrite and
    // WriteImage find the document's blocks here.
    ImageResources resources;
};

}  // namespace kv
