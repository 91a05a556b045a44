// Reads a screenshot and tells where the picture is: the box around the pixels
// that differ from the background colour (or, given a colour, that have it),
// how many they are, and their mean colour.
//   shot_probe FILE RRGGBB [COLOUR]   prints "LEFT TOP RIGHT BOTTOM COUNT R G B" or "none"
#include <QImage>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: shot_probe FILE RRGGBB [COLOUR]\n");
    return 2;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) {
    std::fprintf(stderr, "shot_probe: cannot read %s\n", argv[1]);
    return 2;
  }
  const long background = std::strtol(argv[2], nullptr, 16);
  const int br = (background >> 16) & 0xFF, bg = (background >> 8) & 0xFF, bb = background & 0xFF;
  const bool wanted = argc == 4;
  const long colour = wanted ? std::strtol(argv[3], nullptr, 16) : 0;
  const int cr = (colour >> 16) & 0xFF, cg = (colour >> 8) & 0xFF, cb = colour & 0xFF;
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  long count = 0, r = 0, g = 0, b = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      const auto near = [p](int r0, int g0, int b0) {
        return std::abs(qRed(p) - r0) <= 8 && std::abs(qGreen(p) - g0) <= 8 &&
               std::abs(qBlue(p) - b0) <= 8;
      };
      if (wanted ? !near(cr, cg, cb) : near(br, bg, bb)) {
        continue;
      }
      left = std::min(left, x), top = std::min(top, y);
      right = std::max(right, x), bottom = std::max(bottom, y);
      ++count, r += qRed(p), g += qGreen(p), b += qBlue(p);
    }
  }
  if (count == 0) {
    std::printf("none\n");
    return 0;
  }
  std::printf("%d %d %d %d %ld %ld %ld %ld\n", left, top, right + 1, bottom + 1, count, r / count,
              g / count, b / count);
  return 0;
}
