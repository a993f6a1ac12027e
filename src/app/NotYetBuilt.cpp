// Stand-ins for the parts of the program that are still to come. Each does nothing or raises the
// not-implemented failure, and the menu item or tool that would reach it is grayed.

#include "adjust/filters/Filter.h"
#include "color/model/ByteRange.h"
#include "color/picker/Upcalls.h"
#include "dialogs/Upcalls.h"
#include "document/ChannelRecord.h"
#include "document/ImageCommand.h"
#include "document/ImageDocument.h"
#include "document/ImageFormat.h"
#include "document/ImageView.h"
#include "document/Info.h"
#include "document/Upcalls.h"
#include "engine/Upcalls.h"
#include "framework/core/Module.h"
#include "framework/core/Streams.h"
#include "framework/views/View.h"
#include "platform/base/Failure.h"
#include "platform/shell/Upcalls.h"
#include "platform/toolbox/ColorModels.h"
#include "platform/toolbox/Cursors.h"
#include "platform/toolbox/Upcalls.h"
#include "print/Upcalls.h"
#include "print/eps/EPSFormat.h"

namespace kv {

// Painting

}  // namespace kv
