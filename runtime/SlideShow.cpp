#include "runtime/SlideShow.h"

#include "base/ScopeExit.h"
#include "base/SysUtils.h"

TSlideShow::TSlideShow(TSlideShowStage& stage, const formats::SaverSettings& settings)
    : stage_(stage), settings_(settings) {}

std::int32_t TSlideShow::StepInterval() const {
  return settings_.FloatMode != 0 ? 1000 - settings_.FloatSpeed : SecondInterval;
}

void TSlideShow::Start() {
  Randomize();
  TickCount = 0;
  PlaceCount = 1;
  SecondCount = 0;
  stage_.EnableStepTimer(true);
  stage_.EnableSecondsTimer(true);
  stage_.SetPictureVisible(false);
  PictureIndex = 1;
  stage_.LoadPicture();
  PlaceAtRandom();
  stage_.SetPictureVisible(true);
  MovingUp = true;  // a floating picture starts towards the top left
  MovingLeft = true;
  stage_.CaptureMouse();
}

void TSlideShow::PlaceAtRandom() {
  const TPoint stage = stage_.StageSize();
  const TRect picture = stage_.PictureBounds();
  // X first, then Y: one seed gives one sequence of places.
  const int x = Random(stage.X - picture.Width());
  const int y = Random(stage.Y - picture.Height());
  stage_.MovePicture(x, y);
}

void TSlideShow::PlaceRandomly() {
  ++PlaceCount;
  stage_.SetPictureVisible(false);
  stage_.RepaintStage();
  PlaceAtRandom();
  stage_.SetPictureVisible(true);
}

void TSlideShow::FloatStep() {
  // A picture that fills the panel cannot move; its direction still follows
  // the edges. One that moves is moved as it is, neither hidden nor shown
  // again, so that the window can move its pixels on screen instead of
  // painting them anew at every step.
  const bool moves = !stage_.PictureFillsPanel();
  // The left and top edges are tested before the move, the right and bottom after it.
  const TRect before = stage_.PictureBounds();
  if (before.Left <= 0) {
    MovingLeft = false;
  }
  if (before.Top <= 0) {
    MovingUp = false;
  }
  if (moves) {
    stage_.MovePicture(before.Left + (MovingLeft ? -FloatStepPixels : FloatStepPixels),
                       before.Top + (MovingUp ? -FloatStepPixels : FloatStepPixels));
  }
  const TRect after = stage_.PictureBounds();
  const TPoint stage = stage_.StageSize();
  if (stage.X - after.Width() < after.Left) {
    MovingLeft = true;
  }
  if (stage.Y - after.Height() < after.Top) {
    MovingUp = true;
  }
}

void TSlideShow::NextPicture() {
  ++PictureIndex;
  if (PictureIndex > settings_.PictureCount) {
    PictureIndex = 1;
  }
  if (settings_.PictureCount > 1) {
    stage_.LoadPicture();
  }
}

void TSlideShow::SecondsTimerTick() {
  ++SecondCount;
}

void TSlideShow::StepTimerTick() {
  ++TickCount;
  if (settings_.FloatMode != 0) {
    if (SecondCount >= settings_.FloatSeconds) {
      stage_.EnableSecondsTimer(false);
      SecondCount = 0;
      // Whether or not the next picture loads, its second count starts again.
      const ScopeExit restart([this] { stage_.EnableSecondsTimer(true); });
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
      stage_.EnableStepTimer(false);
      PlaceRandomly();
      stage_.EnableStepTimer(true);
    }
  }
}
