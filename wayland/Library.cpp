/*
 * Finds the client library's functions by name and puts them in the global table WaylandClient.
 * LoadWaylandClient gathers them in a table of its own first, so the TWaylandLibrary constructor
 * fills the global one only when nothing is missing; the destructor empties it again.
 */
#include "wayland/Library.h"

#include <dlfcn.h>

TWaylandClientFunctions WaylandClient;

namespace {

template <class Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// Stops at the first name not found, which leaves the rest of f unset.
bool FindAll(void* handle, TWaylandClientFunctions& f) {
  return Find(handle, "wl_display_connect", f.display_connect) &&
         Find(handle, "wl_display_disconnect", f.display_disconnect) &&
         Find(handle, "wl_display_get_fd", f.display_get_fd) &&
         Find(handle, "wl_display_flush", f.display_flush) &&
         Find(handle, "wl_display_roundtrip", f.display_roundtrip) &&
         Find(handle, "wl_display_prepare_read", f.display_prepare_read) &&
         Find(handle, "wl_display_read_events", f.display_read_events) &&
         Find(handle, "wl_display_cancel_read", f.display_cancel_read) &&
         Find(handle, "wl_display_dispatch_pending", f.display_dispatch_pending) &&
         Find(handle, "wl_display_get_error", f.display_get_error) &&
         Find(handle, "wl_proxy_marshal_flags", f.proxy_marshal_flags) &&
         Find(handle, "wl_proxy_add_listener", f.proxy_add_listener) &&
         Find(handle, "wl_proxy_destroy", f.proxy_destroy) &&
         Find(handle, "wl_proxy_get_version", f.proxy_get_version) &&
         Find(handle, "wl_proxy_set_user_data", f.proxy_set_user_data) &&
         Find(handle, "wl_proxy_get_user_data", f.proxy_get_user_data);
}

}  // namespace

void TWaylandLibrary::TCloser::operator()(void* handle) const {
  dlclose(handle);
}

TWaylandLibrary::TWaylandLibrary(THandle handle, const TWaylandClientFunctions& functions)
    : handle_(std::move(handle)) {
  WaylandClient = functions;
}

TWaylandLibrary::~TWaylandLibrary() {
  // The table is cleared before handle_ closes the library, so it keeps no pointer into unloaded
  // code.
  WaylandClient = TWaylandClientFunctions{};
}

std::unique_ptr<TWaylandLibrary> LoadWaylandClient(const char* file) {
  // RTLD_NOW makes a library with unresolved symbols fail here and not at a later call.
  TWaylandLibrary::THandle handle(dlopen(file, RTLD_NOW | RTLD_LOCAL));
  TWaylandClientFunctions functions;
  // On failure handle closes the library by itself.
  if (handle == nullptr || !FindAll(handle.get(), functions)) {
    return nullptr;
  }
  return std::make_unique<TWaylandLibrary>(std::move(handle), functions);
}
