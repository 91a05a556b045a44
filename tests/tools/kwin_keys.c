/* Keys for KWin through its fake-input protocol: once KWin takes them it
 * prints "ready", then presses and releases the key of each line read (a
 * Linux input event code in decimal, 1 for Escape; several on a line, such as
 * 56 47 for Alt+V, are held down together). KWin offers the protocol
 * only to a program whose desktop entry lists it in X-KDE-Wayland-Interfaces
 * and names this file's path in Exec. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

#include "kde-fake-input-client.h"

enum { KeyVersion = 4 };

static struct org_kde_kwin_fake_input* fake_input;

static void announced(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= KeyVersion) {
    fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, KeyVersion);
  }
}

static void removed(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registry_listener = {announced, removed};

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (display == NULL) {
    fprintf(stderr, "kwin_keys: no compositor\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (fake_input == NULL) {
    fprintf(stderr,
            "kwin_keys: the compositor offers no fake input (version %d) to this program: "
            "is there a desktop entry for it?\n",
            KeyVersion);
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "Lumora tests", "types keys at the saver");
  if (wl_display_roundtrip(display) < 0) {
    fprintf(stderr, "kwin_keys: the compositor refused\n");
    return 1;
  }
  printf("ready\n");
  fflush(stdout);
  char line[256];
  while (fgets(line, sizeof line, stdin) != NULL) {
    uint32_t keys[8];
    int count = 0;
    for (char *at = line, *end = NULL; count < 8; at = end) {
      keys[count] = (uint32_t)strtoul(at, &end, 10);
      if (end == at) {
        break;
      }
      ++count;
    }
    for (int i = 0; i < count; ++i) {
      org_kde_kwin_fake_input_keyboard_key(fake_input, keys[i], 1);
    }
    for (int i = count - 1; i >= 0; --i) {
      org_kde_kwin_fake_input_keyboard_key(fake_input, keys[i], 0);
    }
    if (wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "kwin_keys: the compositor went\n");
      return 1;
    }
  }
  return 0;
}
