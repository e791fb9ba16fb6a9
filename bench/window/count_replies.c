/* LD_PRELOAD=count_replies.so: counts the round trips to the X server (every reply waited for,
 * whether through Xlib or xcb) in the file COUNT_REPLIES_FILE, a 64-bit counter that another
 * process reads while this one runs. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static volatile uint64_t* counter;

__attribute__((constructor)) static void Open(void) {
  const char* path = getenv("COUNT_REPLIES_FILE");
  if (path == NULL) return;
  int fd = open(path, O_RDWR | O_CREAT, 0600);
  if (fd < 0 || ftruncate(fd, sizeof(uint64_t)) != 0) return;
  void* map = mmap(NULL, sizeof(uint64_t), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (map != MAP_FAILED) counter = map;
}

static void Count(void) {
  if (counter != NULL) __atomic_add_fetch(counter, 1, __ATOMIC_RELAXED);
}

typedef struct xcb_connection_t xcb_connection_t;
typedef struct xcb_generic_error_t xcb_generic_error_t;

void* xcb_wait_for_reply(xcb_connection_t* c, unsigned int request, xcb_generic_error_t** e) {
  static void* (*real)(xcb_connection_t*, unsigned int, xcb_generic_error_t**);
  if (real == NULL) real = dlsym(RTLD_NEXT, "xcb_wait_for_reply");
  Count();
  return real(c, request, e);
}

void* xcb_wait_for_reply64(xcb_connection_t* c, uint64_t request, xcb_generic_error_t** e) {
  static void* (*real)(xcb_connection_t*, uint64_t, xcb_generic_error_t**);
  if (real == NULL) real = dlsym(RTLD_NEXT, "xcb_wait_for_reply64");
  Count();
  return real(c, request, e);
}
