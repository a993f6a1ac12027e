// Image resource blocks: what a file holds beside its pixels. Each unit that keeps something with a document
// registers a handler for its blocks, and so has it saved in every format. docs/formats.md lists the ids.
#pragma once

#include <optional>

#include "document/ImageFormat.h"

namespace kv {

constexpr FourCC kImageResourceSignature = "Q4IM"_cc;

constexpr int kResolutionResource = 100;
constexpr int kChannelsResource = 101;
constexpr int kDuotoneResource = 1018;
constexpr int kInkRangeResource = 1019;

// These two know blocks of the program's own signature only. Adding replaces a block of that id.
void AddImageResource(ImageResources& resources, int id, Bytes data, std::string name = {});
std::optional<ImageResourceBlock> TakeImageResource(ImageResources& resources, int id);

// The form in files. Reading takes `count` bytes, also from a stream in hexadecimal mode.
Bytes EncodeImageResources(const ImageResources& resources);
ImageResources ReadImageResources(TReadStream& stream, int64_t count);

class CImageResourceHandler {
public:
    // Takes its blocks and gives what they hold to the document, which has its pixels. Nothing in them can be
    // trusted. Blocks that nobody takes stay with the document, and are written back.
    virtual void ReadResources(TImageDocument& document, ImageResources& resources) = 0;
    virtual void WriteResources(const TImageDocument& document, ImageResources& resources) = 0;

protected:
    ~CImageResourceHandler() = default;
};

// From a module's InitializeModule. The handler lives for the rest of the run.
void RegisterImageResourceHandler(CImageResourceHandler& handler);

// Through all handlers.
void ApplyImageResources(TImageDocument& document, ImageResources resources);
ImageResources CollectImageResources(const TImageDocument& document);

}  // namespace kv
