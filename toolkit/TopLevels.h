// The windows of a backend that runs its own message loop, as its application
// keeps them: without the form classes, so the application and the forms do
// not need each other's units.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

class TForm;

// What the application does with each of its windows.
class TTopLevel {
 public:
  using Clock = std::chrono::steady_clock;
  virtual ~TTopLevel() = default;

  virtual TForm* AsForm() = 0;
  virtual bool TopVisible() const = 0;
  virtual void ShowTop() = 0;
  // Closes as the user's closing does (OnCloseQuery, OnClose).
  virtual void CloseTop() = 0;
  // Paints what changed if the last frame is old enough; else says when to
  // come back (time_point::max() when nothing waits).
  virtual Clock::time_point PaintIfDue(Clock::time_point now) = 0;
  // The pointer hidden over the window, or the default one.
  virtual void ApplyCursor() = 0;
  // The keyboard, and the mouse if the window took it, once it is on screen (again).
  virtual void TakeInput() = 0;
  virtual void ReleaseMouse() = 0;
};

// The forms of the application: a form made is the application's until it is
// released, or disowned (made by a scope of its own); the main form and the
// active one.
class TTopLevels {
 public:
  TTopLevels() = default;
  ~TTopLevels() { DeleteAll(); }
  TTopLevels(const TTopLevels&) = delete;
  TTopLevels& operator=(const TTopLevels&) = delete;

  void Made(TTopLevel* form);
  void Disown(TTopLevel* form);
  // The form is going, by whoever's hand.
  void Gone(TTopLevel* form);
  // To be deleted once the messages already queued are handled.
  void Released(TTopLevel* form);
  bool AnyReleased() const { return !released_.empty(); }
  void DeleteReleased();
  // The application's end: every form it owns goes.
  void DeleteAll();

  const std::vector<TTopLevel*>& All() const { return forms_; }
  TTopLevel* Main() const { return main_; }
  void SetMain(TTopLevel* form) { main_ = form; }
  TTopLevel* Active() const { return active_; }
  void SetActive(TTopLevel* form) { active_ = form; }

 private:
  // Takes the owned form out of the list; nullptr when the list does not own it.
  std::unique_ptr<TTopLevel> TakeOwned(TTopLevel* form);

  std::vector<std::unique_ptr<TTopLevel>> owned_;
  std::vector<TTopLevel*> forms_;
  std::vector<TTopLevel*> released_;
  TTopLevel* main_ = nullptr;
  TTopLevel* active_ = nullptr;
};
