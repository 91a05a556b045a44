// Makes test material: solid bitmaps, and saver files of a stub and a pack.
//   make_pack bmp OUT WIDTH HEIGHT RRGGBB
//   make_pack saver STUB OUT BBGGRR FLOATMODE FLOATSPEED PICTURE...
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "formats/SaverSettings.h"
#include "platform/Classes.h"
#include "platform/Graphics.h"

namespace {

std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int MakeBitmap(char** argv) {
  const int width = std::atoi(argv[3]);
  const int height = std::atoi(argv[4]);
  const long rgb = std::strtol(argv[5], nullptr, 16);
  TBitmap bitmap;
  bitmap.SetSize(width, height);
  bitmap.Canvas()->Brush.Color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  bitmap.Canvas()->FillRect(Rect(0, 0, width, height));
  bitmap.SaveToFile(argv[2]);
  return 0;
}

// Lays out the pack as the builder's compiler does: each distinct name stored once.
int MakeSaver(int argc, char** argv) {
  formats::SaverSettings settings = formats::NewProjectSettings();
  settings.BackColor = static_cast<std::int32_t>(std::strtol(argv[4], nullptr, 16));
  settings.FloatMode = static_cast<std::uint8_t>(std::atoi(argv[5]));
  settings.FloatSpeed = std::atoi(argv[6]);
  std::vector<char> blocks;
  std::map<std::string, std::pair<std::int32_t, std::int32_t>> stored;
  int count = 0;
  for (int i = 7; i < argc && count < 10; ++i, ++count) {
    const std::string path = argv[i];
    const std::string name = ExtractFileName(path);
    auto found = stored.find(name);
    if (found == stored.end()) {
      const std::vector<char> bytes = ReadAll(path);
      const auto offset = static_cast<std::int32_t>(formats::SaverSettingsSize + blocks.size());
      blocks.insert(blocks.end(), bytes.begin(), bytes.end());
      found = stored.emplace(name, std::pair(offset, static_cast<std::int32_t>(bytes.size()))).first;
    }
    formats::PictureSlot& slot = settings.Pictures[static_cast<std::size_t>(count)];
    slot.SetName(name);
    slot.Offset = found->second.first;
    slot.Size = found->second.second;
  }
  settings.PictureCount = count;

  const std::vector<char> stub = ReadAll(argv[2]);
  const formats::SaverSettingsBytes record = formats::EncodeSettings(settings);
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  out.write(stub.data(), static_cast<std::streamsize>(stub.size()));
  out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
  out.write(blocks.data(), static_cast<std::streamsize>(blocks.size()));
  out.close();
  std::filesystem::permissions(argv[3], std::filesystem::perms::owner_exec |
                                            std::filesystem::perms::group_exec |
                                            std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "bmp" && argc == 6) {
      return MakeBitmap(argv);
    }
    if (mode == "saver" && argc >= 7) {
      return MakeSaver(argc, argv);
    }
    std::cerr << "usage: make_pack bmp OUT WIDTH HEIGHT RRGGBB\n"
                 "       make_pack saver STUB OUT BBGGRR FLOATMODE FLOATSPEED [PICTURE...]\n";
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "make_pack: " << error.what() << '\n';
    return 1;
  }
}
