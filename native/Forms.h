// The saver's windows (forms), and the application object they belong to.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "native/Application.h"
#include "native/Controls.h"
#include "toolkit/Dialogs.h"
#include "toolkit/FormEvents.h"
#include "toolkit/TopLevels.h"
#include "toolkit/WindowSystem.h"

class TForm : public TControl, public TFormEvents, public TTopLevel, private TWindowEvents {
 public:
  TForm();
  ~TForm() override;

  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  TWindowState WindowState() const { return windowState_; }
  void SetWindowState(TWindowState state);

  void SetVisible(bool visible) override;
  void Close();
  // Destroys the window once the messages already queued are handled.
  void Release();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }

  // Every mouse event of the screen goes to this window while it is on screen.
  void TakeMouse();

  // What the application does with its windows.
  TForm* AsForm() override { return this; }
  bool TopVisible() const override { return Visible(); }
  void ShowTop() override { Show(); }
  void CloseTop() override { Close(); }
  Clock::time_point PaintIfDue(Clock::time_point now) override;
  void ApplyCursor() override;
  void TakeInput() override;
  void ReleaseMouse() override;

 protected:
  void WindowInvalidate(const TRect& rect) override { window_->Invalidate(rect); }
  void WindowPaintNow() override { window_->PaintNow(Width(), Height(), Visible()); }
  void WindowMove(const TRect& from, const TRect& to, const TRect& clip) override {
    window_->MoveArea(from, to, clip);
  }

 private:
  // What its window tells the form.
  void WindowMapped() override;
  void WindowResized(int width, int height) override;
  void WindowKey(Word key, TShiftState shift, std::optional<char> typed) override;
  void WindowMouse(TMouseAction action, TMouseButton button, TShiftState shift, TPoint at) override;
  void WindowCloseAsked() override { Close(); }
  void WindowPaint(TPixelImage& pixels, const TRect& area) override { PaintTree(pixels, area); }

  void PlaceOnScreen();
  void CreateHandle();
  void BecomeActiveForm();
  // A borderless full-screen window: placed by us, above every other window.
  bool OwnPlace() const {
    return BorderStyle == TBorderStyle::bsNone && windowState_ == TWindowState::wsMaximized;
  }
  // Shown in a host's window rather than one of its own.
  bool IsHosted() const;

  std::string caption_;
  TWindowState windowState_ = TWindowState::wsNormal;
  TModalResult modalResult_ = mrNone;
  bool capture_ = false;
  // Declared last: it goes first, while the form it tells of is whole.
  std::unique_ptr<TNativeWindow> window_;
};

// A window made on demand from what it is given: owned by the caller's
// scope, not the application.
template <class Form, class... Arguments>
std::unique_ptr<Form> MakeForm(Arguments&&... arguments) {
  auto form = std::make_unique<Form>(std::forward<Arguments>(arguments)...);
  if (Application != nullptr) {
    Application->Forms().Disown(form.get());
  }
  form->DoCreate();
  return form;
}
