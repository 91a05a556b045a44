// The reference of bench/first_picture.sh: a big JPEG loaded as the saver
// loaded it before it shrank pictures while decoding, with the same units on
// the saver's backend: the stored bytes read whole, decoded at full size, then
// drawn into a screen-sized buffer through a copy at the size it is shown.
//   full_load FILE WIDTH HEIGHT
// prints: PEAK_RSS_KIB
#include <cstdio>
#include <string>

#include "base/Classes.h"
#include "base/JPEGBitmap.h"
#include "bench/PeakMemory.h"
#include "platform/Backend.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: full_load FILE WIDTH HEIGHT\n");
    return 2;
  }
  TApplication application(argc, argv);  // the saver's connection to the display
  const int width = std::stoi(argv[2]);
  const int height = std::stoi(argv[3]);

  TMemoryStream bytes;
  {
    TFileStream file(argv[1], fmOpenRead | fmShareDenyNone);
    bytes.CopyFrom(file, 0);
  }
  bytes.SetPosition(0);
  TJPEGBitmap picture;
  picture.LoadFromStream(bytes);
  bytes.Clear();

  TPixelImage screen(width, height);
  screen.Fill(0xFF000000u);
  const TPoint shown = ScaledToFit(picture.Width(), picture.Height(), width, height, false);
  TBitmap scaled;
  scaled.SetSize(shown.X, shown.Y);
  scaled.Canvas()->StretchDraw(Rect(0, 0, shown.X, shown.Y), picture);
  DrawPixels(screen, Rect(0, 0, shown.X, shown.Y), Rect(0, 0, width, height), scaled.Pixels(),
             Rect(0, 0, shown.X, shown.Y), TCopyMode::cmSrcCopy);
  std::printf("%ld\n", PeakRssKiB());
  return 0;
}
