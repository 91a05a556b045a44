// The desktop and mouse capture on X11: the saver's backend of platform/Windows.h.
// (This unit leaves Xlib out: its Screen type and our Screen() cannot meet.)
#include "core/Windows.h"

#include "x11/Forms.h"

namespace {

class TX11Desktop final : public TDesktop {
 public:
  // The saver draws no desktop controls: the classic colours serve.
  TColor SystemColor(int index) const override { return ClassicSystemColor(index); }
  int ScreenWidth() const override {
    return Application != nullptr ? Application->ScreenWidth() : 640;
  }
  int ScreenHeight() const override {
    return Application != nullptr ? Application->ScreenHeight() : 480;
  }
  // The saver shows no busy pointer: its pointer is hidden while it runs.
  void ApplyCursor(int, TCursor) override {
    if (Application != nullptr) {
      Application->ApplyCursor();
    }
  }
};

}  // namespace

void RegisterX11Desktop(bool registered) {
  static TX11Desktop desktop;
  SetDesktop(registered ? &desktop : nullptr);
}

void SetCapture(TControl* control) {
  if (control == nullptr) {
    return;
  }
  if (TForm* window = control->Window(); window != nullptr) {
    window->TakeMouse();
  }
}

void ReleaseCapture() {
  if (Application == nullptr) {
    return;
  }
  for (TForm* form : {Application->ActiveForm(), Application->MainForm()}) {
    if (form != nullptr) {
      form->ReleaseMouse();
    }
  }
}
