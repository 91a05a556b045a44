// Any bytes behind the stub decode to settings that are either refused or safe
// to index, and every picture they point at lies inside the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "base/JPEGBitmap.h"
#include "formats/Pack.h"
#include "runtime/ssheadF.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  formats::BytesPackSource file(std::span(data, size));
  const formats::PackHead pack = formats::ReadPackHead(file, 0);
  const auto problem = ssheadF::PackProblem(pack, "FUZZ.SCR");
  if (!problem) {
    for (std::int32_t i = 0; i < pack.Settings.PictureCount; ++i) {
      const auto& slot = pack.Settings.Pictures.at(static_cast<std::size_t>(i));
      if (slot.Name().size() > formats::PictureNameMax) {
        std::abort();
      }
      (void)IsJpegName(slot.Name());
      if (const auto extent = formats::LocatePicture(slot, file.Size(), 0)) {
        if (extent->Start < 0 || extent->Size < 0 ||
            extent->Start + extent->Size > static_cast<std::int64_t>(size)) {
          std::abort();
        }
      }
    }
  }
  const auto again = formats::DecodeSettings(formats::EncodeSettings(pack.Settings));
  if (!(again == pack.Settings)) {
    std::abort();
  }
  return 0;
}
