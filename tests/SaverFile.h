// Saver files for tests and tools: a stub (or zeros in its place), then the
// pack as the builder's compiler lays it out.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "formats/Pack.h"

namespace testing_files {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
  std::string Name;
  Bytes Data;
};

// Slots 1 to n take the pictures in order (the same name twice is stored once);
// settings keeps the Offset and Size it was given.
inline Bytes MakePack(formats::SaverSettings& settings, const std::vector<Picture>& pictures) {
  std::map<std::string, const Bytes*> data;
  settings.PictureCount = static_cast<std::int32_t>(pictures.size());
  for (std::size_t i = 0; i < pictures.size() && i < formats::PictureSlotCount; ++i) {
    settings.Pictures[i].SetName(pictures[i].Name);
    data.emplace(settings.Pictures[i].Name(), &pictures[i].Data);
  }
  formats::BytesPackSink sink;
  formats::WritePack(settings, formats::DistinctNames(settings), sink,
                     [&](const std::string& name) { sink.Write(*data.at(name)); });
  return sink.Bytes();
}

// Writes stub then pack to path.
inline void WriteSaverFile(const std::string& path, const Bytes& stub, const Bytes& pack) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(stub.data()), static_cast<std::streamsize>(stub.size()));
  out.write(reinterpret_cast<const char*>(pack.data()), static_cast<std::streamsize>(pack.size()));
  if (!out.flush()) {
    throw std::runtime_error("cannot write " + path);
  }
}

// Zeros in the stub's place.
inline Bytes BlankStub() {
  return Bytes(formats::PackOffset, 0);
}

}  // namespace testing_files
