// The whole dialog toolkit. docs/dialogs.md says how to use it.
#pragma once

#include "dialogs/AngleDial.h"
#include "dialogs/Controls.h"
#include "dialogs/Dialog.h"
#include "dialogs/Fields.h"
#include "dialogs/Pictures.h"
#include "dialogs/Popup.h"
#include "dialogs/Ramps.h"
#include "dialogs/Sliders.h"
#include "dialogs/Tracking.h"
#include "dialogs/Units.h"
#include "dialogs/ViewClasses.h"
