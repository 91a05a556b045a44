// Panels and timers of the saver on X11.
#pragma once

#include <chrono>
#include <functional>
#include <string>

#include "x11/Controls.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised };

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

// A message-driven timer. Disabling it and enabling it again restarts its period.
class TTimer : public TComponent {
 public:
  // The owner keeps the timer until it goes.
  explicit TTimer(TControl* owner);
  ~TTimer() override;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  // An interval of 0 or less never ticks.
  void SetInterval(int milliseconds);
  std::function<void()> OnTimer;
  // One tick now, as the message loop would deliver it (errors go to the error box).
  void Fire();

  using Clock = std::chrono::steady_clock;
  // When the next tick is due; only while it runs.
  bool Running() const { return enabled_ && interval_ > 0; }
  Clock::time_point Due() const { return due_; }
  // The message loop's tick: fires when due and sets the next time.
  void TickIfDue(Clock::time_point now);

 private:
  void Restart();

  bool enabled_ = true;
  int interval_ = 1000;
  bool firing_ = false;
  Clock::time_point due_;
};
