// Panels and timers.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

#include "qt/Controls.h"

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TControl {
 public:
  explicit TPanel(QWidget* parent);

  std::string Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TBevelCut BevelOuter = TBevelCut::bvRaised;
  TBevelCut BevelInner = TBevelCut::bvNone;
  int BevelWidth = 1;
  bool LeftJustified = false;  // the caption's place: left, or centred

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::string caption_;
};

// A message-driven timer. Disabling it and enabling it again restarts its period.
class TTimer : public QObject {
 public:
  explicit TTimer(QObject* owner);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  int Interval() const { return interval_; }
  // An interval of 0 or less never ticks.
  void SetInterval(int milliseconds);
  std::function<void()> OnTimer;
  // One tick now, as the message loop would deliver it (errors go to the error box).
  void Fire();

 private:
  void Restart();

  QTimer timer_;
  bool enabled_ = true;
  int interval_ = 1000;
};
