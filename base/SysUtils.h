// Exceptions, input/output errors, strings and the random generator.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// A failed checked file operation, carrying the run-time library's code and text.
class EInOutError : public Exception {
 public:
  explicit EInOutError(int code);
  // The same error told about one thing and, where it is known, why. The
  // code's text comes first, as users know it: "<text>: <about> (<reason>)".
  EInOutError(int code, const std::string& about, const std::string& reason = "");
  int ErrorCode() const { return code_; }
  // Why the system refused, in the user's words; empty where the text says it all.
  const std::string& Reason() const { return reason_; }

 private:
  int code_;
  std::string reason_;
};

class EStreamError : public Exception {
  using Exception::Exception;
};
class EFOpenError : public EStreamError {
  using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
  using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
  using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
  using EStreamError::EStreamError;
};
class EInvalidGraphic : public Exception {
  using Exception::Exception;
};

// The run-time library's input/output error codes.
constexpr int ioFileNotFound = 2;
constexpr int ioInvalidFileName = 3;
constexpr int ioTooManyOpenFiles = 4;
constexpr int ioAccessDenied = 5;
constexpr int ioReadBeyondEnd = 100;
constexpr int ioDiskFull = 101;
constexpr int ioFileNotOpen = 103;

std::string InOutErrorText(int code);
// Writes one line to the error stream (standard error), as it is, without iostreams.
void WriteErrorLine(const std::string& line);
int InOutCodeFromErrno(int error);
// Why a system call failed with error, in the user's words; empty where the
// run-time library's text for it (InOutErrorText) says as much already.
std::string ReasonFromErrno(int error);

std::string UpperCase(std::string text);                                      // ASCII letters only
std::string LowerCase(std::string text);                                      // ASCII letters only
std::string Format(const std::string& pattern, const std::string& argument);  // one %s

// One generator for the program, as the programs expect.
void Randomize();                      // seed from the clock
void SetRandSeed(std::uint32_t seed);  // for tests
// Makes Randomize seed with a fixed value instead of the clock (tests); nullopt undoes it.
void FixRandomSeed(std::optional<std::uint32_t> seed);
int Random(int range);  // 0 <= result < range; 0 when range <= 0

// The pieces of text between separators, empty ones included.
std::vector<std::string> SplitString(const std::string& text, char separator);
