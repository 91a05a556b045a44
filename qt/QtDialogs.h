// Message boxes and the colour chooser on screen, for the builder's application object.
#pragma once

#include "core/Dialogs.h"

class QWidget;

// Shows the box on screen; the application's default when no test answers it.
TModalResult ShowMessageBoxOnScreen(const TMessageBoxRequest& request);
// Shows the chooser on screen; the application's default when no test answers it.
bool ChooseColorOnScreen(TColor& color);
// Gives the keyboard back to the window a nested dialog was shown over, also
// where no window manager hands the focus back; nothing if it has gone or hides.
void ActivateAgain(QWidget* below);
