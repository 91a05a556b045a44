/*
 * Runs a form's handlers under Guarded, so a standard exception goes to the error handler and the
 * answer stands as the handler left it. Closing asks OnCloseQuery first and runs OnClose only on a
 * yes.
 */
#include "toolkit/FormEvents.h"

#include "toolkit/Dialogs.h"

void TFormEvents::DoCreate() {
  if (OnCreate) {
    Guarded(OnCreate);
  }
}

bool TFormEvents::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) {
    Guarded([&] { OnCloseQuery(canClose); });
  }
  return canClose;
}

TCloseAction TFormEvents::CloseAction() {
  TCloseAction action = TCloseAction::caHide;
  if (OnClose) {
    Guarded([&] { OnClose(action); });
  }
  return action;
}

TCloseAction TFormEvents::CloseSequence() {
  return CloseQuery() ? CloseAction() : TCloseAction::caNone;
}

void TFormEvents::DoShow() {
  if (OnShow) {
    Guarded(OnShow);
  }
}

void TFormEvents::DoActivate() {
  if (OnActivate) {
    Guarded(OnActivate);
  }
}

Word TFormEvents::DoKey(Word key, TShiftState shift, std::optional<char> typed) {
  if (OnKeyDown) {
    Guarded([&] { OnKeyDown(key, shift); });
  }
  if (OnKeyPress && typed.has_value() && key != 0) {
    // A local copy: what OnKeyPress makes of the character does not reach the caller.
    char ch = *typed;
    Guarded([&] { OnKeyPress(ch); });
  }
  return key;
}
