// The saver's message box on X11, for its application object.
#pragma once

#include <functional>

#include "toolkit/Dialogs.h"

struct XConnection;
class TEventRouter;

// Shows the box above everything and takes the input until Enter, Esc or a
// click on OK closes it; handleMessage waits for and handles the next message,
// and says false when the program is ending (the box goes then too).
TModalResult ShowMessageBoxOnScreen(XConnection& connection, TEventRouter& router,
                                    const TMessageBoxRequest& request,
                                    const std::function<bool()>& handleMessage);
