#pragma once

namespace kv {

// Shows the help page of a context, or the contents for 0, and ends context-help mode.
void OpenHelp(int context);

// The help context of a standard dialog or palette; 0 for any other view id.
int HelpContextForView(int viewId);

}  // namespace kv
