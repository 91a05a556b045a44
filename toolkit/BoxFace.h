// A message box drawn into 32-bit pixels with a bitmap font of our own, for a
// window system that has no fonts to lend: the box goes on the saver's own
// surface, over the show. It looks like the X11 box: a dark title strip with
// the caption, the text wrapped between words, an OK button at the bottom.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Types.h"
#include "toolkit/Dialogs.h"

// No box is taller than this many pixels: a longer text loses its last lines.
constexpr int BoxFaceMaxHeight = 4096;

class TBoxFace {
 public:
  // scale 1 or 2 (pixel doubling for large outputs); other values are held to 1..4.
  TBoxFace(const TMessageBoxRequest& request, int scale);

  // Width and height in pixels.
  TPoint Size() const;
  // In box coordinates.
  TRect OkButton() const;
  bool HitsOk(TPoint inBox) const;
  // The text lines as drawn: wrapped, with '?' for every character the font lacks.
  const std::vector<std::string>& Lines() const { return lines_; }
  const std::string& Caption() const { return caption_; }

  // Draws the box with its top-left at origin into pixels 0xFFRRGGBB, stride
  // pixels a row, whose extent is target. Only pixels inside both clip and
  // target change, and any clip gives the pixels drawing the whole box gives.
  void Draw(std::uint32_t* pixels, int stride, const TRect& target, TPoint origin,
            const TRect& clip) const;

 private:
  int scale_;
  std::string caption_;
  std::vector<std::string> lines_;
  // The layout at scale 1.
  int width_ = 0;
  int height_ = 0;
  TRect button_;
};
