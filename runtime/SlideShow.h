// The slide show that both the saver's window and the builder's preview run:
// the timing, the placements, the float's steps and the picture changes. It
// holds no window: it works on the stage its window gives it, with the settings
// it was given, so it runs the same whatever shows it, or in a test on nothing.
#pragma once

#include <cstdint>

#include "base/Types.h"
#include "formats/SaverSettings.h"

// What a slide show needs of the window it runs in.
class TSlideShowStage {
 public:
  // Shows the show's slot PictureIndex, read and decoded as the window reads pictures.
  virtual void LoadPicture() = 0;
  // The area the picture moves over: the window's client area.
  virtual TPoint StageSize() const = 0;
  virtual TRect PictureBounds() const = 0;
  // A picture too large for the panel fills it: moving it does nothing.
  virtual bool PictureFillsPanel() const = 0;
  virtual void MovePicture(int left, int top) = 0;
  virtual void SetPictureVisible(bool visible) = 0;
  // Paints the window at once: a picture hidden vanishes from its place now.
  virtual void RepaintStage() = 0;
  // Enabling a timer that was stopped starts its period afresh.
  virtual void EnableStepTimer(bool enabled) = 0;
  virtual void EnableSecondsTimer(bool enabled) = 0;
  // Brings every mouse event to the window.
  virtual void CaptureMouse() = 0;

 protected:
  ~TSlideShowStage() = default;
};

class TSlideShow {
 public:
  // How far a floating picture moves on each step, in both directions.
  static constexpr int FloatStepPixels = 5;
  // The seconds timer's period; also the step timer's in random mode.
  static constexpr std::int32_t SecondInterval = 1000;

  // stage must outlive the show.
  TSlideShow(TSlideShowStage& stage, const formats::SaverSettings& settings);

  const formats::SaverSettings& Settings() const { return settings_; }
  // The step timer's period in milliseconds: a floating picture steps every
  // 1000 - FloatSpeed ms (the settings dialog's 899 to 999: 101 to 1 ms); in
  // random mode the step timer counts seconds.
  std::int32_t StepInterval() const;

  // The show from slot 1 with fresh counters: what every activation does.
  void Start();
  // What each tick of the step timer and of the seconds timer does.
  void StepTimerTick();
  void SecondsTimerTick();
  // The picture to a new random place, counted as one more placement.
  void PlaceRandomly();
  // One diagonal step, turning at the edges.
  void FloatStep();
  // The picture to a random place where it lies wholly on the stage (at 0 where it cannot).
  void PlaceAtRandom();

  std::int32_t TickCount = 0;     // step timer ticks since the last placement
  std::int32_t SecondCount = 0;   // seconds timer ticks since the last picture change
  std::int32_t PlaceCount = 0;    // placements of the current picture
  std::int32_t PictureIndex = 1;  // slot on screen, 1-based
  // The float direction: towards the left edge, towards the top edge.
  bool MovingLeft = true;
  bool MovingUp = true;

 private:
  void NextPicture();

  TSlideShowStage& stage_;
  const formats::SaverSettings settings_;
};
