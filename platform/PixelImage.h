// The pixel store of every bitmap: a 32-bit RGB image, and what one picture
// may cost whatever its file says.
#pragma once

#include <QImage>
#include <cstdint>
#include <optional>
#include <string>

// The budget every decoder checks before it allocates anything large. A
// 50-megapixel photo loads with room to spare; a small hostile file cannot ask
// for gigabytes.
constexpr std::int64_t MaxPicturePixels = 100'000'000;
// A decoder's own working memory besides the picture (a progressive JPEG keeps
// every coefficient of the picture until its last scan).
constexpr std::int64_t MaxDecoderWorkingBytes = std::int64_t{1} << 30;

// Nothing when a picture of that size fits the budget; else what is wrong, in
// words for the user ("too large (W x H pixels; ...)").
std::optional<std::string> PixelBudgetProblem(std::int64_t width, std::int64_t height);

// A 32-bit RGB image of that size, its pixels not yet set. Large pictures get
// memory in huge pages, which saves most of the page faults of a first write.
QImage NewRgbImage(int width, int height);
