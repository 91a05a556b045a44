// The turn a camera asks for: the Orientation tag of a JPEG's Exif block. A
// phone stores a portrait photo lying on its side and says so here.
#pragma once

#include <cstdint>
#include <span>

class TBitmap;

// The Orientation (1 to 8) in an APP1 segment's data ("Exif\0\0" and a TIFF
// header, either byte order); 1 (as stored) when there is none or the block is
// damaged in any way. Reads only inside the bytes given.
int ExifOrientation(std::span<const std::uint8_t> app1);

// Turns and mirrors the picture as that orientation says, so it stands upright.
void ApplyOrientation(TBitmap& picture, int orientation);
