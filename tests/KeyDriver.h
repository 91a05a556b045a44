// Drives windows with real key events offscreen: each key goes through Qt's
// window-system path, so focus, shortcuts, modal blocking and the layer's
// dialog keys all take part, as they do for a person at the keyboard.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>
#include <string>

#include "platform/Backend.h"
#include "tests/Waiting.h"

namespace keys {

// The window of widget as the window system sees it.
inline QWindow* WindowOf(QWidget* widget) {
  return widget->window()->windowHandle();
}

inline void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(WindowOf(window), key, modifiers);
}

inline void Type(QWidget* window, const std::string& text) {
  for (const char c : text) {
    QTest::keyClick(WindowOf(window), c);
  }
}

// The modal form on screen now, if it is one of ours.
inline TForm* ModalForm() {
  return dynamic_cast<TForm*>(QApplication::activeModalWidget());
}

// Runs open, a routine that shows a form modally, with no test handler, so the
// form really comes up; script runs inside its modal loop with the form on
// screen. The test's handler answers any form opened further. Whatever is
// still open after the deadline is cancelled, so a failing test cannot hang.
inline void WithModalOnScreen(const std::function<void()>& open,
                              const std::function<void(TForm&)>& script) {
  const auto saved = Application->ModalFormHandler;
  Application->ModalFormHandler = nullptr;
  bool ran = false;
  QTimer start;
  QObject::connect(&start, &QTimer::timeout, [&] {
    TForm* form = ModalForm();
    if (ran || form == nullptr || !form->isVisible()) {
      return;
    }
    ran = true;
    start.stop();
    Application->ModalFormHandler = saved;
    script(*form);
  });
  start.start(1);
  QTimer deadline;
  deadline.setSingleShot(true);
  QObject::connect(&deadline, &QTimer::timeout, [] {
    if (ModalForm() != nullptr) {
      ADD_FAILURE() << "a modal form was still open at the deadline";
      QCoreApplication::exit(1);  // leaves every modal loop
    }
  });
  deadline.start(10000);
  open();
  Application->ModalFormHandler = saved;
  EXPECT_TRUE(ran) << "the form never came up";
}

}  // namespace keys
