// What the full-screen windows that show pictures until the user ends it have
// alike: the test view, the preview and the saver's window.
#pragma once

#include <initializer_list>

#include "platform/Backend.h"

// Their handlers, and their events wired to them. FormCreate, FormActivate
// and FormClose are each window's own; any key or mouse button ends the show
// alike, each window in its own way (EndShow).
class TFullScreenHandlers {
 public:
  virtual void FormCreate() = 0;
  virtual void FormActivate() = 0;
  virtual void FormClose(TCloseAction& action) = 0;
  void FormKeyDown(Word&, TShiftState) { EndShow(); }
  void FormKeyPress(char&) { EndShow(); }
  void FormMouseDown(TMouseButton, TShiftState, int, int) { EndShow(); }

 protected:
  ~TFullScreenHandlers() = default;
  // A modal result for a window shown modally, or closing.
  virtual void EndShow() = 0;

  // Hands each event of form to its handler of the same name. A click on one
  // of clickable (the picture panel, the picture) is a click on the form:
  // every part of the screen ends the show alike.
  void WireEvents(TForm& form, std::initializer_list<TControl*> clickable = {}) {
    form.OnCreate = [this] { FormCreate(); };
    form.OnActivate = [this] { FormActivate(); };
    form.OnClose = [this](TCloseAction& action) { FormClose(action); };
    form.OnKeyDown = [this](Word& key, TShiftState shift) { FormKeyDown(key, shift); };
    form.OnKeyPress = [this](char& key) { FormKeyPress(key); };
    const auto mouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
      FormMouseDown(button, shift, x, y);
    };
    form.OnMouseDown = mouseDown;
    for (TControl* control : clickable) {
      control->OnMouseDown = mouseDown;
    }
  }
};
