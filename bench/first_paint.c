/* Starts a program and tells how long it took until the screen showed its
   picture: until the pixel at X, Y of the root window is no longer black.
   Then ends the program with SIGTERM and reports its peak memory.
     first_paint X Y COMMAND [ARGUMENT...]
   prints: MILLISECONDS PEAK_RSS_KIB   (or "timeout" after 20 seconds) */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: first_paint X Y COMMAND [ARGUMENT...]\n");
    return 2;
  }
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "first_paint: no display\n");
    return 2;
  }
  const int x = atoi(argv[1]);
  const int y = atoi(argv[2]);
  const Window root = DefaultRootWindow(display);
  const double start = Now();
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[3], argv + 3);
    _exit(127);
  }
  double painted = -1;
  while (Now() - start < 20000) {
    XImage* image = XGetImage(display, root, x, y, 1, 1, AllPlanes, ZPixmap);
    const unsigned long pixel = image != NULL ? XGetPixel(image, 0, 0) & 0xFFFFFF : 0;
    if (image != NULL) {
      XDestroyImage(image);
    }
    if (pixel != 0) {
      painted = Now() - start;
      break;
    }
    usleep(1000);
  }
  kill(child, SIGTERM);
  int status = 0;
  struct rusage usage;
  /* A program that does not end on SIGTERM within two seconds is killed. */
  const double asked = Now();
  while (wait4(child, &status, WNOHANG, &usage) == 0) {
    if (Now() - asked > 2000) {
      kill(child, SIGKILL);
      wait4(child, &status, 0, &usage);
      break;
    }
    usleep(10000);
  }
  if (painted < 0) {
    printf("timeout\n");
    return 1;
  }
  printf("%.0f %ld\n", painted, usage.ru_maxrss);
  return 0;
}
