/* What a monitor of a headless mutter shows, through its screen-cast
 * service: records the monitor named by its connector (Meta-0, Meta-1, ...)
 * and prints the PipeWire node that carries its frames, then keeps the
 * session until its standard input ends: mutter ends a screen cast when
 * the client that asked for it leaves the bus. */
#include <dbus/dbus.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char* Service = "org.gnome.Mutter.ScreenCast";

static void Fail(const char* what, const DBusError* error) {
  fprintf(stderr, "mutter_cast: %s: %s\n", what, error != NULL ? error->message : "no answer");
  exit(1);
}

/* An empty a{sv}, or one of a single uint32 entry. */
static void AppendOptions(DBusMessage* call, const char* key, dbus_uint32_t value) {
  DBusMessageIter args, dict, entry, variant;
  dbus_message_iter_init_append(call, &args);
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &dict);
  if (key != NULL) {
    dbus_message_iter_open_container(&dict, DBUS_TYPE_DICT_ENTRY, NULL, &entry);
    dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key);
    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "u", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_UINT32, &value);
    dbus_message_iter_close_container(&entry, &variant);
    dbus_message_iter_close_container(&dict, &entry);
  }
  dbus_message_iter_close_container(&args, &dict);
}

/* Sends the call and returns the object path of its answer (NULL for none). */
static char* CallForPath(DBusConnection* bus, DBusMessage* call, const char* method) {
  DBusError error;
  dbus_error_init(&error);
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 10000, &error);
  dbus_message_unref(call);
  if (reply == NULL) {
    Fail(method, &error);
  }
  const char* path = NULL;
  char* kept = NULL;
  if (dbus_message_get_args(reply, NULL, DBUS_TYPE_OBJECT_PATH, &path, DBUS_TYPE_INVALID)) {
    kept = malloc(strlen(path) + 1);
    strcpy(kept, path);
  }
  dbus_message_unref(reply);
  return kept;
}

/* The node id that PipeWireStreamAdded on STREAM tells. */
static dbus_uint32_t AwaitNode(DBusConnection* bus, const char* stream) {
  while (dbus_connection_read_write(bus, 10000)) {
    DBusMessage* message = dbus_connection_pop_message(bus);
    if (message == NULL) {
      Fail("PipeWireStreamAdded", NULL);
    }
    dbus_uint32_t node = 0;
    const int found =
        dbus_message_is_signal(message, "org.gnome.Mutter.ScreenCast.Stream",
                               "PipeWireStreamAdded") &&
        strcmp(dbus_message_get_path(message), stream) == 0 &&
        dbus_message_get_args(message, NULL, DBUS_TYPE_UINT32, &node, DBUS_TYPE_INVALID);
    dbus_message_unref(message);
    if (found) {
      return node;
    }
  }
  Fail("PipeWireStreamAdded", NULL);
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: mutter_cast CONNECTOR\n");
    return 2;
  }
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (bus == NULL) {
    Fail("no session bus", &error);
  }
  DBusMessage* create = dbus_message_new_method_call(Service, "/org/gnome/Mutter/ScreenCast",
                                                     Service, "CreateSession");
  AppendOptions(create, NULL, 0);
  char* session = CallForPath(bus, create, "CreateSession");

  DBusMessage* record = dbus_message_new_method_call(
      Service, session, "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor");
  const char* connector = argv[1];
  dbus_message_append_args(record, DBUS_TYPE_STRING, &connector, DBUS_TYPE_INVALID);
  AppendOptions(record, "cursor-mode", 0); /* the pointer hidden */
  char* stream = CallForPath(bus, record, "RecordMonitor");

  char rule[512];
  snprintf(rule, sizeof rule,
           "type='signal',interface='org.gnome.Mutter.ScreenCast.Stream',path='%s'", stream);
  dbus_bus_add_match(bus, rule, &error);
  if (dbus_error_is_set(&error)) {
    Fail("AddMatch", &error);
  }
  DBusMessage* start = dbus_message_new_method_call(Service, session,
                                                    "org.gnome.Mutter.ScreenCast.Session", "Start");
  free(CallForPath(bus, start, "Start"));

  printf("%u\n", AwaitNode(bus, stream));
  fflush(stdout);
  free(stream);
  free(session);
  while (getchar() != EOF) {
  }
  return 0;
}
