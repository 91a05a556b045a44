/*
 * Lays out, paints and hit-tests the tree of controls in a window. A control's bounds are relative
 * to its parent, and WindowOrigin adds them up to the window coordinates that painting and
 * hit-testing use. Changes climb to the root, whose WindowInvalidate, WindowMove and
 * WindowPaintNow answer for the window; painting goes down from a control to its children, later
 * ones on top. A size change lays out the children, and a change to an aligned child makes its
 * parent lay out again.
 */
#include "native/Controls.h"

#include <algorithm>

namespace {

// The right and bottom edges lie outside, so of two controls side by side only one claims a point
// on their common edge.
bool Inside(const TRect& r, TPoint p) {
  return p.X >= r.Left && p.Y >= r.Top && p.X < r.Right && p.Y < r.Bottom;
}

}  // namespace

TControl::TControl(TControl* parent) : parent_(parent) {
  if (parent_ != nullptr) {
    parent_->controls_.push_back(this);
    parent_->Own(this);
  }
}

TControl::~TControl() = default;

// The component is deleted with this control, so it must come from new and have no other owner.
void TControl::Own(TComponent* component) {
  owned_.emplace_back(component);
}

TControl* TControl::Root() {
  TControl* top = this;
  while (top->parent_ != nullptr) {
    top = top->parent_;
  }
  return top;
}

TPoint TControl::WindowOrigin() const {
  TPoint origin;
  // The root's own position is left out, as it is no part of window coordinates. A control at (5,
  // 5) in a panel at (10, 20) of the window lies at (15, 25), wherever the window stands.
  for (const TControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    origin.X += c->Left();
    origin.Y += c->Top();
  }
  return origin;
}

TRect TControl::WindowRect() const {
  const TPoint origin = WindowOrigin();
  return Bounds(origin.X, origin.Y, Width(), Height());
}

void TControl::Invalidate() {
  Root()->WindowInvalidate(WindowRect());
}

void TControl::Repaint() {
  Invalidate();
  Root()->WindowPaintNow();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  const TRect bounds = Bounds(left, top, std::max(width, 0), std::max(height, 0));
  if (bounds == bounds_) {
    return;
  }
  // WindowRect reads bounds_, so the old place must be taken before the new bounds are stored.
  const TRect from = WindowRect();
  const bool sameSize = bounds.Width() == Width() && bounds.Height() == Height();
  bounds_ = bounds;
  const TRect to = WindowRect();
  // A visible control that kept its size may have its pixels moved instead of painted again, if
  // MovesWhole allows it; otherwise both places are repainted.
  if (const auto clip = visible_ && sameSize ? MovesWhole(from, to) : std::nullopt) {
    Root()->WindowMove(from, to, *clip);
  } else if (visible_) {
    Root()->WindowInvalidate(from);  // where it stood
    Root()->WindowInvalidate(to);
  }
  AlignControls();
  if (align_ != TAlign::alNone) {
    RequestAlign();  // the parent lays out its aligned children again (not while it does so)
  }
}

std::optional<TRect> TControl::MovesWhole(const TRect& from, const TRect& to) const {
  if ((controlStyle_ & csOpaque) == 0) {
    return std::nullopt;
  }
  // A picture floating past its parent's edge shows only the part inside.
  TRect clip = parent_ != nullptr ? parent_->WindowRect() : WindowRect();
  for (const TControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    if (!c->parent_->visible_) {
      return std::nullopt;
    }
    clip = Intersection(clip, c->parent_->WindowRect());
  }
  // Both places count: a control lying over the old one would have its pixels carried along, and
  // one over the new one would be painted over.
  const TRect shown = Intersection(UnionRect(from, to), clip);
  // Children later in the list are painted on top. Each ancestor's later siblings are checked as
  // well, since a control over the parent covers this one too.
  for (const TControl* c = this; c->parent_ != nullptr; c = c->parent_) {
    const auto& siblings = c->parent_->controls_;
    const auto self = std::find(siblings.begin(), siblings.end(), c);
    for (auto above = self + (self != siblings.end() ? 1 : 0); above != siblings.end(); ++above) {
      if ((*above)->visible_ && Intersection((*above)->WindowRect(), shown) != TRect{}) {
        return std::nullopt;
      }
    }
  }
  return clip;
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) {
    return;
  }
  visible_ = visible;
  Invalidate();
  RequestAlign();
}

void TControl::SetAlign(TAlign align) {
  align_ = align;
  RequestAlign();
}

void TControl::SetColor(TColor color) {
  color_ = color;
  Invalidate();
}

void TControl::RequestAlign() {
  if (parent_ != nullptr) {
    parent_->AlignControls();
  }
}

// Placing a child calls its SetBounds, which asks this parent to align again; aligning_ stops that
// from recursing without end.
void TControl::AlignControls() {
  if (aligning_) {
    return;
  }
  aligning_ = true;
  AlignChildren(ClientRect(), controls_, [](TControl* child, const TRect& place) {
    child->SetBounds(place.Left, place.Top, place.Width(), place.Height());
  });
  aligning_ = false;
}

// area must already lie inside the pixels, as PaintTree makes sure: the rows are written with no
// check here.
void TControl::PaintSelf(TPixelImage& pixels, const TRect& area) {
  const std::uint32_t pixel = PixelOf(ColorToRGB(color_));
  for (int y = area.Top; y < area.Bottom; ++y) {
    std::fill_n(pixels.MutableRow(y) + area.Left, area.Width(), pixel);
  }
}

void TControl::PaintTree(TPixelImage& pixels, const TRect& clip) {
  if (!visible_) {
    return;
  }
  const TRect area =
      Intersection(Intersection(WindowRect(), clip), Rect(0, 0, pixels.Width(), pixels.Height()));
  if (area.Width() <= 0) {
    return;
  }
  PaintSelf(pixels, area);
  // Children get the clipped area, not clip, so none paints outside its parent.
  for (TControl* child : controls_) {
    child->PaintTree(pixels, area);
  }
}

// A child is asked only when the point lies inside its parent, so a part of it past the parent's
// edge, which is not painted, is not hit either.
TControl* TControl::ControlAt(TPoint point) {
  if (!visible_ || !Inside(WindowRect(), point)) {
    return nullptr;
  }
  // The last child painted lies on top.
  for (auto child = controls_.rbegin(); child != controls_.rend(); ++child) {
    if (TControl* hit = (*child)->ControlAt(point); hit != nullptr) {
      return hit;
    }
  }
  return this;
}

// ---- TGraphicControl ----

TGraphicControl::TGraphicControl(TControl* parent) : TControl(parent) {}

void TGraphicControl::PaintSelf(TPixelImage& pixels, const TRect& area) {
  // The control paints straight into the window's pixels, over what lies behind
  // it, clipped to the part of it being painted.
  const TPoint origin = WindowOrigin();
  // Both rectangles are in the control's own coordinates. For a control at (30, 40) in a 640 x 480
  // window the whole surface becomes (-30, -40, 610, 440), and window column 50 becomes 20.
  PaintOn(pixels, Rect(-origin.X, -origin.Y, pixels.Width() - origin.X, pixels.Height() - origin.Y),
          Rect(area.Left - origin.X, area.Top - origin.Y, area.Right - origin.X,
               area.Bottom - origin.Y));
}
