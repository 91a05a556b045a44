/*
 * Draws a panel's bevels and caption from its current fields at each paint, and drives a toolkit
 * timer with a QTimer whose timeouts call Fire.
 */
#include "qt/ExtCtrls.h"

#include <QPainter>

// ---- TPanel ----

TPanel::TPanel(QWidget* parent) : TControl(parent) {
  setAutoFillBackground(true);
  SetColor(clBtnFace);
}

void TPanel::SetCaption(const std::string& caption) {
  caption_ = caption;
  update();
}

void TPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  QRect area = rect();
  const auto bevel = [&](TBevelCut cut) {
    if (cut == TBevelCut::bvNone) {
      return;
    }
    const QColor light = cut == TBevelCut::bvRaised ? Qt::white : QColor(128, 128, 128);
    const QColor dark = cut == TBevelCut::bvRaised ? QColor(128, 128, 128) : Qt::white;
    for (int i = 0; i < BevelWidth; ++i) {
      painter.fillRect(QRect(area.left(), area.top(), area.width(), 1), light);
      painter.fillRect(QRect(area.left(), area.top(), 1, area.height()), light);
      painter.fillRect(QRect(area.left(), area.bottom(), area.width(), 1), dark);
      painter.fillRect(QRect(area.right(), area.top(), 1, area.height()), dark);
      // Each ring moves area inward, so the inner bevel starts where the outer one ended and the
      // caption gets what is left: with BevelWidth 2 and both bevels drawn, 4 pixels in from each
      // side.
      area.adjust(1, 1, -1, -1);
    }
  };
  bevel(BevelOuter);
  bevel(BevelInner);
  if (!caption_.empty()) {
    painter.setFont(font());
    painter.setPen(ToQColor(Font.Color));
    const Qt::Alignment place =
        LeftJustified ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter;
    painter.drawText(area.adjusted(LeftJustified ? 2 : 0, 0, 0, 0), place,
                     QString::fromStdString(caption_));
  }
}

// ---- TTimer ----

TTimer::TTimer(QObject* owner) : QObject(owner) {
  timer_.setTimerType(Qt::PreciseTimer);
  // No context object is needed: timer_ is a member, so the connection ends with this object.
  QObject::connect(&timer_, &QTimer::timeout, [this] { Fire(); });
  Restart();
}

void TTimer::Restart() {
  // Stopped first, so that the timer stays idle when Running() is false.
  timer_.stop();
  if (Running()) {
    timer_.start(Interval());
  }
}
