// An image: its description, its pixels, its selection and its views. Scratch, preview and clipboard images
// are documents too, without windows.
#pragma once

#include <array>
#include <string>

#include "color/model/ByteRange.h"
#include "color/model/Duotone.h"
#include "document/ChannelRecord.h"
#include "document/ImageFormat.h"
#include "document/Layer.h"
#include "document/PageSetup.h"
#include "framework/core/List.h"
#include "framework/documents/Document.h"

namespace kv {

class TImageView;
class TPathList;
class TPreviewHook;

// Codes that have a name, and stand for no channel.
constexpr int kNewChannelCode = -5;
constexpr int kGrayValueCode = kChannelIndexedGray;

struct Selection {
    VRect bounds;              // empty when nothing is selected
    TVMArray* mask = nullptr;  // the document's
    bool plain = true;         // all of the rectangle is fully selected
};

// What an image is, apart from its size and its pixels.
struct ImageKind {
    ImageMode mode = kModeGrayscale;
    int depth = 8;         // bits per channel: 1, 8 or 16
    int channelCount = 1;  // the colour channels of the mode, then the alpha channels

    bool operator==(const ImageKind&) const = default;
};

// An image's planes and what they are, outside a document: what a mode conversion builds, to be exchanged
// with the document's.
struct ImagePlanes : ImageKind {
    VRect bounds;
    ChannelPlanes planes;
};

struct NewImage {
    Point size;
    ImageMode mode = kModeRGB;
    int depth = 8;
    int channelCount = 3;
    Fixed resolution = 0;             // pixels per inch; outside 1 to 9999 the document keeps its own
    bool useBackgroundColor = false;  // in place of white
};

class TImageDocument : public TEditionDocument {
public:
    // The document is empty until it is read from its file, or InitNewImage or its maker fills it.
    void InitImageDocument(int formatIndex = kNoFormat, Owned<TFile> file = {});
    // Raises the code when ValidateImageParameters does not hold for the image.
    void InitNewImage(const NewImage& image, ErrorCode invalidCode = kErrSilent);
    // The size, the depth and the channel count are within limits and fit the mode.
    bool ValidateImageParameters() const;

    // What the image is. Change it only through the plane operations below.
    ImageMode Mode() const { return mode; }
    int Depth() const { return depth; }
    int ChannelCount() const { return channelCount; }
    ImageKind Kind() const { return {mode, depth, channelCount}; }

    // Pixels and channels. A channel code is a channel's number, or the code of a composite.

    VRect GetImageBounds() const { return layer->bounds; }
    VRect ClipToImageBounds(const VRect& area) const { return Overlap(area, layer->bounds); }
    VRect TileRectAtImagePoint(VPoint point) const;
    int64_t GetImageByteSize() const;
    TVMArray* GetDocumentPlane(int channel) const { return layer->planes[channel].get(); }
    int GetColorChannelCount() const { return ColorChannelCount(mode); }
    int GetCompositeChannelCode() const { return CompositeChannelCode(mode); }
    bool IsAlphaChannel(int channel) const { return channel >= GetColorChannelCount(); }
    bool IsSelectionEditChannel(int channel) const { return editingSelection && channel + 1 == channelCount; }
    std::string GetChannelName(int code) const;
    std::string GetStandardChannelName(int code) const;
    ChannelKind GetChannelColorKind(int channel) const;

    // Plane operations. The image's planes, its size, its mode, its depth and its channels change only
    // through these, which keep the views, the snapshot and the revert image in step with them.

    // What the image is to be, before it has planes: from a file's header, or for a new document.
    // ValidateImageParameters then tells whether it may be; MakeDescribedPlanes makes them, without contents.
    void DescribeImage(const ImageKind& kind, const VRect& bounds);
    void MakeDescribedPlanes();
    // New planes of the same mode, depth and channels, perhaps at another size: their bounds become the
    // image's. The snapshot and the revert image go, the views are drawn anew, and a window that fitted the
    // image fits it again. Hands back the old planes. For image and canvas size, rotating, flipping,
    // cropping.
    ChannelPlanes ReplacePlanes(ChannelPlanes planes);
    // Exchanges a channel's plane, of the image's bounds, with `plane`, either of which may be null, and
    // redraws the channel. The other takes it over with its record and its place.
    void SwapPlane(int channel, Owned<TVMArray>& plane);
    void SwapPlanes(ChannelSet channels, ChannelPlanes& planes);
    // The channel's plane, with a white one of 8 bits left in its place.
    Owned<TVMArray> TakePlane(int channel);
    // These change the list of channels; the caller then inserts or deletes the channel in the views.
    void AppendChannel(Owned<TVMArray> plane, const ChannelRecord& record);
    Owned<TVMArray> RemoveLastChannel();
    void ExchangeChannels(int channel, int other);
    // Exchanges the mode, the depth, the channels and their planes, and the bounds with `image`, so that
    // doing it twice changes nothing. A change of mode takes the snapshot and the revert image, which no
    // longer fit. The caller then gives the views their channels and their size. For mode conversions.
    void ExchangeImage(ImagePlanes& image);
    // The planes already hold the image in the other mode, which has as many channels: a gray image read
    // as a duotone, or one converted in place.
    void RelabelMode(ImageMode newMode);
    // Takes all the planes out of a document whose pixels are wanted elsewhere.
    ChannelPlanes ReleasePlanes();

    // Levels

    uint8_t NearestPaletteIndex(uint8_t red, uint8_t green, uint8_t blue) const;
    // White, or no ink. With `useKind` it is 0 in an alpha channel whose colour marks what is selected.
    uint8_t GetWhiteLevel(int channel, bool useKind = false) const;
    // What the foreground or the background colour paints into one of the target channels.
    uint8_t PaintColorLevel(bool foreground, ChannelSet target, int channel) const;
    void UpdateDuotoneColorTable();

    // The selection is a mask or a float. Changing it through these keeps its outline in step; with
    // `showEdges`, views that hid the outline show it again.

    TFloatLayer* GetFloat() const;
    bool FloatHasChannels(ChannelSet channels) const;
    bool FloatMatchesChannels(ChannelSet channels) const;
    bool HasSelection() const { return selectionMask || GetFloat(); }
    bool IsAllSelected() const;
    Selection GetSelection() const;
    Selection GetSelectionArea() const;  // cut to the image

    Owned<TVMArray> DropSelection(bool hideOutline = true);
    void SetSelectionMask(Owned<TVMArray> mask, bool faint, bool showEdges);
    // A float is not composited anew.
    void OffsetSelection(VPoint offset, bool faint);
    void SetFloat(Owned<TFloatLayer> newFloat, bool faint, bool showEdges);
    Owned<TFloatLayer> RemoveFloat(bool hideOutline = true);
    void SetSelectionEditing(bool editing, bool option);

    // Views

    // The program's current view, if it shows this document.
    virtual TImageView* CurrentView() const;
    void AddDocumentView(TImageView& view);
    void RemoveDocumentView(TImageView& view);

    // Redraws the area in the views that show one of these channels or of the float's.
    void InvalidateDocumentArea(ChannelSet channels, const VRect& area);
    void InvalidateDocumentChannels(ChannelSet channels) { InvalidateDocumentArea(channels, layer->bounds); }
    void InvalidateDocumentRulers();
    void UpdateDocumentSizeBoxes();
    // Around a change of the image's size, so that a window that fitted the image fits it again.
    void RememberViewSizes();
    void RestoreViewSizes();

    void FreeSnapshot();
    void FreeRevertImage() { revertPlanes = {}; }
    // Gives the record of the file's channels back as an undo finds it; the saved version read since lets go
    // of the channels that the record refused then and may serve again.
    void RestoreFileChannels(bool moved, int fileChannels);
    // A channel's planes in the snapshot and the revert image, which follow the channels when one of them is
    // deleted or comes back, so that no channel takes over another's. Null where they have none.
    struct KeptChannel {
        Owned<TVMArray> snapshot, revert;
        int snapshotNumber = 0;  // of the snapshot that its plane is of
    };
    // Those of the later channels move down. The channel has left the list of channels already.
    KeptChannel TakeKeptChannel(int channel);
    // Those from the channel on move up. The channel is in the list again.
    void PutKeptChannel(int channel, KeptChannel planes);

    // The document's own format if that can write it, else the one last chosen, else the native one.
    int FormatIndexForSaving() const;

    void RevertWithoutFile() override;  // runs the New dialog
    void FreeContents() override;
    void Revert() override;
    void RevertToSavedFile();  // after the user has agreed to lose the changes
    void ReadFromFile(TFile& file) override;
    void WriteToFile(TFile& file) override;
    int64_t AddToSaveSize(TFile& file) override;
    int64_t MostSaveSize(TFile& file) override;
    void SaveForCommand(int command) override;
    SaveAnswer AskSaveChanges() override;
    void MakeViews(bool forPrinting) override;
    void ShowAgain(int command) override;
    void ProcessMenuCommand(int command) override;
    void ProcessMenuSetup() override;
    void IdleWork(IdlePhase phase) override;

    Owned<TLayer> layer;  // its bounds are the image's, and its planes the channels
    std::array<ChannelRecord, kMaxChannels> channelRecords;
    DisplayColorTable colorTable;  // of an indexed image; a duotone's is made from its inks
    DuotoneRecord duotone;
    ByteRange byteRange;        // of the inks of a CMYK image
    PageSetupRecord pageSetup;  // holds the resolution

    Owned<TVMArray> selectionMask;  // null while the selection floats
    bool faintMask = false;  // no level reaches 128, so the outline is drawn around every level above 0
    bool editingSelection = false;  // the last channel holds the selection for the time being
    bool selectionEditOption = false;
    Owned<TPathList> pathList;

    VRect snapshotBounds;
    ChannelPlanes snapshotPlanes;
    // Counts the snapshots let go, so that a channel that comes back leaves out its plane of an earlier one.
    int snapshotNumber = 0;
    ChannelPlanes revertPlanes;  // the saved version, once a tool has asked for it
    ImageMode revertMode = kModeGrayscale;

    Owned<TImageFormat> format;                     // of its file
    std::vector<ImageResourceBlock> keptResources;  // read but not understood; they are written back
    bool changedOutside = false;                    // it differs from its file, though no change is counted
    // Since the file was read or saved, a channel has moved into another's place (by a deletion of any but
    // the last, an exchange, or a conversion that left one out), so that the file's alpha channels may not be
    // these by number.
    bool channelsMoved = false;
    // Of what the file was read from or saved with, as channels are numbered, less the last ones deleted
    // since: the channels from that number on are not the file's.
    int fileChannelCount = 0;
    // The masks that have been inverted since the file was read or saved, as what their colour indicates
    // changed, so that their pixels in the file mean the opposite now. By number, while no channel has moved.
    ChannelSet turnedChannels = 0;

    TList<TImageView> imageViews;  // walk it with ForEachElement
    VPoint rulerOrigin;
    VPoint nudgeOffset{320, 320};  // the step of Shift with an arrow or page key, in 1/32 pixel

    // Set by a dialog that previews its command, which owns them.
    Ref<TPreviewHook> previewHook;
    Ref<TLayer> previewCopy;  // the image at a reduction, for reduced views
    int previewReduction = 0;

protected:
    Owned<TFileHandler> MakeFileHandler(Owned<TFile> file) override;
    void Destroy() override;

private:
    ImageMode mode = kModeGrayscale;
    int depth = 8;
    int channelCount = 1;

    void ResetImageDocument();
    void ReleaseImage();
    void ReadSavedFileAside();
    void UnhideEdges();
    void ShowOutline();
    void HideOutline();
};

// The document joins the application's list; it leaves it when it is released.
Owned<TImageDocument> MakeImageDocument(int formatIndex = kNoFormat, Owned<TFile> file = {});

// In the order in which they were opened.
TList<TImageDocument> OpenImageDocuments();

// For a duotone image, the name of channel 0 depends on the number of inks.
std::string StandardChannelName(ImageMode mode, int code, int inkCount = 2);

}  // namespace kv
