/* map_wait [--keep] PROGRAM [ARG...]: starts the program and prints the milliseconds from just
 * before its start until the server maps its first top-level window (a child of the root that is
 * not override-redirect); then ends it with SIGTERM and waits for it. With --keep it prints the
 * program's PID and the milliseconds instead, and leaves it running. Runs on a display with no
 * window manager, where a program's windows are the root's own children. */
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double Now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  int keep = argc > 1 && strcmp(argv[1], "--keep") == 0;
  argv += keep;
  argc -= keep;
  if (argc < 2) return 2;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) return 2;
  Window root = DefaultRootWindow(display);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  const double start = Now();
  pid_t child = fork();
  if (child == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && event.xmap.event == root && !event.xmap.override_redirect) break;
  }
  if (keep) {
    printf("%d %.1f\n", (int)child, Now() - start);
    return 0;
  }
  printf("%.1f\n", Now() - start);
  kill(child, SIGTERM);
  waitpid(child, &status, 0);
  XCloseDisplay(display);
  return 0;
}
