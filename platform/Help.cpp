#include "platform/Help.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QUrl>

#include "platform/Classes.h"

THelpWindow::THelpWindow(QWidget* owner) : QTextBrowser(owner) {
  setWindowFlag(Qt::Window, true);
  setWindowTitle("Lumora Help");
  setOpenExternalLinks(false);
  resize(640, 560);
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QTextBrowser::keyPressEvent(event);
}

void THelpWindow::closeEvent(QCloseEvent* event) {
  QTextBrowser::closeEvent(event);
  // The dialog it was opened from takes the keyboard again.
  if (QWidget* dialog = parentWidget(); dialog != nullptr && dialog->isVisible()) {
    dialog->activateWindow();
  }
}

void ShowHelpTopic(THelpWindow& window, const std::string& helpFile, int context) {
  if (!FileExists(helpFile)) {
    throw EHelpError("Cannot find the help file " + helpFile + ".");
  }
  const QUrl url =
      QUrl::fromLocalFile(QString::fromStdString(ExpandFileName(ResolveFileName(helpFile))));
  // Shown at its final size first, so the topic is found where that width puts it.
  window.show();
  window.raise();
  window.setSource(url);
  window.scrollToAnchor(QString("context-%1").arg(context));
  window.activateWindow();
}

void PlaceBeside(QWidget& helpWindow, const QWidget& other) {
  const QScreen* screen =
      other.screen() != nullptr ? other.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->availableGeometry();
  const QRect taken = other.frameGeometry();
  constexpr int Gap = 8;
  const int right = area.right() - taken.right() - Gap;
  const int left = taken.left() - area.left() - Gap;
  const int below = area.bottom() - taken.bottom() - Gap;
  const int above = taken.top() - area.top() - Gap;
  const int wanted = 640;
  const int widest = std::max(right, left);
  QRect place;
  if (widest >= 320) {
    const int width = std::min(wanted, widest);
    const int x = right >= left ? taken.right() + Gap : taken.left() - Gap - width;
    place = QRect(x, area.top(), width, std::min(560, area.height()));
  } else {
    const int height = std::max(below, above);
    const int y = below >= above ? taken.bottom() + Gap : taken.top() - Gap - height;
    place = QRect(area.left(), y, std::min(wanted, area.width()), height);
  }
  helpWindow.setGeometry(place);
}
