// Reading and writing Windows bitmap files.
#pragma once

#include <functional>
#include <vector>

#include "base/PixelImage.h"
#include "base/Types.h"

class TStream;

struct DecodedBmp {
  TPixelImage Image;
  TPoint FullSize;              // as stored in the file; Image may be smaller
  int BitCount = 24;            // as stored in the file
  bool Monochrome = false;      // two colours, black and white
  std::vector<TColor> Palette;  // the file's colour table, if any
};

// The size to keep of a picture of fullSize; not larger than fullSize.
using TKeptSize = std::function<TPoint(TPoint fullSize)>;

// Reads one bitmap file from the stream's current position. Raises
// EInvalidGraphic with a message that says what is wrong with a damaged file.
// With keptSize, a picture kept smaller is averaged down as its rows are read,
// so it is never whole in memory at full size.
DecodedBmp DecodeBmp(TStream& stream, const TKeptSize& keptSize = nullptr);

// Writes a 24-bit bottom-up bitmap file.
void EncodeBmp24(const TPixelImage& image, TStream& stream);
