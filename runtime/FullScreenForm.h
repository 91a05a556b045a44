// The events of a full-screen window that shows pictures until the user ends
// it: the test view, the preview and the saver's window.
#pragma once

#include <initializer_list>

#include "platform/Backend.h"

// Hands each event of form to its handler of the same name (FormCreate,
// FormActivate, FormClose, FormKeyDown, FormKeyPress, FormMouseDown). A click
// on one of clickable (the picture panel, the picture) is a click on the form:
// every part of the screen ends the show alike.
template <class Form>
void WireFullScreenEvents(Form& form, std::initializer_list<TControl*> clickable = {}) {
  form.OnCreate = [&form] { form.FormCreate(); };
  form.OnActivate = [&form] { form.FormActivate(); };
  form.OnClose = [&form](TCloseAction& action) { form.FormClose(action); };
  form.OnKeyDown = [&form](Word& key, TShiftState shift) { form.FormKeyDown(key, shift); };
  form.OnKeyPress = [&form](char& key) { form.FormKeyPress(key); };
  const auto mouseDown = [&form](TMouseButton button, TShiftState shift, int x, int y) {
    form.FormMouseDown(button, shift, x, y);
  };
  form.OnMouseDown = mouseDown;
  for (TControl* control : clickable) {
    control->OnMouseDown = mouseDown;
  }
}
