#pragma once

#include "framework/views/View.h"

namespace kv {

// A view whose Draw starts on a cleared area, and is seen only once it is finished. The window's own
// backing image is the buffer: nothing reaches the screen until the program next polls.
class TBufferedView : public TView {
public:
    void CompleteSetup() override;

    // 1: black on white. 0: the colours of the window.
    int bufferDepth = 1;
};

class TDeepBufferedView : public TBufferedView {
public:
    TDeepBufferedView() { bufferDepth = 0; }
};

}  // namespace kv
