#pragma once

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

    // The size that the palette wants; by default the one it was built with.
    virtual Point GetContentSize() const { return contentSize; }
    virtual int GetShrunkHeight() const { return kPaletteTitleHeight; }
    // Where it is, at its content size, but inside the screen.
    VRect ComputeStandardFrame() const;

    // Switches between the standard frame and the shrunk one. With toTitle it shrinks to the title alone.
    void ZoomPalette(bool toTitle);
    void ToggleZoom();

    // For the settings record of the palette's unit: 26 bytes. A null stream changes nothing.
    void WriteState(TWriteStream& stream) const;
    void ReadState(TReadStream* stream);

    bool wanted = false;  // the user's choice to see it, which outlasts hiding all palettes
    bool zoomed = false;  // shrunk, or folded to its caption

private:
    friend void ToggleFloatPalette(TFloatPalette& palette);

    void Reveal();

    Point contentSize;
    VRect rememberedFrame;  // the standard frame that it came back to; empty for none
    VRect alternateFrame;
    bool placed = false;
};

void ToggleFloatPalette(TFloatPalette& palette);
// Hides all palettes, or shows again those that the user wants. True when they are hidden now.
bool TogglePalettesHidden();
bool ArePalettesHidden();
// Realises the window's colours anew, on a screen that has a palette.
void RefreshWindowPalette(TWindow& window);

}  // namespace kv
