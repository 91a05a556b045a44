// libwayland-client, loaded at run time: a saver file must still start on a
// desktop that has no Wayland library, so the program does not link it. The
// functions the saver calls are looked up one by one when a Wayland session is
// found; wayland/Client.h makes the protocol headers call through them.
#pragma once

#include <wayland-client-core.h>

#include <memory>

// The library's functions the saver uses, each with its own type.
struct TWaylandClientFunctions {
  decltype(&::wl_display_connect) display_connect = nullptr;
  decltype(&::wl_display_disconnect) display_disconnect = nullptr;
  decltype(&::wl_display_get_fd) display_get_fd = nullptr;
  decltype(&::wl_display_flush) display_flush = nullptr;
  decltype(&::wl_display_roundtrip) display_roundtrip = nullptr;
  decltype(&::wl_display_prepare_read) display_prepare_read = nullptr;
  decltype(&::wl_display_read_events) display_read_events = nullptr;
  decltype(&::wl_display_cancel_read) display_cancel_read = nullptr;
  decltype(&::wl_display_dispatch_pending) display_dispatch_pending = nullptr;
  decltype(&::wl_display_get_error) display_get_error = nullptr;
  decltype(&::wl_proxy_marshal_flags) proxy_marshal_flags = nullptr;
  decltype(&::wl_proxy_add_listener) proxy_add_listener = nullptr;
  decltype(&::wl_proxy_destroy) proxy_destroy = nullptr;
  decltype(&::wl_proxy_get_version) proxy_get_version = nullptr;
  decltype(&::wl_proxy_set_user_data) proxy_set_user_data = nullptr;
  decltype(&::wl_proxy_get_user_data) proxy_get_user_data = nullptr;
};

// The functions of the library loaded now; all null while none is. The
// protocol headers' inline requests can reach nothing else.
extern TWaylandClientFunctions WaylandClient;

// The loaded library: its functions are in WaylandClient while it lives.
class TWaylandLibrary {
 public:
  struct TCloser {
    void operator()(void* handle) const;
  };
  using THandle = std::unique_ptr<void, TCloser>;

  TWaylandLibrary(THandle handle, const TWaylandClientFunctions& functions);
  ~TWaylandLibrary();
  TWaylandLibrary(const TWaylandLibrary&) = delete;
  TWaylandLibrary& operator=(const TWaylandLibrary&) = delete;

 private:
  THandle handle_;
};

// nullptr when the file is not there or lacks one of the functions.
std::unique_ptr<TWaylandLibrary> LoadWaylandClient(const char* file = "libwayland-client.so.0");
