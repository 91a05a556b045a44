// The slide show that both the saver's window and the builder's preview run.
// A window built on it hands in where its settings come from and its pair of
// direction flags, and shows each picture with its own LoadPicture; the timing,
// the placements, the float's steps and the picture changes are the same code.
#pragma once

#include <cstdint>

#include "formats/SaverSettings.h"
#include "imaging/EnhImage.h"
#include "platform/Backend.h"

class TSlideShowForm : public TForm {
 public:
  // settings and both flags must outlive the window.
  TSlideShowForm(const formats::SaverSettings& settings, bool& movingLeft, bool& movingUp);

  TPanel* Panel1;
  TEnhImage* EnhImage1;
  TTimer* Timer1;
  TTimer* Timer2;

  void Timer1Timer();
  void Timer2Timer();
  // Shows slot PictureIndex.
  virtual void LoadPicture() = 0;
  void PlaceRandomly();
  void FloatStep();
  // Colours the panel, hides the pointer, sets the step timer and takes the mouse.
  void ApplySettings();

  std::int32_t TickCount = 0;     // Timer1 ticks since the last placement
  std::int32_t SecondCount = 0;   // Timer2 ticks since the last picture change
  std::int32_t PlaceCount = 0;    // placements of the current picture
  std::int32_t PictureIndex = 1;  // slot on screen, 1-based

 protected:
  const formats::SaverSettings& Settings() const { return settings_; }
  // The show from slot 1 with fresh counters: what every activation does.
  void StartShow();
  void PlaceAtRandom();
  void NextPicture();

 private:
  const formats::SaverSettings& settings_;
  bool& movingLeft_;
  bool& movingUp_;
};
