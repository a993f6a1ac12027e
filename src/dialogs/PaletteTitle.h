// The title of a palette that has no caption of its own: it shows the window's title, and a double click
// on it zooms the palette as its caption would.
#pragma once

#include <string>
#include <string_view>

#include "dialogs/Controls.h"

namespace kv {

class TPaletteTitle : public TBufferedControl {
public:
    static constexpr size_t kLongestTitle = 63;  // bytes, which a longer title is cut to

    void CompleteSetup() override;
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;

    const std::string& GetPaletteTitle() const { return title; }
    void SetPaletteTitle(std::string_view newTitle, bool redraw);

private:
    std::string title;
};

}  // namespace kv
