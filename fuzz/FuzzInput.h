// The fuzzer's bytes as the stream a loader reads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Classes.h"

inline void FillStream(TMemoryStream& stream, const std::uint8_t* data, std::size_t size) {
  stream.WriteBuffer(data, static_cast<std::int64_t>(size));
  stream.SetPosition(0);
}
