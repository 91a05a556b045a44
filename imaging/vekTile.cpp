#include "imaging/vekTile.h"

TvekTile::TvekTile(TControl* owner) : TGraphicControl(owner) {
  image_.OnChange = [this] { ImageChanged(); };
  tranColor_ = 0;
  transparent_ = false;
  SetBounds(0, 0, 64, 64);
}

TvekTile::~TvekTile() {
  image_.OnChange = nullptr;
}

void TvekTile::SetImage(const TBitmap* bitmap) {
  if (bitmap != nullptr) {
    image_.Assign(*bitmap);  // runs ImageChanged through the tile's change notification
  } else {
    image_.SetHeight(0);
    image_.SetWidth(0);
  }
}

void TvekTile::SetTransparent(bool value) {
  if (value == transparent_) {
    return;
  }
  transparent_ = value;
  ImageChanged();
}

HPALETTE TvekTile::GetPalette() const {
  return image_.Width() > 0 && image_.Height() > 0 ? image_.Palette() : 0;
}

void TvekTile::ImageChanged() {
  // Blackening the tile below is itself a change of the tile.
  if (changing_) {
    return;
  }
  changing_ = true;
  tranColor_ = image_.TransparentColor() | PaletteRelativeFlag;
  if (transparent_) {
    BuildMaskAndBlacken();
  }
  changing_ = false;
  Invalidate();
}

// The mask marks the pixels of the transparent colour; those pixels of the tile
// itself become black, and stay black should Transparent go off again.
void TvekTile::BuildMaskAndBlacken() {
  const int width = image_.Width();
  const int height = image_.Height();
  tileMask_.SetMonochrome(true);
  tileMask_.SetSize(width, height);
  if (width == 0 || height == 0) {
    return;
  }
  const std::uint32_t transparent = static_cast<std::uint32_t>(ColorToRGB(tranColor_ & 0xFFFFFF));
  const std::uint32_t key = ((transparent & 0xFF) << 16) | (transparent & 0xFF00) |
                            ((transparent >> 16) & 0xFF);  // as 0x00RRGGBB
  for (int y = 0; y < height; ++y) {
    std::uint32_t* tile = image_.ScanLine(y);
    std::uint32_t* mask = tileMask_.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      const bool hit = (tile[x] & 0xFFFFFF) == key;
      mask[x] = hit ? 0xFFFFFFFFu : 0xFF000000u;
      if (hit) {
        tile[x] = 0xFF000000u;
      }
    }
  }
}

void TvekTile::Paint() {
  const int w = image_.Width();
  const int h = image_.Height();
  if (w <= 0 || h <= 0) {
    return;  // an empty tile paints nothing
  }
  TCanvas& canvas = *Canvas();
  for (int y = 0; y < Height(); y += h) {
    for (int x = 0; x < Width(); x += w) {
      if (!transparent_) {
        canvas.CopyMode = TCopyMode::cmSrcCopy;
        canvas.Draw(x, y, image_);
      } else {
        canvas.CopyMode = TCopyMode::cmSrcAnd;  // mask white keeps the background
        canvas.Draw(x, y, tileMask_);
        canvas.CopyMode = TCopyMode::cmSrcPaint;  // the tile, black where transparent
        canvas.Draw(x, y, image_);
      }
    }
  }
  canvas.CopyMode = TCopyMode::cmSrcCopy;
}
