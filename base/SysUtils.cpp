/*
 * Turns system error numbers into run-time library codes and user-readable reasons, and offers
 * ASCII string helpers, one program-wide random generator and raw output to standard error. For a
 * failed call, InOutCodeFromErrno supplies the code and ReasonFromErrno the finer cause;
 * EInOutError joins both into one message. Random draws from the generator that Randomize or
 * SetRandSeed has seeded.
 */
#include "base/SysUtils.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <random>

namespace {
// Built on first use, so it also works during static initialisation. Unseeded, an mt19937 starts
// from a fixed default and gives the same numbers in every run.
std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}

std::optional<std::uint32_t>& FixedSeed() {
  static std::optional<std::uint32_t> seed;
  return seed;
}
}  // namespace

EInOutError::EInOutError(int code) : Exception(InOutErrorText(code)), code_(code) {}

EInOutError::EInOutError(int code, const std::string& about, const std::string& reason)
    : Exception(InOutErrorText(code) + ": " + about + (reason.empty() ? "" : " (" + reason + ")")),
      code_(code),
      reason_(reason) {}

std::string InOutErrorText(int code) {
  switch (code) {
    case ioFileNotFound:
      return "File not found";
    case ioInvalidFileName:
      return "Invalid filename";
    case ioTooManyOpenFiles:
      return "Too many open files";
    case ioAccessDenied:
      return "File access denied";
    case ioReadBeyondEnd:
      return "Read beyond end of file";
    case ioDiskFull:
      return "Disk full";
    case ioFileNotOpen:
      return "File not open";
    default:
      return "I/O error " + std::to_string(code);
  }
}

// Several causes share one code here, such as ENOENT and ENOTDIR; ReasonFromErrno tells them apart
// again, so a case added here may need its words there.
int InOutCodeFromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ioFileNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return ioInvalidFileName;
    case EMFILE:
    case ENFILE:
      return ioTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case ENXIO:  // a pipe without a reader, a device without its hardware
      return ioAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ioDiskFull;
    default:
      return error;
  }
}

std::string ReasonFromErrno(int error) {
  switch (error) {
    // For these the code's own text already says everything, and an empty reason keeps it from
    // being said twice.
    case 0:
    case ENOENT:
    case EMFILE:
    case ENFILE:
    case ENOSPC:
      return "";
    case ENOTDIR:
      return "a part of its path is not a folder";
    case ENAMETOOLONG:
      return "the name is too long";
    case EINVAL:
    case EILSEQ:
      return "the name is not allowed there";
    case EACCES:
      return "permission denied";
    case EPERM:
      return "the system does not permit it";
    case EROFS:
      return "it lies on a read-only file system";
    case EISDIR:
      return "it is a folder";
    case ETXTBSY:
      return "it is a program that is running";
    case ENXIO:
      return "it is a pipe or device that is not ready";
    case EDQUOT:
      return "your disk quota is used up";
    case EFBIG:
      return "the file would grow too large";
    case EIO:
      return "the disk reported an error";
    default:
      return std::strerror(error);
  }
}

std::string UpperCase(std::string text) {
  for (char& c : text) {
    // A plain range test, unlike toupper, does not depend on the locale and leaves the bytes of
    // UTF-8 letters outside ASCII alone.
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

std::string LowerCase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return text;
}

// Only the first %s is replaced, and a %s inside argument stays as it is. Without one the pattern
// comes back unchanged and argument is dropped.
std::string Format(const std::string& pattern, const std::string& argument) {
  const auto at = pattern.find("%s");
  if (at == std::string::npos) {
    return pattern;
  }
  return pattern.substr(0, at) + argument + pattern.substr(at + 2);
}

void Randomize() {
  // The fixed seed wins on every call, so each Randomize restarts the same sequence.
  if (FixedSeed()) {
    Generator().seed(*FixedSeed());
    return;
  }
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count() ^
                   std::chrono::system_clock::now().time_since_epoch().count();
  // Folds the upper half into the lower, as the cast to 32 bits would otherwise throw the upper
  // bits away.
  Generator().seed(static_cast<std::uint32_t>(now ^ (now >> 32)));
}

void SetRandSeed(std::uint32_t seed) {
  Generator().seed(seed);
}

void FixRandomSeed(std::optional<std::uint32_t> seed) {
  FixedSeed() = seed;
}

int Random(int range) {
  if (range <= 0) {
    return 0;
  }
  // Both bounds are inclusive, hence range - 1: Random(6) gives 0 to 5.
  std::uniform_int_distribution<int> pick(0, range - 1);
  return pick(Generator());
}

void WriteErrorLine(const std::string& line) {
  const std::string whole = line + '\n';
  std::size_t written = 0;
  // write may take only part of the line, so the loop goes on from where it stopped. An
  // interrupted call is repeated; any other failure drops the rest silently.
  while (written < whole.size()) {
    const ssize_t n = ::write(2, whole.data() + written, whole.size() - written);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) {
        continue;
      }
      return;  // nowhere to say it
    }
    written += static_cast<std::size_t>(n);
  }
}

std::vector<std::string> SplitString(const std::string& text, char separator) {
  // Starting with one empty piece makes n separators give n + 1 pieces: "a,,b" gives "a", "" and
  // "b", "a," ends with an empty piece, and empty text gives a single empty one.
  std::vector<std::string> pieces(1);
  for (const char c : text) {
    if (c == separator) {
      pieces.emplace_back();
    } else {
      pieces.back() += c;
    }
  }
  return pieces;
}
