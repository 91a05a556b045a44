// Panels and timers.
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>
#include <string>

#include "qt/Controls.h"
#include "toolkit/Timers.h"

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

// A message-driven timer on Qt's clock.
class TTimer : public QObject, public TCustomTimer {
 public:
  explicit TTimer(QObject* owner);

 protected:
  void Restart() override;

 private:
  QTimer timer_;
};
