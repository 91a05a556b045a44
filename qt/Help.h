// The help engine: the help file is an HTML page with one anchor per help
// context ("context-70" and so on), shown in a help window.
#pragma once

#include <QRect>
#include <QWidget>
#include <string>

#include "base/SysUtils.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;
class QUrl;

// The help file could not be shown.
class EHelpError : public Exception {
  using Exception::Exception;
};

// A window of its own beside the program's windows: the page's topics listed
// on the left, so any of them can be read, and the text on the right. Esc
// closes it.
class THelpWindow : public QWidget {
 public:
  explicit THelpWindow(QWidget* owner);

  // Loads page, once, and lists its topics.
  void Load(const QUrl& page);
  // Scrolls to anchor, the page's top when it has no such anchor.
  void ShowTopic(const QString& anchor);

  QTextBrowser* Text() const { return text_; }
  QListWidget* Contents() const { return contents_; }
  // The least size at which the page reads without scrolling sideways.
  QSize ReadableSize() const;
  // The size it opens at where the screen has room.
  QSize WantedSize() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void ListTopics();
  void OpenTopic(const QListWidgetItem* item);
  void MarkTopic(const QString& anchor);
  // Moves the window, frame and all, back onto the screen where it sticks out.
  void KeepWholeOnScreen();

  QLabel* contentsLabel_;
  QListWidget* contents_;
  QTextBrowser* text_;
  bool framing_ = false;  // shown, and the window manager's frame not yet seen
};

// Loads the help file into window; raises EHelpError when it is missing.
void LoadHelpFile(THelpWindow& window, const std::string& helpFile);

// Shows window at the topic of context (the page's top for an unknown one).
void ShowHelpTopic(THelpWindow& window, int context);

// The frame of the help window (wanted, at least least) on area, where it
// leaves taken (a dialog the user is working in) uncovered: to its right, else
// to its left, else below or above it. Where no side has room for it, it goes
// to the roomier side's edge of the area, over part of taken: always whole on
// the area, title bar included, and never smaller than least.
QRect HelpPlaceBeside(const QRect& area, const QRect& taken, QSize wanted, QSize least);

// Moves the help window beside other, by HelpPlaceBeside on other's screen.
void PlaceBeside(THelpWindow& helpWindow, const QWidget& other);

// Moves the help window over the middle of owner (the screen's when there is
// none) at its wanted size; a help window already whole on the screen stays
// where the user put it.
void PlaceOver(THelpWindow& helpWindow, const QWidget* owner);

// On Wayland, where the compositor places the windows and may frame them
// itself, unseen by the program: the help window leaves free as much again as
// the frame around the maximised main window (the screen less that window), so
// that its title bar stays on the screen also where the compositor centres
// the window's inside (sway).
void KeepFramedOnScreen(THelpWindow& helpWindow, const QWidget& mainWindow);
