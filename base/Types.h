// Basic value types of the layer: colours, rectangles, input states.
#pragma once

#include <cstdint>
#include <vector>

using TColor = std::int32_t;  // 0x00BBGGRR, or a system colour with the top byte 0x80

constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clNavy = 0x800000;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clNone = 0x1FFFFFFF;

// System colours: resolved against the desktop's palette when drawn.
constexpr TColor clSystemColor = static_cast<TColor>(0x80000000);
constexpr TColor clBtnFace = clSystemColor | 15;
constexpr TColor clWindow = clSystemColor | 5;
constexpr TColor clWindowText = clSystemColor | 8;
constexpr TColor clBtnText = clSystemColor | 18;

// Bit 25 marks a palette-relative colour; on true-colour displays it changes nothing.
constexpr TColor PaletteRelativeFlag = 0x02000000;

constexpr std::uint8_t GetRValue(TColor c) {
  return static_cast<std::uint8_t>(c & 0xFF);
}
constexpr std::uint8_t GetGValue(TColor c) {
  return static_cast<std::uint8_t>((c >> 8) & 0xFF);
}
constexpr std::uint8_t GetBValue(TColor c) {
  return static_cast<std::uint8_t>((c >> 16) & 0xFF);
}
constexpr TColor RGB(int r, int g, int b) {
  return static_cast<TColor>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}

// The plain 0x00BBGGRR value of any colour, system colours included.
TColor ColorToRGB(TColor color);

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

constexpr TRect Rect(int left, int top, int right, int bottom) {
  return TRect{left, top, right, bottom};
}
constexpr TRect Bounds(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}

// The part two rectangles share; empty (all zero) when they share none.
inline TRect Intersection(const TRect& a, const TRect& b) {
  const TRect r{a.Left > b.Left ? a.Left : b.Left, a.Top > b.Top ? a.Top : b.Top,
                a.Right < b.Right ? a.Right : b.Right, a.Bottom < b.Bottom ? a.Bottom : b.Bottom};
  return r.Width() > 0 && r.Height() > 0 ? r : TRect{};
}

// The smallest rectangle holding both; an empty one adds nothing.
inline TRect UnionRect(const TRect& a, const TRect& b) {
  if (a.Width() <= 0 || a.Height() <= 0) {
    return b;
  }
  if (b.Width() <= 0 || b.Height() <= 0) {
    return a;
  }
  return TRect{a.Left < b.Left ? a.Left : b.Left, a.Top < b.Top ? a.Top : b.Top,
               a.Right > b.Right ? a.Right : b.Right, a.Bottom > b.Bottom ? a.Bottom : b.Bottom};
}

// The rectangle moved by dx, dy.
inline TRect Moved(const TRect& rect, int dx, int dy) {
  return Bounds(rect.Left + dx, rect.Top + dy, rect.Width(), rect.Height());
}

// What of a lies outside b: up to four rectangles (a itself when they share
// nothing).
inline std::vector<TRect> Difference(const TRect& a, const TRect& b) {
  const TRect shared = Intersection(a, b);
  if (shared.Width() <= 0 || shared.Height() <= 0) {
    return {a};
  }
  std::vector<TRect> parts;
  for (const TRect& part :
       {Rect(a.Left, a.Top, a.Right, shared.Top), Rect(a.Left, shared.Bottom, a.Right, a.Bottom),
        Rect(a.Left, shared.Top, shared.Left, shared.Bottom),
        Rect(shared.Right, shared.Top, a.Right, shared.Bottom)}) {
    if (part.Width() > 0 && part.Height() > 0) {
      parts.push_back(part);
    }
  }
  return parts;
}

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

using TShiftState = unsigned;
constexpr TShiftState ssShift = 1;
constexpr TShiftState ssAlt = 2;
constexpr TShiftState ssCtrl = 4;
constexpr TShiftState ssLeft = 8;
constexpr TShiftState ssRight = 16;
constexpr TShiftState ssMiddle = 32;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TBevelCut { bvNone, bvLowered, bvRaised };

// The place of a child aligned to a side of space (its own height or width
// across it) or filling it; space loses what the child takes.
inline TRect AlignedPlace(TAlign align, TRect& space, int width, int height) {
  TRect place = space;
  switch (align) {
    case TAlign::alTop:
      place.Bottom = space.Top + height;
      space.Top += height;
      break;
    case TAlign::alBottom:
      place.Top = space.Bottom - height;
      space.Bottom -= height;
      break;
    case TAlign::alLeft:
      place.Right = space.Left + width;
      space.Left += width;
      break;
    case TAlign::alRight:
      place.Left = space.Right - width;
      space.Right -= width;
      break;
    default:
      break;
  }
  if (place.Right < place.Left)
    place.Right = place.Left;
  if (place.Bottom < place.Top)
    place.Bottom = place.Top;
  return place;
}

// Lays out the visible aligned children of a control whose client area is
// client, in the order top, bottom, left, right, client: place(child, rect)
// moves one. Every window backend lays out its controls so.
template <class Child, class Place>
void AlignChildren(TRect client, const std::vector<Child*>& children, Place place) {
  for (const TAlign pass :
       {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    for (Child* child : children) {
      if (child->Align() == pass && child->Visible()) {
        place(child, AlignedPlace(pass, client, child->Width(), child->Height()));
      }
    }
  }
}

// Virtual key codes of the keys the programs look at.
using Word = std::uint16_t;
constexpr Word VK_RETURN = 0x0D;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_SPACE = 0x20;
constexpr Word VK_F1 = 0x70;
