/* Keys for a headless mutter through its remote-desktop service: once its
 * session runs it prints "ready", then presses and releases the key of each
 * line read (an X keysym in hex, 0xff1b for Escape; several on a line, such as
 * 0xffe9 0x73 for Alt+S, are held down together). The session lives as
 * long as this client. */
#include <dbus/dbus.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* Service = "org.gnome.Mutter.RemoteDesktop";

static DBusMessage* Call(DBusConnection* bus, const char* path, const char* interface,
                         const char* method, int first_type, ...) {
  DBusMessage* call = dbus_message_new_method_call(Service, path, interface, method);
  va_list args;
  va_start(args, first_type);
  dbus_message_append_args_valist(call, first_type, args);
  va_end(args);
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 5000, &error);
  dbus_message_unref(call);
  if (reply == NULL) {
    fprintf(stderr, "mutter_keys: %s: %s\n", method, error.message);
    exit(1);
  }
  return reply;
}

static void Press(DBusConnection* bus, const char* path, dbus_uint32_t keysym, dbus_bool_t down) {
  dbus_message_unref(Call(bus, path, "org.gnome.Mutter.RemoteDesktop.Session",
                          "NotifyKeyboardKeysym", DBUS_TYPE_UINT32, &keysym, DBUS_TYPE_BOOLEAN,
                          &down, DBUS_TYPE_INVALID));
}

int main(void) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (bus == NULL) {
    fprintf(stderr, "mutter_keys: no session bus: %s\n", error.message);
    return 1;
  }
  DBusMessage* created =
      Call(bus, "/org/gnome/Mutter/RemoteDesktop", Service, "CreateSession", DBUS_TYPE_INVALID);
  const char* path = NULL;
  dbus_message_get_args(created, &error, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID);
  const char* session = "org.gnome.Mutter.RemoteDesktop.Session";
  dbus_message_unref(Call(bus, path, session, "Start", DBUS_TYPE_INVALID));
  printf("ready\n");
  fflush(stdout);
  char line[256];
  while (fgets(line, sizeof line, stdin) != NULL) {
    dbus_uint32_t keys[8];
    int count = 0;
    for (char *at = line, *end = NULL; count < 8; at = end) {
      keys[count] = (dbus_uint32_t)strtoul(at, &end, 16);
      if (end == at) {
        break;
      }
      ++count;
    }
    for (int i = 0; i < count; ++i) {
      Press(bus, path, keys[i], TRUE);
    }
    for (int i = count - 1; i >= 0; --i) {
      Press(bus, path, keys[i], FALSE);
    }
  }
  return 0;
}
