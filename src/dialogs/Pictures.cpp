/*
 * Draws pictures by resource number and makes buttons of them. A push button follows the pointer
 * until release, while a radio one acts at once on all radio buttons under its superview.
 */
#include "dialogs/Pictures.h"

#include "dialogs/Tracking.h"
#include "platform/base/Resources.h"
#include "platform/toolbox/Theme.h"

namespace kv {

const std::string& PicturePath(int id) {
    return GetResource("picture", id).Word(2);
}

void TPicture::Draw(const VRect&) {
    if (picture == 0) return;
    DrawIcon(PicturePath(picture), GetViewExtent(),
             IsViewOperable(*this) ? IconState::normal : IconState::dimmed);
}

void TPicture::SetPicture(int id) {
    if (std::exchange(picture, id) != id) MarkStale();
}

void TPictureButton::Draw(const VRect& area) {
    if (radio)
        Draw3DButtonFrame(GetViewExtent(), on);
    else
        Draw3DFrame(GetViewExtent(), on);
    // Drawn last, so that the picture lies over the frame.
    TPicture::Draw(area);
}

void TPictureButton::MouseDownInView(VPoint where, TToolboxEvent& event) {
    if (radio) {
        // Pressing one that is already on changes nothing, but the notice is sent all the same.
        for (TPictureButton* button : ItemsOfClass<TPictureButton>(*Superview()))
            if (button->radio) button->SetOn(button == this);
        DeliverNotice(kNoticePicture, this, &event);
        return;
    }
    FollowPointer(*this, where, [&](VPoint point) { SetOn(GetViewExtent().Contains(point)); });
    // After tracking, on tells whether the pointer was last inside; outside means no press.
    if (!on) return;
    SetOn(false);
    DeliverNotice(kNoticeButton, this, &event);
}

void TPictureButton::SetOn(bool turnOn) {
    if (std::exchange(on, turnOn) != turnOn) MarkStale();
}

}  // namespace kv
