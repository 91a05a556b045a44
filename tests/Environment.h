// An environment variable set (or unset, with nullptr) for a test's time.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// The constructor copies the variable's present value before changing it, since setenv may
// invalidate the pointer getenv returned. The destructor sets that copy again, or unsets the name
// when old_ is empty because there was no value.
class TEnvironment {
 public:
  TEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) {
      old_ = old;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~TEnvironment() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  TEnvironment(const TEnvironment&) = delete;
  TEnvironment& operator=(const TEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};
