// Where a window goes on the desktop, frame and all.
#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// What the window manager's frame adds around window's client area; for a
// window it has not framed yet, what it adds around like.
QMargins FrameMargins(const QWidget& window, const QWidget* like);
// place moved as little as it takes to lie inside area (where it fits).
QRect KeptInside(QRect place, const QRect& area);
