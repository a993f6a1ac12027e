// Items that show a picture: an SVG file, which a resource `picture ID path.svg` gives a number.
#pragma once

#include "dialogs/Controls.h"

namespace kv {

// A click sends kNoticePicture.
class TPicture : public TBufferedControl {
public:
    TPicture() { noticeNumber = kNoticePicture; }
    void Draw(const VRect& area) override;

    // 0 shows nothing.
    void SetPicture(int id);
    int GetPicture() const { return picture; }

private:
    int picture = 0;
};

// A push button sends kNoticeButton when it is released inside. A radio one turns itself on and the others
// beside it off as it is pressed, and sends kNoticePicture.
class TPictureButton : public TPicture {
public:
    void Draw(const VRect& area) override;
    void MouseDownInView(VPoint where, TToolboxEvent& event) override;

    void SetOn(bool turnOn);
    bool IsOn() const { return on; }

    bool radio = false;

private:
    bool on = false;
};

// The path under resources/, for DrawIcon.
const std::string& PicturePath(int id);

}  // namespace kv
