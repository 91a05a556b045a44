/* Stands in for GNOME's session manager with one inhibitor held: it takes
 * the name org.gnome.SessionManager on the session bus, prints "ready", and
 * answers IsInhibited with true (whatever the flags) until it is ended. */
#include <dbus/dbus.h>
#include <stdio.h>
#include <string.h>

static DBusHandlerResult Answer(DBusConnection* bus, DBusMessage* message, void* data) {
  (void)data;
  if (!dbus_message_is_method_call(message, "org.gnome.SessionManager", "IsInhibited")) {
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
  }
  DBusMessage* reply = dbus_message_new_method_return(message);
  dbus_bool_t inhibited = TRUE;
  dbus_message_append_args(reply, DBUS_TYPE_BOOLEAN, &inhibited, DBUS_TYPE_INVALID);
  dbus_connection_send(bus, reply, NULL);
  dbus_message_unref(reply);
  return DBUS_HANDLER_RESULT_HANDLED;
}

int main(void) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (bus == NULL ||
      dbus_bus_request_name(bus, "org.gnome.SessionManager", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error) !=
          DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
    fprintf(stderr, "session_inhibitor: %s\n", error.message != NULL ? error.message : "no name");
    return 1;
  }
  dbus_connection_add_filter(bus, Answer, NULL, NULL);
  printf("ready\n");
  fflush(stdout);
  while (dbus_connection_read_write_dispatch(bus, -1)) {
  }
  return 0;
}
