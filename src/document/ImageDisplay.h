// How one view turns the channels of its document into screen pixels. It is settled once, from the screen,
// the mode and the channels shown, and made anew when one of them changes.
#pragma once

#include <optional>

#include "engine/suites/DisplaySuite.h"
#include "framework/utilities/ChannelSets.h"
#include "platform/toolbox/Colors.h"

namespace kv {

class TImageDocument;
class TLayer;
struct ViewChannels;

enum class DisplayMethod {
    bits,  // of a bitmap image, as they are
    // One channel alone:
    grayToBits,
    grayToPlanes,
    grayLevels,
    grayTo16Levels,
    tintTo16Levels,
    ownIndexes,
    // By way of 4-byte pixels:
    pixelsToBits,
    pixels,
    pixelsToPlanes,
    pixelsToCube,
    pixelsDiffused,
};

class ImageDisplay {
public:
    ImageDisplay(const TImageDocument& document, const ViewChannels& channels, int screenDepth);

    // False once the screen or the make-up of the document has changed.
    bool Suits(const TImageDocument& document, int screenDepth) const;
    DisplayMethod Method() const { return method; }
    // The colours that the window should ask of a screen with a palette.
    std::optional<PaletteRecord> WindowPalette() const;

    struct Target {
        const PixelMap& map;
        VPoint origin;  // of the map, in view coordinates
        bool sharedCube = false;
    };
    // Reductions show every so-manyth pixel. An enlarged pixel is drawn whole, even where it reaches beyond
    // the rectangle.
    void DrawLayer(const TLayer& layer, const VRect& viewRect, int magnification, const Target& target) const;
    // How many rows of tiles a band that a view draws at once may span, so that a band shared by the workers
    // is as many rows of the window as a row of tiles is at full size.
    int TileRowsPerBand(int magnification) const;

private:
    class Piece;

    struct Overlay {
        int channel = 0;
        std::array<uint8_t, 3> color{};
        LookUpTable weights{};
    };

    void ChooseChannels(const TImageDocument& document);
    void ChooseTint(const TImageDocument& document);
    void ChooseMethod();
    bool MakeOwnColorTable();
    void MakeColorTable();

    struct PieceWork;
    void PreparePiece(const TLayer& layer, const VRect& imageRect, int magnification, ChannelSet locked,
                      Bytes& memory, PieceWork& work) const;
    void PutPiece(const PieceWork& work, const Target& target) const;
    void Convert(const Piece& piece, Block output, DitherPlace place) const;
    void ConvertChannel(const Piece& piece, Block output, DitherPlace place) const;
    void BuildPixels(const Piece& piece, Block pixels) const;
    void GatherComposite(const Piece& piece, Block pixels) const;
    void CompositeToRGB(Block pixels) const;
    bool TransferEnlarges() const;
    int OutputDepth() const;

    int screenDepth;
    ImageMode mode;
    int documentDepth;
    int channelCount;
    ChannelSet visible;

    int shown = kChannelNone;  // a channel or a composite; with none, the overlays lie on white
    int extra = kChannelNone;
    std::vector<Overlay> overlays;
    std::optional<PalettePlanes> tint;     // the colours of a single channel that is not shown gray
    std::optional<LookUpTable> inkLevels;  // from the document's range of inks to the standard one
    bool coarseCMYK = false;
    bool corrected = false;  // by the screen tables
    bool systemPalette = false;

    DisplayMethod method = DisplayMethod::pixels;
    LookUpTable indexes{};
    ColorTableRef colorTable;
};

}  // namespace kv
