// Makes test material: solid pictures, and saver files of a stub and a pack.
//   make_pack bmp OUT WIDTH HEIGHT RRGGBB
//   make_pack jpg OUT WIDTH HEIGHT RRGGBB
//   make_pack saver STUB OUT [SETTING=VALUE...] PICTURE...
//   make_pack project OUT.SSJ [SETTING=VALUE...] NAME...   (a project file naming its pictures)
// Settings: color (BBGGRR, hexadecimal), float, speed, float-seconds,
// random-seconds, random-times, count (a damaged pack's picture count); the rest
// keep a new project's values.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/Classes.h"
#include "base/Graphics.h"
#include "base/JPEGBitmap.h"
#include "formats/SaverSettings.h"
#include "tests/SaverFile.h"

namespace {

// Writes one output file per run, in the mode named by the first argument. The picture modes paint
// a single colour and save it; the other two start from a new project's settings, change them
// through ApplySetting and encode them, with picture contents for a saver and names alone for a
// project. In those two modes an argument holding an equals sign is a setting and any other is a
// picture, so both kinds may be mixed. Errors thrown on the way reach main, which prints them and
// returns 1.
std::vector<char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw std::runtime_error("cannot read " + path);
  }
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The type argument decides the file format, as it supplies SaveToFile. The fixed argv positions
// rely on main having checked for exactly six arguments.
template <class Bitmap>
int MakeBitmap(char** argv) {
  const int width = std::atoi(argv[3]);
  const int height = std::atoi(argv[4]);
  const long rgb = std::strtol(argv[5], nullptr, 16);
  Bitmap bitmap;
  bitmap.SetSize(width, height);
  // Takes RRGGBB apart by shifting: FF8000 gives 255, 128 and 0. The brush has to be set before
  // FillRect uses it.
  bitmap.Canvas()->Brush.Color = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  bitmap.Canvas()->FillRect(Rect(0, 0, width, height));
  bitmap.SaveToFile(argv[2]);
  return 0;
}

// Splits at the first equals sign; callers pass only arguments that contain one. Text that is not
// a number counts as 0.
void ApplySetting(formats::SaverSettings& settings, const std::string& setting) {
  const auto equals = setting.find('=');
  const std::string key = setting.substr(0, equals);
  const std::string value = setting.substr(equals + 1);
  const int number = std::atoi(value.c_str());
  if (key == "color") {
    // Hexadecimal, and stored without swapping bytes, so the order differs from the picture modes:
    // color=0000FF is 255, which is red here.
    settings.BackColor = static_cast<std::int32_t>(std::strtol(value.c_str(), nullptr, 16));
  } else if (key == "float") {
    settings.FloatMode = static_cast<std::uint8_t>(number);
  } else if (key == "speed") {
    settings.FloatSpeed = number;
  } else if (key == "float-seconds") {
    settings.FloatSeconds = number;
  } else if (key == "random-seconds") {
    settings.RandomSeconds = number;
  } else if (key == "random-times") {
    settings.RandomTimes = number;

  } else {
    // A count setting also ends here in project mode, since only MakeSaver handles it.
    throw std::runtime_error("unknown setting " + key);
  }
}

int MakeSaver(int argc, char** argv) {
  formats::SaverSettings settings = formats::NewProjectSettings();
  std::vector<testing_files::Picture> pictures;
  std::optional<std::int32_t> count;  // a damaged pack: another count than it holds
  // Reading stops once the picture slots are full, so settings placed after the last accepted
  // picture have no effect.
  for (int i = 4; i < argc && pictures.size() < formats::PictureSlotCount; ++i) {
    const std::string path = argv[i];
    // Has to come before the general test for an equals sign, because ApplySetting would reject
    // this key. The 6 skips the prefix.
    if (path.rfind("count=", 0) == 0) {
      count = std::atoi(path.c_str() + 6);
      continue;
    }
    if (path.find('=') != std::string::npos) {
      ApplySetting(settings, path);
      continue;
    }
    const std::vector<char> bytes = ReadAll(path);
    // Only the file name is stored with the bytes, without its directories.
    pictures.push_back({ExtractFileName(path), testing_files::Bytes(bytes.begin(), bytes.end())});
  }
  testing_files::Bytes pack = testing_files::MakePack(settings, pictures);
  // The pack is first built with its real pictures, then the settings record at its start is
  // overwritten. With two pictures and count=5, the record says five while the picture data still
  // holds two.
  if (count) {
    settings.PictureCount = *count;
    const formats::SaverSettingsBytes record = formats::EncodeSettings(settings);
    std::copy(record.begin(), record.end(), pack.begin());
  }
  // Read before the output is written, so a missing stub throws without touching the output file.
  const std::vector<char> stub = ReadAll(argv[2]);
  testing_files::WriteSaverFile(argv[3], testing_files::Bytes(stub.begin(), stub.end()), pack);
  // Adds the execute bits and keeps the permissions the file already has.
  std::filesystem::permissions(argv[3],
                               std::filesystem::perms::owner_exec |
                                   std::filesystem::perms::group_exec |
                                   std::filesystem::perms::others_exec,
                               std::filesystem::perm_options::add);
  return 0;
}

// Stores at most ten names and never opens the pictures, so they need not exist.
int MakeProject(int argc, char** argv) {
  formats::SaverSettings settings = formats::NewProjectSettings();
  int count = 0;
  for (int i = 3; i < argc && count < 10; ++i) {
    const std::string argument = argv[i];
    if (argument.find('=') != std::string::npos) {
      ApplySetting(settings, argument);
      continue;
    }
    // The count before the increment is the slot: the first name goes to slot 0, and count ends as
    // the number of names.
    settings.Pictures[static_cast<std::size_t>(count++)].SetName(argument);
  }
  settings.PictureCount = count;
  const formats::SaverSettingsBytes record = formats::EncodeSettings(settings);
  // Opened only after every argument was accepted, so an unknown setting leaves an existing file
  // as it was.
  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(record.data()),
            static_cast<std::streamsize>(record.size()));
  // An open that failed leaves the stream false, which gives status 1 without a message.
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    // With no arguments the mode is empty, matches nothing and falls through to the usage text.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "bmp" && argc == 6) {
      return MakeBitmap<TBitmap>(argv);
    }
    if (mode == "jpg" && argc == 6) {
      return MakeBitmap<TJPEGBitmap>(argv);
    }
    if (mode == "project" && argc >= 3) {
      return MakeProject(argc, argv);
    }
    // Four arguments are enough, so a saver can be made with no pictures at all.
    if (mode == "saver" && argc >= 4) {
      return MakeSaver(argc, argv);
    }
    std::cerr << "usage: make_pack bmp|jpg OUT WIDTH HEIGHT RRGGBB\n"
                 "       make_pack saver STUB OUT [SETTING=VALUE...] [PICTURE...]\n";
    // Status 2 means a wrong command line; 1 means the work itself failed.
    return 2;
  } catch (const std::exception& error) {
    std::cerr << "make_pack: " << error.what() << '\n';
    return 1;
  }
}
