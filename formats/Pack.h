// The pack behind a compiled saver: the settings record, then each distinct
// picture's bytes once. One reader and one writer serve every program and tool.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/SaverSettings.h"

namespace formats {

// ---- reading ----

// The file that holds a pack, read at any position.
class PackSource {
 public:
  virtual ~PackSource() = default;
  virtual std::int64_t Size() = 0;
  // Reads up to buffer.size() bytes at position; returns how many were read.
  virtual std::int64_t ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) = 0;
};

// A file's bytes kept in memory, for tools, tests and fuzzing.
class BytesPackSource : public PackSource {
 public:
  explicit BytesPackSource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::int64_t Size() override { return static_cast<std::int64_t>(bytes_.size()); }
  std::int64_t ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) override;

 private:
  std::span<const std::uint8_t> bytes_;
};

// The settings record at the pack's start, and how many of its bytes the file has.
struct PackHead {
  SaverSettings Settings;
  std::int64_t BytesRead = 0;
  std::int64_t FileSize = 0;   // of the whole file, when it was read
  std::int64_t PackStart = 0;  // where in the file the pack begins
};

// Bytes the file lacks stay zero.
PackHead ReadPackHead(PackSource& file, std::int64_t packStart = PackOffset);

// Where a slot's picture lies in the file.
struct PictureExtent {
  std::int64_t Start = 0;
  std::int64_t Size = 0;
};

// Nothing when the slot's directory entry points outside the file: a damaged
// pack must not make a reader look elsewhere or ask for memory the file lacks.
std::optional<PictureExtent> LocatePicture(const PictureSlot& slot, std::int64_t fileSize,
                                           std::int64_t packStart = PackOffset);

// ---- writing ----

// The distinct picture names of a pack, in the order they first occur.
class NameList {
 public:
  // Appends name unless an equal entry (same characters, case included) is there.
  void AddUniqueName(const std::string& name);
  // The 1-based position of the last entry equal to name, or -1.
  int IndexOfName(const std::string& name) const;
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

// The non-empty names of all ten slots, each once.
NameList DistinctNames(const SaverSettings& settings);

// Where a pack is written; positions count from the pack's first byte.
class PackSink {
 public:
  virtual ~PackSink() = default;
  virtual std::int64_t Position() = 0;
  virtual void Write(std::span<const std::uint8_t> bytes) = 0;
  virtual void Rewind() = 0;  // back to the pack's first byte
};

// The largest pack: every Offset and Size must fit the record's 32-bit fields.
constexpr std::int64_t PackSizeMax = 0x7FFFFFFF;

// Writes the record, each listed picture once (appendPicture copies the named
// picture's bytes to the sink), then the record again over the first bytes
// with slots 1 to PictureCount pointing at their pictures' blocks. settings
// keeps those Offset and Size values. A pack that would grow past PackSizeMax
// raises std::length_error before its record points anywhere.
void WritePack(SaverSettings& settings, const NameList& names, PackSink& sink,
               const std::function<void(const std::string& name)>& appendPicture);

// A pack kept in memory, for tools and tests.
class BytesPackSink : public PackSink {
 public:
  std::int64_t Position() override { return static_cast<std::int64_t>(position_); }
  void Write(std::span<const std::uint8_t> bytes) override;
  void Rewind() override { position_ = 0; }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace formats
