#pragma once

#include "framework/utilities/DisplayDepth.h"
#include "framework/views/Window.h"

namespace kv {

class TReadStream;
class TWriteStream;

constexpr int kNoticeToggleZoom = 1100;
constexpr int kPaletteTitleHeight = 15;

// A floating window that is hidden and shown with all the others, and comes back where the user left it.
// It is made once; closing only hides it.
class TFloatPalette : public TFloatWindow {
public:
    TFloatPalette() { freeOnClose = false; }

    void CompleteSetup() override;
    void CommitAndClose() override;
    void SetPlacement() override;
    void DrawUpdate(const VRect& area) override;
    void RespondToNotice(int notice, TEventHandler* source, TToolboxEvent* event) override;
    int PartAtPoint(Point onScreen, int part) const override;

    // The size that the palette wants; by default the one it was built with.
    virtual Point GetContentSize() const { return contentSize; }
    // The most that it grows to by itself, as the info palette does with the readouts of a tool.
    virtual Point GetLargestContentSize() const { return GetContentSize(); }
    virtual int GetShrunkHeight() const { return TitleHeight(); }
    // Of the strip that a palette without a caption draws its title in; one with a caption has none.
    int TitleHeight() const;
    // Where it is, at its content size, but inside the screen.
    VRect ComputeStandardFrame() const;

    // Switches between the standard frame and the shrunk one. With toTitle it shrinks to the title alone.
    void ZoomPalette(bool toTitle);
    void ToggleZoom();
    bool IsShrunk() const { return zoomed & kZoomShrunk; }
    // The platform window has been folded to its caption, or unfolded to the size it had.
    virtual void NoteFolded(bool folded);

    // For the settings record of the palette's unit: 26 bytes. A null stream changes nothing.
    void WriteState(TWriteStream& stream) const;
    void ReadState(TReadStream* stream);

    // What zoomed holds. It is stored as it is, and a fold was all there was before shrinking was.
    static constexpr uint8_t kZoomFolded = 0x01;  // the platform window shows its caption alone
    static constexpr uint8_t kZoomShrunk = 0x02;  // the palette shows its alternate frame

    bool wanted = false;  // the user's choice to see it, which outlasts hiding all palettes
    uint8_t zoomed = 0;

private:
    friend void ToggleFloatPalette(TFloatPalette& palette);

    void Reveal();

    Point contentSize;
    VRect rememberedFrame;  // the standard frame that it came back to; empty for none
    VRect alternateFrame;
    bool placed = false;
    DisplayMode displayMode;  // at the last update
};

void ToggleFloatPalette(TFloatPalette& palette);
// Hides all palettes, or shows again those that the user wants. True when they are hidden now.
bool TogglePalettesHidden();
bool ArePalettesHidden();
// Realises the window's colours anew, on a screen that has a palette.
void RefreshWindowPalette(TWindow& window);
// With no document window in front, the screen gets the standard colours again, through the tools palette.
void RefreshPaletteColorsWithoutDocuments();

}  // namespace kv
