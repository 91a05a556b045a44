// Reading and writing Windows bitmap files.
#pragma once

#include <vector>

#include "platform/PixelImage.h"
#include "platform/Types.h"

class TStream;

struct DecodedBmp {
  TPixelImage Image;
  int BitCount = 24;            // as stored in the file
  bool Monochrome = false;      // two colours, black and white
  std::vector<TColor> Palette;  // the file's colour table, if any
};

// Reads one bitmap file from the stream's current position. Raises
// EInvalidGraphic with a message that says what is wrong with a damaged file.
DecodedBmp DecodeBmp(TStream& stream);

// Writes a 24-bit bottom-up bitmap file.
void EncodeBmp24(const TPixelImage& image, TStream& stream);
