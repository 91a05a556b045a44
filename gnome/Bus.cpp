/*
 * Talks to the session bus through a table of function pointers filled by dlsym, so nothing here
 * needs the library at link time. Connect loads the library, fills the table and opens a private
 * connection; the object it returns owns both, and its methods reach the bus through that table.
 * The two Call methods build a message, block for the reply and unpack one value, with small
 * guards releasing messages and errors on every return. Descriptor and Read are for a caller that
 * waits on the connection between calls.
 */
#include "gnome/Bus.h"

#include <dbus/dbus.h>
#include <dlfcn.h>

namespace {

// The pointer type is deduced from the field, so a symbol is cast to whatever signature the field
// declares. A missing symbol leaves the field null and gives false.
template <class Function>
bool Find(void* handle, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(handle, name));
  return function != nullptr;
}

// The limit holds for each blocking call by itself: a caller that makes two in a row can be held
// for about four seconds.
constexpr int ReplyTimeout = 2000;  // milliseconds: a service that hangs is no service

}  // namespace

// libdbus-1's functions the saver calls.
struct TSessionBus::TFunctions {
  // decltype does not evaluate its operand, so these lines take the signatures from the header
  // without making the linker look for the functions.
  decltype(&::dbus_error_init) error_init = nullptr;
  decltype(&::dbus_error_free) error_free = nullptr;
  decltype(&::dbus_bus_get_private) bus_get_private = nullptr;
  decltype(&::dbus_connection_set_exit_on_disconnect) set_exit_on_disconnect = nullptr;
  decltype(&::dbus_connection_get_is_connected) get_is_connected = nullptr;
  decltype(&::dbus_connection_close) connection_close = nullptr;
  decltype(&::dbus_connection_unref) connection_unref = nullptr;
  decltype(&::dbus_connection_send_with_reply_and_block) send_with_reply_and_block = nullptr;
  decltype(&::dbus_message_new_method_call) message_new_method_call = nullptr;
  decltype(&::dbus_message_set_auto_start) message_set_auto_start = nullptr;
  decltype(&::dbus_message_append_args) message_append_args = nullptr;
  decltype(&::dbus_message_get_args) message_get_args = nullptr;
  decltype(&::dbus_message_unref) message_unref = nullptr;
  decltype(&::dbus_connection_get_unix_fd) get_unix_fd = nullptr;
  decltype(&::dbus_connection_read_write_dispatch) read_write_dispatch = nullptr;

  // All or nothing: the chain stops at the first missing name, and Connect then gives up. A
  // pointer added above needs its line here too, or it stays null until it is called.
  bool FindAll(void* handle) {
    return Find(handle, "dbus_error_init", error_init) &&
           Find(handle, "dbus_error_free", error_free) &&
           Find(handle, "dbus_bus_get_private", bus_get_private) &&
           Find(handle, "dbus_connection_set_exit_on_disconnect", set_exit_on_disconnect) &&
           Find(handle, "dbus_connection_get_is_connected", get_is_connected) &&
           Find(handle, "dbus_connection_close", connection_close) &&
           Find(handle, "dbus_connection_unref", connection_unref) &&
           Find(handle, "dbus_connection_send_with_reply_and_block", send_with_reply_and_block) &&
           Find(handle, "dbus_message_new_method_call", message_new_method_call) &&
           Find(handle, "dbus_message_set_auto_start", message_set_auto_start) &&
           Find(handle, "dbus_message_append_args", message_append_args) &&
           Find(handle, "dbus_message_get_args", message_get_args) &&
           Find(handle, "dbus_message_unref", message_unref) &&
           Find(handle, "dbus_connection_get_unix_fd", get_unix_fd) &&
           Find(handle, "dbus_connection_read_write_dispatch", read_write_dispatch);
  }
};

// The library loaded, closed last.
struct TSessionBus::TLibrary {
  // Takes over the handle, so the library is unloaded wherever the owner goes, a failed Connect
  // included.
  explicit TLibrary(void* handle) : Handle(handle) {}
  ~TLibrary() { dlclose(Handle); }
  TLibrary(const TLibrary&) = delete;
  TLibrary& operator=(const TLibrary&) = delete;
  void* Handle;
  TFunctions Functions;
};

namespace {

// A message of the library, unreferenced when it goes.
class TMessage {
 public:
  // Takes over one reference to the message, which may be null when the library call that made it
  // failed. The table is held by reference and must outlive the guard.
  TMessage(const TSessionBus::TFunctions& f, DBusMessage* message) : f_(f), message_(message) {}
  ~TMessage() {
    if (message_ != nullptr) {
      f_.message_unref(message_);
    }
  }
  TMessage(const TMessage&) = delete;
  TMessage& operator=(const TMessage&) = delete;
  DBusMessage* Get() const { return message_; }

 private:
  const TSessionBus::TFunctions& f_;
  DBusMessage* message_;
};

// An error of the library, freed when it goes.
class TError {
 public:
  // The library requires an error to be initialised before it is passed to a call. Freeing one
  // that was never set is allowed, so the destructor needs no test.
  explicit TError(const TSessionBus::TFunctions& f) : f_(f) { f_.error_init(&error_); }
  ~TError() { f_.error_free(&error_); }
  TError(const TError&) = delete;
  TError& operator=(const TError&) = delete;
  DBusError* Get() { return &error_; }

 private:
  const TSessionBus::TFunctions& f_;
  DBusError error_;
};

}  // namespace

std::unique_ptr<TSessionBus> TSessionBus::Connect() {
  // RTLD_NOW makes an unresolved dependency fail here and not at a later call; RTLD_LOCAL keeps
  // the library's symbols out of the lookups of others.
  void* handle = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    return nullptr;
  }
  auto library = std::make_unique<TLibrary>(handle);
  if (!library->Functions.FindAll(handle)) {
    return nullptr;
  }
  const TFunctions& f = library->Functions;
  // Declared after library, so on an early return the error is freed while the library is still
  // loaded.
  TError error(f);
  // A private connection may be closed by its owner; the shared one that libdbus hands out
  // otherwise must not be.
  DBusConnection* connection = f.bus_get_private(DBUS_BUS_SESSION, error.Get());
  if (connection == nullptr) {
    return nullptr;
  }
  // The bus going is the session's end, told as such: not the process's.
  f.set_exit_on_disconnect(connection, FALSE);
  // The move hands over the TLibrary but not to a new address, so f and the error guard still work
  // while this function returns.
  return std::make_unique<TSessionBus>(std::move(library), connection);
}

TSessionBus::TSessionBus(std::unique_ptr<TLibrary> library, void* connection)
    : library_(std::move(library)), connection_(connection) {}

// A private connection has to be closed before its last reference is dropped. Both calls run
// before library_ is destroyed, which would unmap the code they use.
TSessionBus::~TSessionBus() {
  auto* connection = static_cast<DBusConnection*>(connection_);
  library_->Functions.connection_close(connection);
  library_->Functions.connection_unref(connection);
}

bool TSessionBus::Connected() const {
  return library_->Functions.get_is_connected(static_cast<DBusConnection*>(connection_)) != FALSE;
}

// The descriptor stays the connection's own: a caller may wait on it but must not close it. It is
// -1 when the library has none to give.
int TSessionBus::Descriptor() const {
  int fd = -1;
  return library_->Functions.get_unix_fd(static_cast<DBusConnection*>(connection_), &fd) != FALSE
             ? fd
             : -1;
}

// The timeout of 0 keeps this from blocking when nothing has arrived. The result is dropped
// because Connected tells whether the bus is still there.
void TSessionBus::Read() {
  // What the bus says unasked (its greeting, a name taken) is let go.
  library_->Functions.read_write_dispatch(static_cast<DBusConnection*>(connection_), 0);
}

std::optional<std::uint64_t> TSessionBus::CallForUint64(const char* service, const char* path,
                                                        const char* interface, const char* method) {
  const TFunctions& f = library_->Functions;
  const TMessage call(f, f.message_new_method_call(service, path, interface, method));
  if (call.Get() == nullptr) {
    return std::nullopt;
  }
  f.message_set_auto_start(call.Get(), FALSE);  // a service that is not running is not there
  TError error(f);
  const TMessage reply(f, f.send_with_reply_and_block(static_cast<DBusConnection*>(connection_),
                                                      call.Get(), ReplyTimeout, error.Get()));
  dbus_uint64_t value = 0;
  // The order matters: a null reply has already set the error, and the library must not be given a
  // set error again. A reply whose first argument is not a uint64 fails here as well.
  if (reply.Get() == nullptr ||
      !f.message_get_args(reply.Get(), error.Get(), DBUS_TYPE_UINT64, &value, DBUS_TYPE_INVALID)) {
    return std::nullopt;
  }
  return value;
}

std::optional<bool> TSessionBus::CallForBool(const char* service, const char* path,
                                             const char* interface, const char* method,
                                             std::uint32_t argument) {
  const TFunctions& f = library_->Functions;
  const TMessage call(f, f.message_new_method_call(service, path, interface, method));
  // The library reads arguments through pointers, so the value needs a variable of exactly the
  // declared type.
  dbus_uint32_t value = argument;
  if (call.Get() == nullptr ||
      !f.message_append_args(call.Get(), DBUS_TYPE_UINT32, &value, DBUS_TYPE_INVALID)) {
    return std::nullopt;
  }
  f.message_set_auto_start(call.Get(), FALSE);
  TError error(f);
  const TMessage reply(f, f.send_with_reply_and_block(static_cast<DBusConnection*>(connection_),
                                                      call.Get(), ReplyTimeout, error.Get()));
  // dbus_bool_t is 32 bits wide; a C++ bool here would be written past its end.
  dbus_bool_t answer = FALSE;
  if (reply.Get() == nullptr || !f.message_get_args(reply.Get(), error.Get(), DBUS_TYPE_BOOLEAN,
                                                    &answer, DBUS_TYPE_INVALID)) {
    return std::nullopt;
  }
  // A false answer is still an answer: the caller gets an optional holding false, distinct from
  // the empty one of a failed call.
  return answer != FALSE;
}
