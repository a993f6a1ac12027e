// What printing needs of the other feature folders.
#pragma once

namespace kv {

class TImageDocument;

// Defined in select

// Clips to the document's clipping path, if it has one, in the current PostScript output. The image is the
// unit square.
void WriteClippingPathPostScript(const TImageDocument& document);

}  // namespace kv
