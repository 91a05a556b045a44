// The saver's message box on X11, for its application object.
#pragma once

#include "core/Dialogs.h"

// Shows the box over the show and waits for Enter, Esc or a click on OK.
TModalResult ShowMessageBoxOnScreen(const TMessageBoxRequest& request);
