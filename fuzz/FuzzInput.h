// The fuzzer's bytes as the stream a loader reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/Classes.h"
#include "base/Graphics.h"
#include "base/SysUtils.h"

inline void FillStream(TMemoryStream& stream, const std::uint8_t* data, std::size_t size) {
  stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.SetPosition(0);
}

// Loads the stream from its start as the saver loads a big picture, shrunk to
// fit a small box as it is read, and traps on a picture larger than the box
// (unless fitting would leave it no pixel at all). A refusal is fine.
template <class Bitmap>
void LoadShrunkNoLargerThanTheBox(TMemoryStream& stream) {
  constexpr int BoxWidth = 37;
  constexpr int BoxHeight = 23;
  stream.SetPosition(0);
  Bitmap shrunk;
  shrunk.SetDrawBox(BoxWidth, BoxHeight);
  shrunk.SetShrinkToFit(true);
  try {
    shrunk.LoadFromStream(stream);
    const TPoint fitted =
        ScaledToFit(shrunk.FullWidth(), shrunk.FullHeight(), BoxWidth, BoxHeight, false);
    if ((shrunk.Width() > BoxWidth || shrunk.Height() > BoxHeight) && fitted.X > 0 &&
        fitted.Y > 0) {
      __builtin_trap();
    }
  } catch (const EInvalidGraphic&) {
  } catch (const EStreamError&) {
  }
}
