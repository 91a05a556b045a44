// Panels and timers of the saver on X11.
#pragma once

#include <string>

#include "native/Controls.h"
#include "toolkit/Timers.h"

class TPanel : public TControl {
 public:
  explicit TPanel(TControl* parent);

  // The saver's panels carry no text; a caption is kept but not drawn.
  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  TBevelCut BevelOuter = TBevelCut::bvRaised;
  TBevelCut BevelInner = TBevelCut::bvNone;
  int BevelWidth = 1;
  bool LeftJustified = false;

 protected:
  void PaintSelf(TPixelImage& pixels, const TRect& area) override;

 private:
  std::string caption_;
};

// A message-driven timer, ticked by the application's message loop.
class TTimer : public TComponent, public TLoopTimer {
 public:
  // The owner keeps the timer until it goes.
  explicit TTimer(TControl* owner);
  ~TTimer() override;
};
