#include "runtime/SlideShow.h"

#include "core/ScopeExit.h"
#include "core/SysUtils.h"
#include "core/Windows.h"

TSlideShowForm::TSlideShowForm(const formats::SaverSettings& settings, bool& movingLeft,
                               bool& movingUp)
    : settings_(settings), movingLeft_(movingLeft), movingUp_(movingUp) {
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
  Timer1->SetInterval(1000);
  Timer1->SetEnabled(false);
  Timer2 = new TTimer(this);
  Timer2->SetInterval(1000);
  Timer2->SetEnabled(false);

  Timer1->OnTimer = [this] { Timer1Timer(); };
  Timer2->OnTimer = [this] { Timer2Timer(); };
}

void TSlideShowForm::ApplySettings() {
  Panel1->SetColor(settings_.BackColor);
  HideMouseCursor();
  Timer1->SetInterval(settings_.FloatMode != 0 ? 1000 - settings_.FloatSpeed : 1000);
  SetCapture(this);
}

void TSlideShowForm::StartShow() {
  Randomize();
  TickCount = 0;
  PlaceCount = 1;
  SecondCount = 0;
  Timer1->SetEnabled(true);
  Timer2->SetEnabled(true);
  EnhImage1->Hide();
  PictureIndex = 1;
  LoadPicture();
  PlaceAtRandom();
  EnhImage1->Show();
  movingUp_ = true;  // a floating picture starts towards the top left
  movingLeft_ = true;
  SetCapture(this);
}

void TSlideShowForm::PlaceAtRandom() {
  const int x = Random(ClientWidth() - EnhImage1->Width());
  const int y = Random(ClientHeight() - EnhImage1->Height());
  EnhImage1->SetTop(y);
  EnhImage1->SetLeft(x);
}

void TSlideShowForm::PlaceRandomly() {
  ++PlaceCount;
  EnhImage1->Hide();
  Repaint();
  PlaceAtRandom();
  EnhImage1->Show();
}

void TSlideShowForm::FloatStep() {
  // A picture that fills the panel cannot move; hiding and showing it would only
  // repaint the whole screen on every step. Its direction still follows the edges.
  const bool moves = EnhImage1->Align() == TAlign::alNone;
  if (moves) {
    EnhImage1->Hide();
  }
  // The left and top edges are tested before the move, the right and bottom after it.
  if (EnhImage1->Left() <= 0) {
    movingLeft_ = false;
  }
  if (EnhImage1->Top() <= 0) {
    movingUp_ = false;
  }
  if (moves) {
    EnhImage1->SetLeft(movingLeft_ ? EnhImage1->Left() - 5 : EnhImage1->Left() + 5);
    EnhImage1->SetTop(movingUp_ ? EnhImage1->Top() - 5 : EnhImage1->Top() + 5);
  }
  if (ClientWidth() - EnhImage1->Width() < EnhImage1->Left()) {
    movingLeft_ = true;
  }
  if (ClientHeight() - EnhImage1->Height() < EnhImage1->Top()) {
    movingUp_ = true;
  }
  if (moves) {
    EnhImage1->Show();
  }
}

void TSlideShowForm::NextPicture() {
  ++PictureIndex;
  if (PictureIndex > settings_.PictureCount) {
    PictureIndex = 1;
  }
  if (settings_.PictureCount > 1) {
    LoadPicture();
  }
}

void TSlideShowForm::Timer2Timer() {
  ++SecondCount;
}

void TSlideShowForm::Timer1Timer() {
  ++TickCount;
  if (settings_.FloatMode != 0) {
    if (SecondCount >= settings_.FloatSeconds) {
      Timer2->SetEnabled(false);
      SecondCount = 0;
      // Whether or not the next picture loads, its second count starts again.
      const ScopeExit restart([this] { Timer2->SetEnabled(true); });
      NextPicture();
    }
    FloatStep();
  } else if (TickCount >= settings_.RandomSeconds) {
    if (PlaceCount != settings_.RandomTimes) {
      TickCount = 0;
      PlaceRandomly();
    } else {
      NextPicture();
      PlaceCount = 0;
      TickCount = 0;
      Timer1->SetEnabled(false);
      PlaceRandomly();
      Timer1->SetEnabled(true);
    }
  }
}
