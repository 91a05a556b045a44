/* A terminal stand-in: a window that starts a program when a key is typed at
 * it, as a terminal does on Enter, so the program's window maps just after a
 * key and is started from a terminal. It
 * prints "focused" once it has the keyboard, "started" once the program runs,
 * and "exit STATUS" when the program has ended, and then ends itself. With
 * --token it first asks the compositor for an activation token for that key
 * (xdg-activation) and hands it on in XDG_ACTIVATION_TOKEN, so that the
 * program's window may take the keyboard.
 *   launcher_window [--token] COMMAND... */
#define _GNU_SOURCE
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-activation-v1-client.h"
#include "xdg-shell-client.h"

/* Shows a solid window, runs COMMAND as a child on the first key press and reports how it ended.
   main collects the globals in one roundtrip, commits an empty surface and then stays in
   wait_for_program, whose dispatching runs the later handlers. key_key either calls start at once
   or requests an activation token, whose done event calls start. start sets child, which the loop
   then watches beside the Wayland connection, so one thread serves both. */
enum { Width = 320, Height = 240 };

static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct xdg_activation_v1* activation;
static struct wl_seat* seat;
static struct wl_surface* surface;
/* Points into argv, so it ends with the NULL that execvp needs. */
static char** command;
static int with_token;
/* Stays -1 until the fork. The loop checks for a positive value first, because waitpid takes -1 to
   mean any child. */
static pid_t child = -1;

/* The flush lets a reader on a pipe see each line when it happens. */
static void say(const char* line) {
  printf("%s\n", line);
  fflush(stdout);
}

/* Makes a shared-memory buffer filled with colour, given as 0xRRGGBB. It is attached once and
   lives as long as the process. */
static struct wl_buffer* filled_buffer(int width, int height, unsigned colour) {
  const int stride = width * 4;
  const size_t size = (size_t)stride * (size_t)height;
  /* Close-on-exec keeps such a descriptor out of the program that is launched. */
  const int fd = memfd_create("launcher_window", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, (off_t)size) != 0) {
    perror("launcher_window: buffer");
    exit(1);
  }
  unsigned* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  /* The top byte is ignored in this format; 0x224488 is stored as 0xFF224488. */
  for (size_t i = 0; i < size / 4; ++i)
    pixels[i] = 0xFF000000u | colour;
  munmap(pixels, size);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int)size);
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  /* The buffer holds on to the pool's memory, and the compositor has its own duplicate of the
     descriptor. */
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

/* Forks and runs the command; token is NULL when none was asked for. The variable is set in the
   child alone, so the launcher's own environment stays as it was. */
static void start(const char* token) {
  child = fork();
  if (child == 0) {
    if (token != NULL)
      setenv("XDG_ACTIVATION_TOKEN", token, 1);
    /* Searches PATH and returns only on failure. */
    execvp(command[0], command);
    perror("launcher_window: exec");
    /* Leaves without flushing or running exit handlers copied from the parent. 127 is the shell's
       status for a command not found, and it comes out as "exit 127". */
    _exit(127);
  }
  /* Reached by the parent alone, as the child has either become the program or exited. */
  say("started");
}

/* The compositor's answer to the commit in key_key. name belongs to the event being handled, not
   to the token object, so it can still be used after the destroy. */
static void token_done(void* data, struct xdg_activation_token_v1* token, const char* name) {
  (void)data;
  xdg_activation_token_v1_destroy(token);
  start(name);
}
static const struct xdg_activation_token_v1_listener token_listener = {token_done};

static void key_keymap(void* d, struct wl_keyboard* k, uint32_t format, int32_t fd, uint32_t size) {
  (void)d, (void)k, (void)format, (void)size;
  /* The descriptor comes with the event and is this process's to close, though the keymap is not
     used. */
  close(fd);
}
static void key_enter(void* d, struct wl_keyboard* k, uint32_t serial, struct wl_surface* s,
                      struct wl_array* keys) {
  (void)d, (void)k, (void)serial, (void)s, (void)keys;
  say("focused");
}
static void key_leave(void* d, struct wl_keyboard* k, uint32_t serial, struct wl_surface* s) {
  (void)d, (void)k, (void)serial, (void)s;
}
/* The first key pressed starts the program, with a token for that key if asked. */
static void key_key(void* d, struct wl_keyboard* k, uint32_t serial, uint32_t time, uint32_t key,
                    uint32_t state) {
  (void)d, (void)k, (void)time, (void)key;
  /* Set by the first press, so that releases and further keys cannot start a second program. */
  static int pressed;
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED || pressed)
    return;
  pressed = 1;
  if (!with_token) {
    start(NULL);
    return;
  }
  struct xdg_activation_token_v1* token = xdg_activation_v1_get_activation_token(activation);
  xdg_activation_token_v1_add_listener(token, &token_listener, NULL);
  /* The serial names the key press, which lets the compositor tie the token to something the user
     did. */
  xdg_activation_token_v1_set_serial(token, serial, seat);
  xdg_activation_token_v1_set_surface(token, surface);
  /* Sends the request with what was set above; serial and surface must come before it. The program
     starts later, in token_done. */
  xdg_activation_token_v1_commit(token);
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
  /* Capabilities may be announced again, and a second keyboard object would report each event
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

static void ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
  (void)data;
  /* Without an answer the compositor may take the window for hung. */
  xdg_wm_base_pong(base, serial);
}
static const struct xdg_wm_base_listener wm_base_listener = {ping};

static void surface_configure(void* data, struct xdg_surface* xdg, uint32_t serial) {
  (void)data;
  xdg_surface_ack_configure(xdg, serial);
  /* The first configure brings the only frame; later ones are just acknowledged above. */
  static int attached;
  if (attached)
    return;
  attached = 1;
  wl_surface_attach(surface, filled_buffer(Width, Height, 0x224488), 0, 0);
  wl_surface_damage(surface, 0, 0, Width, Height);
  wl_surface_commit(surface);
}
static const struct xdg_surface_listener surface_listener = {surface_configure};

static void toplevel_configure(void* d, struct xdg_toplevel* t, int32_t w, int32_t h,
                               struct wl_array* states) {
  (void)d, (void)t, (void)w, (void)h, (void)states;
}
/* A request to close is ignored, so the launcher stays to report the program's end. */
static void toplevel_close(void* d, struct xdg_toplevel* t) {
  (void)d, (void)t;
}
static void toplevel_bounds(void* d, struct xdg_toplevel* t, int32_t w, int32_t h) {
  (void)d, (void)t, (void)w, (void)h;
}
static void toplevel_capabilities(void* d, struct xdg_toplevel* t, struct wl_array* capabilities) {
  (void)d, (void)t, (void)capabilities;
}
static const struct xdg_toplevel_listener toplevel_listener = {
    toplevel_configure, toplevel_close, toplevel_bounds, toplevel_capabilities};

static void global(void* d, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)d, (void)version;
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
    wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
    xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  } else if (strcmp(interface, xdg_activation_v1_interface.name) == 0) {
    activation = wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1);
  } else if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
    /* The first seat is kept, since its serials go into the token request. */
    seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    wl_seat_add_listener(seat, &seat_listener, NULL);
  }
}
static void global_remove(void* d, struct wl_registry* r, uint32_t name) {
  (void)d, (void)r, (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

/* Handles the compositor's events until the program has ended; its status. */
static int wait_for_program(struct wl_display* display) {
  /* A descriptor for the child process, opened once there is one. It turns readable when the child
     ends, so poll can wait for that and for the compositor together. */
  int ended = -1;
  for (;;) {
    int status = 0;
    /* Asks without blocking. A normal end gives the exit code and a signal gives 128 plus its
       number, as in a shell: SIGTERM, 15, gives 143. */
    if (child > 0 && waitpid(child, &status, WNOHANG) == child)
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    /* The child has not been reaped yet, so its process number cannot have passed to another
       process. */
    if (child > 0 && ended < 0)
      ended = (int)syscall(SYS_pidfd_open, child, 0);
    /* Reading cannot be prepared while events are queued; they are handled first, or poll could
       sleep on them. */
    while (wl_display_prepare_read(display) != 0)
      wl_display_dispatch_pending(display);
    /* Sends what the handlers asked for, since the compositor cannot answer requests still held
       here. */
    wl_display_flush(display);
    struct pollfd fds[2] = {{wl_display_get_fd(display), POLLIN, 0}, {ended, POLLIN, 0}};
    /* Waits without a time limit; the second entry counts only when the child's descriptor is
       open. */
    poll(fds, ended >= 0 ? 2 : 1, -1);
    if (fds[0].revents & POLLIN) {
      wl_display_read_events(display);
    } else {
      /* A prepared read has to be either carried out or cancelled before the next turn prepares
         another. */
      wl_display_cancel_read(display);
    }
    /* A lost connection gives -1, which main turns into exit status 1 with no "exit" line. */
    if (fds[0].revents & (POLLHUP | POLLERR)) {
      fprintf(stderr, "launcher_window: the compositor went\n");
      return -1;
    }
    /* Runs the handlers for what was just read. A key may start the program here, and the next
       turn then begins to watch it. */
    wl_display_dispatch_pending(display);
  }
}

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && strcmp(argv[1], "--token") == 0) {
    with_token = 1;
    /* The command begins after the option; with nothing left there, the usage message follows. */
    first = 2;
  }
  if (first >= argc) {
    fprintf(stderr, "usage: launcher_window [--token] COMMAND...\n");
    return 2;
  }
  command = argv + first;
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "launcher_window: no Wayland compositor\n");
    return 2;
  }
  wl_registry_add_listener(wl_display_get_registry(display), &registry_listener, NULL);
  /* After this the globals have been announced, so one still NULL is not offered. */
  wl_display_roundtrip(display);
  /* A seat is required because only a key can start the program; activation matters only with
     --token. */
  if (compositor == NULL || shm == NULL || wm_base == NULL || seat == NULL ||
      (with_token && activation == NULL)) {
    fprintf(stderr, "launcher_window: the compositor lacks what the window needs\n");
    return 3;
  }
  surface = wl_compositor_create_surface(compositor);
  struct xdg_surface* xdg = xdg_wm_base_get_xdg_surface(wm_base, surface);
  xdg_surface_add_listener(xdg, &surface_listener, NULL);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_title(toplevel, "Lumora launcher");
  /* A terminal's class: GNOME set to focus new windows strictly gives none
   * to a window started from a terminal. */
  xdg_toplevel_set_app_id(toplevel, "XTerm");
  /* The empty commit asks for the first configure, which has to come before a buffer may be
     attached. */
  wl_surface_commit(surface);
  const int status = wait_for_program(display);
  if (status < 0)
    return 1;
  /* The program's status is told in this line only; the launcher itself ends with 0 even if the
     program failed. */
  printf("exit %d\n", status);
  return 0;
}
