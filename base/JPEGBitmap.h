// TJPEGBitmap, the bitmap that reads and writes JPEG, shared by both programs.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/Graphics.h"
#include "base/JPEGError.h"
#include "base/SysUtils.h"

// A bitmap that loads from and saves to JPEG streams; once loaded it is an
// ordinary bitmap.
class TJPEGBitmap : public TBitmap {
 public:
  // Decodes at full size, or smaller as the draw box and shrink-to-fit ask
  // (see TBitmap). On failure raises EJPEGError with the library's message;
  // the previous picture stays unless the failure came while finishing.
  void LoadFromStream(TStream& stream) override;
  // Writes a baseline JPEG, quality 85, with optimised Huffman tables.
  void SaveToStream(TStream& stream) const override;

  std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TJPEGBitmap>(*this); }
  std::string ClassName() const override { return "TJPEGBitmap"; }
};

// The kind of a picture named so, by its name alone: ".JPG" in any case.
bool IsJpegName(std::string_view name);

// Whether the picture in stream is to be decoded as a JPEG: by its first bytes
// (a JPEG's or a bitmap's signature), and by its name (".JPG" in any case) only
// when they are neither. The stream stays where it was.
bool IsJpegPicture(TStream& stream, std::string_view name);

// Each program's start-up: pictures loaded from files named *.jpg or *.jpeg
// (in any case) are decoded as JPEG from then on.
void RegisterPictureFormats();
