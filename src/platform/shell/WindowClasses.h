// The window classes of the shell. All have Window::Dispatch for their procedure.
#pragma once

namespace kv {

constexpr char kFrameClass[] = "KVFrameC";
constexpr char kDocumentClass[] = "KVDocC";
constexpr char kFloatingClass[] = "KVFloatC";
constexpr char kViewClass[] = "KVViewC";
constexpr char kInfoBoxClass[] = "InfoBox";
constexpr char kSplashClass[] = "KVSplashC";

}  // namespace kv
