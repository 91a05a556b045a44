/* A window that keeps the desktop awake, as a video player's does: a small
 * toplevel in one colour holding an idle inhibitor on its surface. It prints
 * "ready" once the compositor has shown its first frame, "keyboard in" and
 * "keyboard out" as the keyboard comes and goes, and holds the inhibitor
 * until it is ended (SIGTERM).
 *   idle_inhibitor RRGGBB */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "idle-inhibit-unstable-v1-client.h"
#include "xdg-shell-client.h"

/* Puts one solid-coloured toplevel on a Wayland compositor and keeps an idle inhibitor on its
   surface for the life of the process. main collects the globals in one roundtrip, gives the
   surface its role and commits it empty; the configure event that answers makes surface_configure
   attach the only frame. The frame callback then sets shown, which ends main's first loop and lets
   it print "ready". The handlers share file-level variables without locks, because they run inside
   main's own dispatch calls. */
enum { Width = 320, Height = 240 };

/* Filled in by global() during main's roundtrip; one still NULL afterwards was not offered. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct zwp_idle_inhibit_manager_v1* inhibit_manager;
/* May stay NULL: without a seat the window still works, and only the keyboard lines are lacking. */
static struct wl_seat* seat;
static struct wl_surface* surface;
/* 0xRRGGBB, set from the command line before a buffer is filled. */
static unsigned colour;
static int shown;

/* Makes a shared-memory buffer of one colour. At 320 by 240 the stride is 1280 bytes and the size
   307200. The caller attaches it once and keeps it until the process ends. */
static struct wl_buffer* filled_buffer(int width, int height) {
  const int stride = width * 4;
  const size_t size = (size_t)stride * (size_t)height;
  /* An unnamed memory file that can be handed to the compositor as a descriptor. It starts with no
     length, so ftruncate must size it before the pixels are written. */
  const int fd = memfd_create("idle_inhibitor", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, (off_t)size) != 0) {
    perror("idle_inhibitor: buffer");
    exit(1);
  }
  unsigned* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  /* One 32-bit pixel at a time, 76800 in all. The format ignores the top byte, so 0xFF there only
     fills it. */
  for (size_t i = 0; i < size / 4; ++i)
    pixels[i] = 0xFF000000u | colour;
  munmap(pixels, size);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int)size);
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  /* The buffer keeps the pool's memory alive, and the descriptor sent to the compositor is a
     duplicate, so both the pool and fd can go now. */
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

/* A frame callback fires once, so it is destroyed here; shown releases the first loop in main. */
static void frame_done(void* data, struct wl_callback* callback, uint32_t time) {
  (void)data, (void)time;
  wl_callback_destroy(callback);
  shown = 1;
}
static const struct wl_callback_listener frame_listener = {frame_done};

/* An unanswered ping lets the compositor treat the window as hung. */
static void ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
  (void)data;
  xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {ping};

/* The first configure: the first frame goes up, and with it the question
 * whether the compositor shows it. */
static void surface_configure(void* data, struct xdg_surface* xdg, uint32_t serial) {
  (void)data;
  /* Each configure is acknowledged, and on the first one this must precede the commit that answers
     it. */
  xdg_surface_ack_configure(xdg, serial);
  /* Later configures, for a focus change for instance, need no new picture: the first frame stays. */
  static int attached;
  if (attached)
    return;
  attached = 1;
  wl_surface_attach(surface, filled_buffer(Width, Height), 0, 0);
  wl_surface_damage(surface, 0, 0, Width, Height);
  /* The request belongs to the state that the next commit applies. Made after that commit, it
     would wait for another one, which never comes, and "ready" would not be printed. */
  wl_callback_add_listener(wl_surface_frame(surface), &frame_listener, NULL);
  wl_surface_commit(surface);
}
static const struct xdg_surface_listener surface_listener = {surface_configure};

/* The suggested size is ignored; the window keeps its 320 by 240. */
static void toplevel_configure(void* d, struct xdg_toplevel* t, int32_t w, int32_t h,
                               struct wl_array* states) {
  (void)d, (void)t, (void)w, (void)h, (void)states;
}
/* A request to close does nothing, so the inhibitor is held until the process is ended. */
static void toplevel_close(void* d, struct xdg_toplevel* t) {
  (void)d, (void)t;
}
/* This event and the next belong to later versions of xdg-shell than the version 1 bound here;
   they fill their places in the listener. */
static void toplevel_bounds(void* d, struct xdg_toplevel* t, int32_t w, int32_t h) {
  (void)d, (void)t, (void)w, (void)h;
}
static void toplevel_capabilities(void* d, struct xdg_toplevel* t, struct wl_array* capabilities) {
  (void)d, (void)t, (void)capabilities;
}
static const struct xdg_toplevel_listener toplevel_listener = {
    toplevel_configure, toplevel_close, toplevel_bounds, toplevel_capabilities};

/* Flushed line by line, because output to a pipe is otherwise held back and a waiting reader would
   see nothing. */
static void say(const char* line) {
  printf("%s\n", line);
  fflush(stdout);
}

/* The keymap is not used, but its descriptor now belongs to this process and would leak if left
   open. */
static void key_keymap(void* d, struct wl_keyboard* k, uint32_t format, int32_t fd, uint32_t size) {
  (void)d, (void)k, (void)format, (void)size;
  close(fd);
}
static void key_enter(void* d, struct wl_keyboard* k, uint32_t serial, struct wl_surface* s,
                      struct wl_array* keys) {
  (void)d, (void)k, (void)serial, (void)s, (void)keys;
  say("keyboard in");
}
static void key_leave(void* d, struct wl_keyboard* k, uint32_t serial, struct wl_surface* s) {
  (void)d, (void)k, (void)serial, (void)s;
  say("keyboard out");
}
static void key_key(void* d, struct wl_keyboard* k, uint32_t serial, uint32_t time, uint32_t key,
                    uint32_t state) {
  (void)d, (void)k, (void)serial, (void)time, (void)key, (void)state;
}
static void key_modifiers(void* d, struct wl_keyboard* k, uint32_t serial, uint32_t depressed,
                          uint32_t latched, uint32_t locked, uint32_t group) {
  (void)d, (void)k, (void)serial, (void)depressed, (void)latched, (void)locked, (void)group;
}
static void key_repeat(void* d, struct wl_keyboard* k, int32_t rate, int32_t delay) {
  (void)d, (void)k, (void)rate, (void)delay;
}
static const struct wl_keyboard_listener keyboard_listener = {
    key_keymap, key_enter, key_leave, key_key, key_modifiers, key_repeat};

static void seat_capabilities(void* d, struct wl_seat* s, uint32_t capabilities) {
  (void)d;
  /* Capabilities can be announced more than once; a second keyboard object would print each line
     twice. */
  static int listening;
  if (!listening && (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0) {
    listening = 1;
    wl_keyboard_add_listener(wl_seat_get_keyboard(s), &keyboard_listener, NULL);
  }
}
static void seat_name(void* d, struct wl_seat* s, const char* name) {
  (void)d, (void)s, (void)name;
}
static const struct wl_seat_listener seat_listener = {seat_capabilities, seat_name};

static void global(void* d, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)d, (void)version;
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
    wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    /* Attached right after the bind, so that no ping arrives without a handler. */
    xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  } else if (strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0) {
    inhibit_manager = wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1);
  } else if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
    /* Only the first seat is taken; the keyboards of others go unnoticed. */
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    wl_seat_add_listener(seat, &seat_listener, NULL);
  }
}
static void global_remove(void* d, struct wl_registry* r, uint32_t name) {
  (void)d, (void)r, (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: idle_inhibitor RRGGBB\n");
    return 2;
  }
  colour = (unsigned)strtoul(argv[1], NULL, 16);
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "idle_inhibitor: no Wayland compositor\n");
    return 2;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
  /* Returns when the compositor has handled the registry request, so its globals have been
     announced by then. */
  wl_display_roundtrip(display);
  if (compositor == NULL || shm == NULL || wm_base == NULL || inhibit_manager == NULL) {
    fprintf(stderr, "idle_inhibitor: the compositor offers no xdg-shell or idle inhibitors\n");
    return 3;
  }
  surface = wl_compositor_create_surface(compositor);
  struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xdg, &surface_listener, NULL);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_title(toplevel, "Lumora idle inhibitor");
  /* The inhibitor object is not kept: it lasts until the connection closes, which happens when the
     process ends. */
  zwp_idle_inhibit_manager_v1_create_inhibitor(inhibit_manager, surface);
  /* Commits without a buffer, which asks for the first configure. A buffer attached before that is
     a protocol error. */
  wl_surface_commit(surface);
  /* Each dispatch sends pending requests, waits for events and runs their handlers; -1 means the
     connection is lost. */
  while (!shown && wl_display_dispatch(display) != -1) {
  }
  if (!shown) {
    fprintf(stderr, "idle_inhibitor: the compositor went\n");
    return 1;
  }
  say("ready");
  /* Goes on answering pings and reporting the keyboard; it ends with 0 if the compositor leaves. */
  while (wl_display_dispatch(display) != -1) {
  }
  return 0;
}
