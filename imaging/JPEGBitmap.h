// TJPEGBitmap, the bitmap that reads and writes JPEG, shared by both programs.
#pragma once

#include <memory>
#include <string>

#include "platform/Graphics.h"
#include "platform/SysUtils.h"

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

class EJPEGError : public EInvalidGraphic {
  using EInvalidGraphic::EInvalidGraphic;
};

// Each program's start-up: pictures loaded from files named *.jpg or *.jpeg
// (in any case) are decoded as JPEG from then on.
void RegisterPictureFormats();
