/*
 * Computes window positions that count the window manager's frame too, so title bars stay on the
 * screen.
 */
#include "qt/Placement.h"

#include <QWidget>
#include <algorithm>

QMargins FrameMargins(const QWidget& window, const QWidget* like) {
  const QWidget& framed =
      like == nullptr || window.frameGeometry() != window.geometry() ? window : *like;
  const QRect outer = framed.frameGeometry();
  const QRect inner = framed.geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

QRect KeptInside(QRect place, const QRect& area) {
  // QRect's right() is left + width - 1, hence the + 1; a place wider than area keeps its left
  // edge inside.
  place.moveLeft(std::max(area.left(), std::min(place.left(), area.right() + 1 - place.width())));
  place.moveTop(std::max(area.top(), std::min(place.top(), area.bottom() + 1 - place.height())));
  return place;
}
