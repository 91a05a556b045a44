// The help engine: the help file is an HTML page with one anchor per help
// context ("context-70" and so on), shown in a help window.
#pragma once

#include <QTextBrowser>
#include <string>

#include "platform/SysUtils.h"

// The help file could not be shown.
class EHelpError : public Exception {
  using Exception::Exception;
};

// A window of its own beside the program's windows; Esc closes it.
class THelpWindow : public QTextBrowser {
 public:
  explicit THelpWindow(QWidget* owner);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
};

// Shows the topic of context (the page's top for an unknown one) in window.
// Raises EHelpError when the help file is missing.
void ShowHelpTopic(THelpWindow& window, const std::string& helpFile, int context);

// Moves the help window where it leaves other (a dialog the user is working
// in) uncovered: to its right, else to its left, else below or above it.
void PlaceBeside(QWidget& helpWindow, const QWidget& other);
