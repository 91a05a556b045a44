/* A layer-shell client that tries our description of the protocol on a real
   compositor: an overlay surface on every output, held to all four edges,
   taking the keyboard for itself, filled with one colour. It prints "ready"
   once every output shows it and ends with status 0 on the first key.
     layer_probe RRGGBB */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-layer-shell-unstable-v1-client.h"

/* Puts one overlay surface on each registered output and waits for a key, with every callback
   running inside the display calls of main. The first roundtrip fills the static globals through
   the registry listener; main then commits each surface without a buffer, which makes the
   compositor send a configure. layer_configure answers with a filled buffer and marks the output
   as shown. The dispatch loop counts those marks to announce readiness and runs until a handler
   sets done or the connection fails. */
enum { MaxOutputs = 8 };

struct output {
  struct wl_output* wl;
  struct wl_surface* surface;
  struct zwlr_layer_surface_v1* layer;
  int shown;
};

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct zwlr_layer_shell_v1* shell;
static struct wl_seat* seat;
/* The first output_count entries are in use. Their addresses are handed to the layer listener as
   user data, so they must not move while events can arrive. */
static struct output outputs[MaxOutputs];
static int output_count;
static unsigned colour;
/* Set by the key and closed handlers, read by the loop in main after each dispatch. All of this
   runs on one thread, so a plain int is enough. */
static int done;
static int announced;

/* Builds a shared-memory buffer of four bytes a pixel with no padding between rows: 1920 x 1080
   gives a stride of 7680 and a size of 8294400 bytes. Failure to create or size the memory ends
   the program with status 1. */
static struct wl_buffer* filled_buffer(int width, int height) {
  const int stride = width * 4;
  const size_t size = (size_t)stride * (size_t)height;
  const int fd = memfd_create("layer_probe", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, (off_t)size) != 0) {
    perror("layer_probe: buffer");
    exit(1);
  }
  unsigned* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  /* The colour fills the low 24 bits, so 336699 is stored as 0xFF336699; XRGB8888 ignores the top
     byte. */
  for (size_t i = 0; i < size / 4; ++i)
    pixels[i] = 0xFF000000u | colour;
  munmap(pixels, size);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int)size);
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  /* The buffer keeps the pool's memory alive in the compositor, so the pool can go as soon as the
     buffer is made. The descriptor can be closed too, because libwayland duplicates it when it
     queues the request. */
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

/* The compositor chooses the size, since main sets none and anchors the surface to opposite edges.
   Another configure draws a new buffer at the new size. */
static void layer_configure(void* data, struct zwlr_layer_surface_v1* layer, uint32_t serial,
                            uint32_t width, uint32_t height) {
  struct output* out = data;
  /* The acknowledgement has to come before the commit that answers this configure; attaching a
     buffer before the first one is acknowledged is a protocol error. */
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  wl_surface_attach(out->surface, filled_buffer((int)width, (int)height), 0, 0);
  wl_surface_damage(out->surface, 0, 0, (int)width, (int)height);
  wl_surface_commit(out->surface);
  /* A flag rather than a counter, so repeated configures of one output still add only one to the
     sum in main. */
  out->shown = 1;
}

/* Shares done with the key handler, so one closed surface ends the whole run, also with status 0. */
static void layer_closed(void* data, struct zwlr_layer_surface_v1* layer) {
  (void)data;
  (void)layer;
  done = 1;
}

static const struct zwlr_layer_surface_v1_listener layer_listener = {layer_configure, layer_closed};

static void key_keymap(void* d, struct wl_keyboard* k, uint32_t format, int32_t fd, uint32_t size) {
  (void)d, (void)k, (void)format, (void)size;
  /* The descriptor belongs to the client once received and would leak if left open, even though
     the keymap is not used. */
  close(fd);
}
/* Keys already held when focus arrives are listed here, not sent as presses, so they do not end
   the program. */
static void key_enter(void* d, struct wl_keyboard* k, uint32_t serial, struct wl_surface* s,
                      struct wl_array* keys) {
  (void)d, (void)k, (void)serial, (void)s, (void)keys;
}
static void key_leave(void* d, struct wl_keyboard* k, uint32_t serial, struct wl_surface* s) {
  (void)d, (void)k, (void)serial, (void)s;
}
static void key_key(void* d, struct wl_keyboard* k, uint32_t serial, uint32_t time, uint32_t key,
                    uint32_t state) {
  (void)d, (void)k, (void)serial, (void)time, (void)key;
  /* Releases are ignored: letting go of a key held since before the start does not count. */
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
    done = 1;
}
static void key_modifiers(void* d, struct wl_keyboard* k, uint32_t serial, uint32_t depressed,
                          uint32_t latched, uint32_t locked, uint32_t group) {
  (void)d, (void)k, (void)serial, (void)depressed, (void)latched, (void)locked, (void)group;
}
static void key_repeat(void* d, struct wl_keyboard* k, int32_t rate, int32_t delay) {
  (void)d, (void)k, (void)rate, (void)delay;
}
/* The order must match the protocol's events. Every slot is filled because libwayland aborts on an
   event whose handler is null, and a seat of version 4 or later sends repeat information. */
static const struct wl_keyboard_listener keyboard_listener = {
    key_keymap, key_enter, key_leave, key_key, key_modifiers, key_repeat};

static void seat_capabilities(void* d, struct wl_seat* s, uint32_t capabilities) {
  (void)d;
  /* A seat may have no keyboard, and asking such a seat for one is a protocol error. */
  if ((capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0) {
    wl_keyboard_add_listener(wl_seat_get_keyboard(s), &keyboard_listener, NULL);
  }
}
static void seat_name(void* d, struct wl_seat* s, const char* name) {
  (void)d, (void)s, (void)name;
}
static const struct wl_seat_listener seat_listener = {seat_capabilities, seat_name};

static void global(void* d, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)d;
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    /* Binding above the advertised version is an error, so the lower number wins: 3 stays 3, 5
       becomes 4. */
    shell =
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, version < 4 ? version : 4);
  } else if (strcmp(interface, wl_output_interface.name) == 0 && output_count < MaxOutputs) {
    /* With all eight slots taken, a further output matches no branch and gets no surface. */
    outputs[output_count++].wl = wl_registry_bind(registry, name, &wl_output_interface, 1);
  } else if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
    seat = wl_registry_bind(registry, name, &wl_seat_interface, version < 5 ? version : 5);
    /* Attached in the callback that binds the seat, before its first capabilities event can be
       dispatched. */
    wl_seat_add_listener(seat, &seat_listener, NULL);
  }
}
static void global_remove(void* d, struct wl_registry* r, uint32_t name) {
  (void)d, (void)r, (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: layer_probe RRGGBB\n");
    return 2;
  }
  colour = (unsigned)strtoul(argv[1], NULL, 16);
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "layer_probe: no Wayland compositor\n");
    return 2;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
  /* Returns once the compositor has announced its globals, so the checks below see the final
     pointers and output count. */
  wl_display_roundtrip(display);
  if (compositor == NULL || shm == NULL || shell == NULL || output_count == 0) {
    fprintf(stderr, "layer_probe: the compositor offers no layer shell\n");
    return 3;
  }
  for (int i = 0; i < output_count; ++i) {
    struct output* out = &outputs[i];
    out->surface = wl_compositor_create_surface(compositor);
    out->layer = zwlr_layer_shell_v1_get_layer_surface(shell, out->surface, out->wl,
                                                       ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "lumora");
    zwlr_layer_surface_v1_set_anchor(
        out->layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                        ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    /* Minus one makes the surface ignore space reserved by panels and reach the true screen edges. */
    zwlr_layer_surface_v1_set_exclusive_zone(out->layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        out->layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    zwlr_layer_surface_v1_add_listener(out->layer, &layer_listener, out);
    /* This first commit must carry no buffer; it submits the settings above and asks for the first
       configure. */
    wl_surface_commit(out->surface);
  }
  /* Dispatch blocks until events arrive; a lost connection returns -1 and, with done still 0,
     leads to status 1. */
  while (!done && wl_display_dispatch(display) != -1) {
    int shown = 0;
    for (int i = 0; i < output_count; ++i)
      shown += outputs[i].shown;
    if (!announced && shown == output_count) {
      announced = 1;
      printf("ready\n");
      /* Output to a pipe is buffered, so without the flush a waiting script would not see the line
         while the loop runs. */
      fflush(stdout);
    }
  }
  wl_display_disconnect(display);
  return done ? 0 : 1;
}
