// Any bytes behind the stub decode to settings that are either refused or safe to index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "formats/SaverSettings.h"
#include "runtime/ssheadF.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ssheadF::PackRead pack;
  pack.Settings = formats::DecodeSettings(std::span(data, size));
  pack.BytesRead = static_cast<std::int64_t>(std::min(size, formats::SaverSettingsSize));
  const auto problem = ssheadF::PackProblem(pack, "FUZZ.SCR");
  if (!problem) {
    for (std::int32_t i = 0; i < pack.Settings.PictureCount; ++i) {
      const auto& slot = pack.Settings.Pictures.at(static_cast<std::size_t>(i));
      if (slot.Name().size() > formats::PictureNameMax) {
        std::abort();
      }
      (void)formats::IsJpegName(slot.Name());
    }
  }
  const auto again = formats::DecodeSettings(formats::EncodeSettings(pack.Settings));
  if (!(again == pack.Settings)) {
    std::abort();
  }
  return 0;
}
