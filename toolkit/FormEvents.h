// What a window (form) is alike in every window backend: its kinds of border,
// style, state and place, its events, and the order in which closing it asks
// and tells.
#pragma once

#include <functional>
#include <optional>

#include "base/Types.h"

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TFormStyle { fsNormal, fsStayOnTop };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TPosition { poDesigned, poScreenCenter };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

class TFormEvents {
 public:
  TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
  TFormStyle FormStyle = TFormStyle::fsNormal;
  TPosition Position = TPosition::poDesigned;
  bool KeyPreview = false;

  std::function<void()> OnCreate;
  std::function<void()> OnShow;
  std::function<void()> OnActivate;
  std::function<void(TCloseAction&)> OnClose;
  std::function<void(bool&)> OnCloseQuery;
  std::function<void(Word&, TShiftState)> OnKeyDown;
  std::function<void(char&)> OnKeyPress;

  // Runs OnCreate; the application calls it once the form's controls exist.
  void DoCreate();

 protected:
  ~TFormEvents() = default;
  // OnCloseQuery's answer: true when the form may close.
  bool CloseQuery();
  // What OnClose makes of closing: hiding, unless the handler says otherwise.
  TCloseAction CloseAction();
  // Both in order, as the user's closing runs them: caNone when the form stays.
  TCloseAction CloseSequence();
  void DoShow();
  void DoActivate();
  // A key as the window got it: OnKeyDown, then OnKeyPress where it types a
  // character and OnKeyDown left it. Returns the key as OnKeyDown left it (0: handled).
  Word DoKey(Word key, TShiftState shift, std::optional<char> typed);
};
