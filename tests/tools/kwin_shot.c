/* A screenshot of KWin's whole workspace (every output, as laid out) through
 * its screenshot service on the session bus, written to standard output as
 * a PPM file. KWin grants it without asking when it runs with
 * KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1.
 *   kwin_shot > FILE */
#include <dbus/dbus.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* QImage's formats that KWin answers with: 32-bit pixels, 0xAARRGGBB. */
enum { FormatRgb32 = 4, FormatArgb32 = 5, FormatArgb32Premultiplied = 6 };

/* The measurements from KWin's reply, which tell main how to read the pixels that come separately
   through the pipe. stride is the length of a row in bytes and can exceed width * 4. */
struct shot {
  uint32_t width, height, stride, format;
};

/* Takes one entry of the reply's dictionary: a string key, then a variant that has to be entered
   to reach its value. The iterator must stand on the key. Other keys, and values that are not
   unsigned 32-bit numbers, leave the shot as it was. */
static void read_result(DBusMessageIter* entry, struct shot* shot) {
  const char* key = NULL;
  dbus_message_iter_get_basic(entry, &key);
  dbus_message_iter_next(entry);
  DBusMessageIter value;
  dbus_message_iter_recurse(entry, &value);
  if (dbus_message_iter_get_arg_type(&value) != DBUS_TYPE_UINT32) {
    return;
  }
  uint32_t number = 0;
  dbus_message_iter_get_basic(&value, &number);
  if (strcmp(key, "width") == 0)
    shot->width = number;
  else if (strcmp(key, "height") == 0)
    shot->height = number;
  else if (strcmp(key, "stride") == 0)
    shot->stride = number;
  else if (strcmp(key, "format") == 0)
    shot->format = number;
}

/* Asks for the workspace, its pixels to come through the pipe's write end. */
static struct shot capture(DBusConnection* bus, int pipe_in) {
  DBusMessage* call = dbus_message_new_method_call("org.kde.KWin", "/org/kde/KWin/ScreenShot2",
                                                   "org.kde.KWin.ScreenShot2", "CaptureWorkspace");
  DBusMessageIter args, options;
  dbus_message_iter_init_append(call, &args);
  /* Opened and closed at once: no options are wanted, but the call's signature still needs the
     empty dictionary before the descriptor. */
  dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options);
  dbus_message_iter_close_container(&args, &options);
  /* libdbus duplicates the descriptor, so the caller still owns pipe_in and has to close it. */
  dbus_message_iter_append_basic(&args, DBUS_TYPE_UNIX_FD, &pipe_in);
  DBusError error;
  dbus_error_init(&error);
  /* Waits up to ten seconds. Nothing reads the pipe meanwhile, so the answer must come without
     waiting for the pixels to be drained. */
  DBusMessage* reply = dbus_connection_send_with_reply_and_block(bus, call, 10000, &error);
  dbus_message_unref(call);
  if (reply == NULL) {
    fprintf(stderr, "kwin_shot: %s\n", error.message);
    exit(1);
  }
  /* Zero marks what the reply did not tell; a missing format stays 0, which main turns down. */
  struct shot shot = {0, 0, 0, 0};
  DBusMessageIter results, entry;
  dbus_message_iter_init(reply, &results);
  dbus_message_iter_recurse(&results, &entry);
  while (dbus_message_iter_get_arg_type(&entry) == DBUS_TYPE_DICT_ENTRY) {
    DBusMessageIter pair;
    dbus_message_iter_recurse(&entry, &pair);
    read_result(&pair, &shot);
    dbus_message_iter_next(&entry);
  }
  dbus_message_unref(reply);
  return shot;
}

int main(void) {
  DBusError error;
  dbus_error_init(&error);
  DBusConnection* bus = dbus_bus_get(DBUS_BUS_SESSION, &error);
  if (bus == NULL) {
    fprintf(stderr, "kwin_shot: no session bus: %s\n", error.message);
    return 1;
  }
  int ends[2];
  if (pipe(ends) != 0) {
    perror("kwin_shot: pipe");
    return 1;
  }
  const struct shot shot = capture(bus, ends[1]);
  close(ends[1]); /* the message carried its own copy: the pipe ends with KWin's */
  if (shot.format != FormatRgb32 && shot.format != FormatArgb32 &&
      shot.format != FormatArgb32Premultiplied) {
    fprintf(stderr, "kwin_shot: pixels in format %u, not 32-bit RGB\n", shot.format);
    return 1;
  }
  /* Widened before multiplying, so the product is not cut to 32 bits. A stride of 7680 and 1080
     rows give 8294400 bytes. */
  const size_t size = (size_t)shot.stride * shot.height;
  unsigned char* pixels = malloc(size);
  size_t got = 0;
  ssize_t n;
  /* A pipe gives the image in pieces, so reading goes on until all of it is there. End of data or
     an error stops the loop early, and the count then tells. */
  while (got < size && (n = read(ends[0], pixels + got, size - got)) > 0)
    got += (size_t)n;
  if (got != size) {
    fprintf(stderr, "kwin_shot: %zu of %zu bytes came\n", got, size);
    return 1;
  }
  printf("P6\n%u %u\n255\n", shot.width, shot.height);
  for (uint32_t y = 0; y < shot.height; ++y) {
    for (uint32_t x = 0; x < shot.width; ++x) {
      uint32_t pixel;
      /* Rows are found by stride, which skips any padding at their ends; memcpy reads the pixel
         without relying on alignment. */
      memcpy(&pixel, pixels + (size_t)y * shot.stride + (size_t)x * 4, sizeof pixel);
      /* Drops the top byte and puts red first, as PPM wants: 0xFF224488 becomes 0x22, 0x44, 0x88. */
      const unsigned char rgb[3] = {(unsigned char)(pixel >> 16), (unsigned char)(pixel >> 8),
                                    (unsigned char)pixel};
      fwrite(rgb, 1, 3, stdout);
    }
  }
  free(pixels);
  /* Output still in the buffer is written here, so a full disk at this point gives exit status 1. */
  return fflush(stdout) == 0 ? 0 : 1;
}
