/* Tells whether the X server now shows a visible pointer: prints "hidden" when
   every pixel of the current cursor image is fully transparent, else "visible". */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cursor_probe: no display\n");
    return 2;
  }
  XFixesCursorImage* image = XFixesGetCursorImage(display);
  if (image == NULL) {
    fprintf(stderr, "cursor_probe: no cursor image\n");
    XCloseDisplay(display);
    return 2;
  }
  int visible = 0;
  for (int i = 0; i < image->width * image->height; ++i) {
    if ((image->pixels[i] >> 24) & 0xFF) {
      visible = 1;
      break;
    }
  }
  printf("%s\n", visible ? "visible" : "hidden");
  XFree(image);
  XCloseDisplay(display);
  return 0;
}
