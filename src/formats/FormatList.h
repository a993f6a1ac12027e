// The list of image formats: the native one, TIFF, then those that other units register. What documents and
// file dialogs ask of it is declared in their Upcalls.h.
#pragma once

#include "document/ImageFormat.h"
#include "document/Upcalls.h"

namespace kv {

constexpr int kTIFFFormat = 1;

// From a module's InitializeModule. The object stays for the rest of the run, with the options last used.
TImageFormat& RegisterImageFormat(Owned<TImageFormat> format, std::string name);

// ReadDocumentWithFormat without a file or a progress report.
void ReadDocumentFromStream(TImageFormat& format, TImageDocument& document, TReadStream& stream);

}  // namespace kv
