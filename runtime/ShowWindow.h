// The full-screen window a slide show runs in, as the saver's window and the
// builder's preview both have it: a panel in the background colour filling it,
// the picture on that panel, the step timer and the seconds timer. It moves and
// shows the picture as its show says; the window built on it loads the pictures
// and hands in the settings.
#pragma once

#include "formats/SaverSettings.h"
#include "imaging/EnhImage.h"
#include "platform/Backend.h"
#include "runtime/SlideShow.h"

class TShowWindow : public TForm, private TSlideShowStage {
 public:
  TPanel* Panel1;        // the picture panel: fills the window
  TEnhImage* EnhImage1;  // the picture
  TTimer* Timer1;        // the step timer
  TTimer* Timer2;        // the seconds timer
  TSlideShow SlideShow;

  void Timer1Timer();
  void Timer2Timer();
  // Colours the panel, hides the pointer, sets the step timer and takes the mouse.
  void ApplySettings();

 protected:
  // The show runs on a copy of settings.
  explicit TShowWindow(const formats::SaverSettings& settings);

 private:
  TPoint StageSize() const override;
  TRect PictureBounds() const override;
  bool PictureFillsPanel() const override;
  void MovePicture(int left, int top) override;
  void SetPictureVisible(bool visible) override;
  void RepaintStage() override;
  void EnableStepTimer(bool enabled) override;
  void EnableSecondsTimer(bool enabled) override;
  void CaptureMouse() override;
};
