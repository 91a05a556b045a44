/* A desktop panel along the bottom of the screen, HEIGHT pixels high, that
   tells the window manager to keep other windows off it; prints its id and
   stays until it is killed.
     panel_window HEIGHT */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: panel_window HEIGHT\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "panel_window: no display\n");
    return 2;
  }
  const int screen = DefaultScreen(display);
  const long width = DisplayWidth(display, screen);
  const long height = atol(argv[1]);
  const Window window = XCreateSimpleWindow(
      display, RootWindow(display, screen), 0, (int)(DisplayHeight(display, screen) - height),
      (unsigned)width, (unsigned)height, 0, BlackPixel(display, screen), 0x404040);
  XStoreName(display, window, "panel_window");
  XSizeHints* place = XAllocSizeHints(); /* where it is, not where the window manager likes */
  place->flags = USPosition | USSize;
  XSetWMNormalHints(display, window, place);
  XFree(place);
  const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, (const unsigned char*)&dock, 1);
  /* left, right, top, bottom, then the start and end of each edge's stretch */
  const long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False),
                  XA_CARDINAL, 32, PropModeReplace, (const unsigned char*)strut, 12);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                  PropModeReplace, (const unsigned char*)strut, 4);
  XSelectInput(display, window, StructureNotifyMask);
  XMapWindow(display, window);
  XEvent event;
  do {
    XNextEvent(display, &event);
  } while (event.type != MapNotify);
  printf("0x%lx\n", (unsigned long)window);
  fflush(stdout);
  for (;;) {
    XNextEvent(display, &event);
  }
}
