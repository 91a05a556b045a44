/*
 * Turns the end signals into bytes in a pipe, which the message loop can watch and drain outside
 * the handler. The write end is a static because a signal handler receives no object, so one
 * TEndSignals at a time may exist.
 */
#include "native/Signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int EndSignals[] = {SIGTERM, SIGINT, SIGHUP};

int& WriteEnd() {
  static int fd = -1;
  return fd;
}

// Only what is safe in a signal handler: one byte into the pipe.
extern "C" void NoteEndSignal(int) {
  // write may change errno, which the interrupted code may still have to read.
  const int saved = errno;
  const char byte = 1;
  (void)!write(WriteEnd(), &byte, 1);
  errno = saved;
}

}  // namespace

TEndSignals::TEndSignals() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    return;  // no pipe: the signals keep their default action
  }
  read_ = fds[0];
  // Set before the handlers go in, so that the first signal already finds the pipe.
  WriteEnd() = fds[1];
  struct sigaction action {};
  action.sa_handler = NoteEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : EndSignals) {
    sigaction(signal, &action, nullptr);
  }
}

TEndSignals::~TEndSignals() {
  if (read_ < 0) {
    return;
  }
  struct sigaction action {};
  // The default actions come back before the pipe closes, so no handler writes to a closed
  // descriptor.
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (const int signal : EndSignals) {
    sigaction(signal, &action, nullptr);
  }
  close(WriteEnd());
  WriteEnd() = -1;
  close(read_);
}

bool TEndSignals::Arrived() {
  if (read_ < 0) {
    return false;
  }
  char bytes[16];
  bool arrived = false;
  // Several waiting signals count as one arrival; O_NONBLOCK ends the loop at an empty pipe
  // instead of blocking.
  while (read(read_, bytes, sizeof bytes) > 0) {
    arrived = true;
  }
  return arrived;
}
