// The levels of a TIFF file beside those of a document.
#pragma once

#include "engine/suites/FileSuite.h"
#include "formats/tiff/Directory.h"

namespace kv::tiff {

// The bytes of one row of a strip.
inline int RowBytesOf(const StripCoding& coding) {
    return BytesForPixels(coding.columns, coding.bitsPerSample * coding.samplesPerPixel);
}

inline Block PixelsOf(uint8_t* data, const StripCoding& coding) {
    return PackedBlock(data, {coding.rows, coding.columns}, coding.bitsPerSample * coding.samplesPerPixel);
}

// Where the two disagree, they do so in bits that need only be flipped, either way: all those of an ink or of
// a gray that counts from the other end, and the sign of Lab's a and b.
class LevelFlipper {
public:
    // For rows whose first sample belongs to that channel.
    LevelFlipper(Photometric photometric, int documentDepth, const StripCoding& coding, int firstChannel);

    void Flip(Block rows) const;

private:
    Bytes flips;  // for one row; empty when there are none
};

// The predictor, for samples of 8 or 16 bits.
void ApplyPredictor(Block pixels, const StripCoding& coding);
void UndoPredictor(Block pixels, const StripCoding& coding);

}  // namespace kv::tiff
