/*
 * Joins a window to the slide show that runs in it. Timer ticks go into SlideShow, which acts on
 * the window only through the stage overrides below: they report sizes, move or hide the picture
 * and switch the timers. ApplySettings reads colour and step interval from the show's own
 * settings.
 */
#include "runtime/ShowWindow.h"

#include "toolkit/Windows.h"

// SlideShow is built before this body runs, while the panel, picture and timer pointers are still
// unset, so its constructor must not call the stage.
TShowWindow::TShowWindow(const formats::SaverSettings& settings) : SlideShow(*this, settings) {
  BorderStyle = TBorderStyle::bsNone;
  FormStyle = TFormStyle::fsStayOnTop;
  SetWindowState(TWindowState::wsMaximized);

  Panel1 = new TPanel(this);
  Panel1->SetAlign(TAlign::alClient);
  Panel1->BevelOuter = TBevelCut::bvNone;

  EnhImage1 = new TEnhImage(Panel1);
  EnhImage1->SetAutoSize(true);

  // Nothing of the show runs before the window is up: its activation starts
  // both timers, so no tick comes while a start-up box is open.
  Timer1 = new TTimer(this);
  Timer1->SetInterval(TSlideShow::SecondInterval);
  Timer1->SetEnabled(false);
  Timer2 = new TTimer(this);
  Timer2->SetInterval(TSlideShow::SecondInterval);
  Timer2->SetEnabled(false);

  Timer1->OnTimer = [this] { Timer1Timer(); };
  Timer2->OnTimer = [this] { Timer2Timer(); };
}

void TShowWindow::ApplySettings() {
  Panel1->SetColor(SlideShow.Settings().BackColor);
  HideMouseCursor();
  // Replaces the interval given at construction; Timer2 keeps SecondInterval.
  Timer1->SetInterval(SlideShow.StepInterval());
  SetCapture(this);
}

void TShowWindow::Timer1Timer() {
  SlideShow.StepTimerTick();
}

void TShowWindow::Timer2Timer() {
  SlideShow.SecondsTimerTick();
}

// ---- the stage the show runs on ----

TPoint TShowWindow::StageSize() const {
  return TPoint{ClientWidth(), ClientHeight()};
}

TRect TShowWindow::PictureBounds() const {
  // Relative to Panel1, which fills the client area, so these bounds compare directly with
  // StageSize.
  return Bounds(EnhImage1->Left(), EnhImage1->Top(), EnhImage1->Width(), EnhImage1->Height());
}

bool TShowWindow::PictureFillsPanel() const {
  return EnhImage1->Align() != TAlign::alNone;
}

void TShowWindow::MovePicture(int left, int top) {
  // Only the position changes; the current size is passed back in.
  EnhImage1->SetBounds(left, top, EnhImage1->Width(), EnhImage1->Height());
}

void TShowWindow::SetPictureVisible(bool visible) {
  EnhImage1->SetVisible(visible);
}

void TShowWindow::RepaintStage() {
  Repaint();
}

void TShowWindow::EnableStepTimer(bool enabled) {
  Timer1->SetEnabled(enabled);
}

void TShowWindow::EnableSecondsTimer(bool enabled) {
  Timer2->SetEnabled(enabled);
}

void TShowWindow::CaptureMouse() {
  SetCapture(this);
}
