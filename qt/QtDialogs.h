// Message boxes and the colour chooser on screen, for the builder's application object.
#pragma once

#include "toolkit/Dialogs.h"

class QWidget;

// Shows the box on screen; the application's default when no test answers it. It
// belongs to the active window, else to owner (nullptr for none), which gets the
// keyboard back when it goes.
TModalResult ShowMessageBoxOnScreen(const TMessageBoxRequest& request, QWidget* owner);
// Shows the chooser on screen; the application's default when no test answers it.
bool ChooseColorOnScreen(TColor& color);
// Gives the keyboard back to the window a nested dialog was shown over, also
// where no window manager hands the focus back; nothing if it has gone or hides.
void ActivateAgain(QWidget* below);
