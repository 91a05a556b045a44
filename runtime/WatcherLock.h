// One idle watcher a session: the watcher of a saver holds a lock file in
// the user's runtime folder, with its process and its saver written in it.
#pragma once

#include <chrono>
#include <string>

#include "base/Classes.h"

class TWatcherLock {
 public:
  // The lock at path, not yet taken.
  explicit TWatcherLock(std::string path);

  // Takes the lock for saver, to hold while this process lives: true. False
  // when a watcher of the same saver holds it. A watcher of another saver is
  // ended (the user chose a new one), and the lock taken once it has gone,
  // waiting at most wait. Raises EInOutError when the file cannot be used, or
  // the other watcher does not end in time.
  bool TakeFor(const std::string& saver,
               std::chrono::milliseconds wait = std::chrono::milliseconds(3000));

 private:
  bool TryLock();
  void WriteHolder(const std::string& saver);
  std::string path_;
  FileDescriptor fd_;
};

// The session's lock file: in XDG_RUNTIME_DIR (else /tmp, by user), named
// after the display the session shows on.
std::string WatcherLockPath();
