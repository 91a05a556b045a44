// The session's message bus, through libdbus-1 loaded at run time: a saver
// file must still start where the library is missing. Only what the saver
// asks of GNOME's services: calls that answer at once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

class TSessionBus {
 public:
  // nullptr when there is no library or no session bus.
  static std::unique_ptr<TSessionBus> Connect();
  ~TSessionBus();
  TSessionBus(const TSessionBus&) = delete;
  TSessionBus& operator=(const TSessionBus&) = delete;

  // A method of no arguments that answers a uint64; nothing when the call
  // fails (no such service, an error).
  std::optional<std::uint64_t> CallForUint64(const char* service, const char* path,
                                             const char* interface, const char* method);
  // A method of one uint32 argument that answers a boolean; nothing when the
  // call fails.
  std::optional<bool> CallForBool(const char* service, const char* path, const char* interface,
                                  const char* method, std::uint32_t argument);
  // The bus is still there (it goes with the session).
  bool Connected() const;
  // The descriptor that becomes readable when the bus says something (or
  // goes); Read takes what it said.
  int Descriptor() const;
  void Read();

  struct TFunctions;
  struct TLibrary;
  TSessionBus(std::unique_ptr<TLibrary> library, void* connection);

 private:
  std::unique_ptr<TLibrary> library_;
  void* connection_;
};
