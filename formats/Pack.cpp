/*
 * Reads and writes the settings record and the picture blocks that follow it. A reader takes the
 * record with ReadPackHead and then checks each slot with LocatePicture before using its block. A
 * writer passes a NameList to WritePack, which learns every Offset and Size from the sink's
 * position as the pictures go by.
 */
#include "formats/Pack.h"

#include <algorithm>
#include <stdexcept>

namespace formats {

std::int64_t BytesPackSource::ReadAt(std::int64_t position, std::span<std::uint8_t> buffer) {
  if (position < 0 || position >= Size()) {
    return 0;
  }
  const auto from = static_cast<std::size_t>(position);
  const std::size_t count = std::min(buffer.size(), bytes_.size() - from);
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(from), count, buffer.begin());
  return static_cast<std::int64_t>(count);
}

PackHead ReadPackHead(PackSource& file, std::int64_t packStart) {
  SaverSettingsBytes bytes{};
  PackHead head;
  // A negative result counts as nothing read; cast to size_t below, it would become a huge length.
  head.BytesRead = std::max<std::int64_t>(0, file.ReadAt(packStart, bytes));
  head.Settings = DecodeSettings(std::span(bytes.data(), static_cast<std::size_t>(head.BytesRead)));
  head.FileSize = file.Size();
  head.PackStart = packStart;
  return head;
}

std::optional<PictureExtent> LocatePicture(const PictureSlot& slot, std::int64_t fileSize,
                                           std::int64_t packStart) {
  if (slot.Offset < 0 || slot.Size < 0) {
    return std::nullopt;
  }
  // The 64-bit packStart keeps the sum from wrapping at 32 bits. With packStart 100, Offset 850
  // and a file of 1000 bytes, Size 50 just fits and 51 is refused.
  const std::int64_t start = packStart + slot.Offset;
  if (start + slot.Size > fileSize) {
    return std::nullopt;
  }
  return PictureExtent{start, slot.Size};
}

void NameList::AddUniqueName(const std::string& name) {
  if (std::find(names_.begin(), names_.end(), name) == names_.end()) {
    names_.push_back(name);
  }
}

int NameList::IndexOfName(const std::string& name) const {
  const auto last = std::find(names_.rbegin(), names_.rend(), name);
  // Searching backwards, the distance to rend is already 1-based: in A, B, C the name B gives 2.
  return last == names_.rend() ? -1 : static_cast<int>(names_.rend() - last);
}

NameList DistinctNames(const SaverSettings& settings) {
  NameList names;
  for (const PictureSlot& slot : settings.Pictures) {
    if (!slot.Empty()) {
      names.AddUniqueName(slot.Name());
    }
  }
  return names;
}

void WritePack(SaverSettings& settings, const NameList& names, PackSink& sink,
               const std::function<void(const std::string& name)>& appendPicture) {
  // This first copy reserves the record's 235 bytes, so the first picture gets Offset 235.
  sink.Write(EncodeSettings(settings));
  std::vector<PictureSlot> directory;
  for (const std::string& name : names.Names()) {
    PictureSlot entry;
    entry.SetName(name);
    entry.Offset = static_cast<std::int32_t>(sink.Position());
    appendPicture(name);
    // Checked before Size is narrowed to 32 bits, and before the next picture's Offset is.
    if (sink.Position() > PackSizeMax) {
      throw std::length_error("the pictures together are larger than a screen saver can hold (" +
                              std::to_string(PackSizeMax) + " bytes)");
    }
    entry.Size = static_cast<std::int32_t>(sink.Position() - entry.Offset);
    directory.push_back(entry);
  }
  // PictureCount may hold any value, so it is limited to the slots that exist.
  const std::int32_t used = std::clamp<std::int32_t>(settings.PictureCount, 0,
                                                     static_cast<std::int32_t>(PictureSlotCount));
  for (std::int32_t i = 0; i < used; ++i) {
    PictureSlot& slot = settings.Pictures[static_cast<std::size_t>(i)];
    const int j = names.IndexOfName(slot.Name());
    // A name that is not listed gives -1, and its slot keeps the Offset and Size it had. Slots
    // with equal names get the same entry and so share one block.
    if (j > 0) {
      slot = directory[static_cast<std::size_t>(j - 1)];
    }
  }
  sink.Rewind();
  sink.Write(EncodeSettings(settings));
}

void BytesPackSink::Write(std::span<const std::uint8_t> bytes) {
  // The buffer only grows, so rewriting the record after Rewind leaves the picture bytes behind it
  // in place.
  if (bytes_.size() < position_ + bytes.size()) {
    bytes_.resize(position_ + bytes.size());
  }
  std::copy(bytes.begin(), bytes.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(position_));
  position_ += bytes.size();
}

}  // namespace formats
