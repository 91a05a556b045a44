#include "qt/Help.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>
#include <memory>

#include "base/Classes.h"
#include "qt/Placement.h"

namespace {

constexpr int TopicRole = Qt::UserRole;
constexpr int ReadableTextHeight = 200;
constexpr int WantedHeight = 720;

}  // namespace

THelpWindow::THelpWindow(QWidget* owner)
    // A dialog to the window system, so it stays above the window it helps
    // with; it may be made bigger, and closes with its close box.
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      contentsLabel_(new QLabel("&Contents", this)),
      contents_(new QListWidget(this)),
      text_(new QTextBrowser(this)) {
  setWindowTitle("Lumora Help");
  contentsLabel_->setBuddy(contents_);
  text_->setOpenExternalLinks(false);
  text_->setTabChangesFocus(true);

  // The contents above the text leave the window narrow enough to sit beside
  // a dialog on a small screen.
  auto* layout = new QVBoxLayout(this);  // owned by the window
  layout->addWidget(contentsLabel_);
  layout->addWidget(contents_);
  layout->addWidget(text_, 1);

  // A click or Enter opens a topic; moving through the list with the arrow keys does not.
  QObject::connect(contents_, &QListWidget::itemClicked, this,
                   [this](const QListWidgetItem* item) { OpenTopic(item); });
  QObject::connect(contents_, &QListWidget::itemActivated, this,
                   [this](const QListWidgetItem* item) { OpenTopic(item); });
  // Moving along the list by keys shows each topic, as a list of pages does.
  QObject::connect(contents_, &QListWidget::currentItemChanged, this,
                   [this](const QListWidgetItem* item) {
                     if (contents_->hasFocus()) {
                       OpenTopic(item);
                     }
                   });
  contents_->installEventFilter(this);
  text_->installEventFilter(this);
  resize(WantedSize());
}

void THelpWindow::Load(const QUrl& page) {
  if (text_->source() != page || contents_->count() == 0) {
    text_->setSource(page);
    ListTopics();
  }
}

void THelpWindow::ShowTopic(const QString& anchor) {
  text_->scrollToAnchor(anchor);
  MarkTopic(anchor);
}

// The topics are the page's headings that carry a context anchor, in page order.
void THelpWindow::ListTopics() {
  contents_->clear();
  for (QTextBlock block = text_->document()->begin(); block.isValid(); block = block.next()) {
    QString anchor;
    for (auto piece = block.begin(); !piece.atEnd() && anchor.isEmpty(); ++piece) {
      for (const QString& name : piece.fragment().charFormat().anchorNames()) {
        if (name.startsWith("context-")) {
          anchor = name;
          break;
        }
      }
    }
    const QString title = block.text().simplified();
    if (!anchor.isEmpty() && !title.isEmpty()) {
      auto* item = new QListWidgetItem(title, contents_);  // owned by the list
      item->setData(TopicRole, anchor);
      item->setToolTip(title);
    }
  }
  // Every topic in sight without scrolling the list.
  const int rows = std::max(contents_->count(), 1);
  // A little room under the last row, which would otherwise touch the frame.
  contents_->setFixedHeight(rows * contents_->sizeHintForRow(0) + 2 * contents_->frameWidth() + 4);
}

void THelpWindow::OpenTopic(const QListWidgetItem* item) {
  if (item != nullptr) {
    text_->scrollToAnchor(item->data(TopicRole).toString());
  }
}

void THelpWindow::MarkTopic(const QString& anchor) {
  for (int row = 0; row < contents_->count(); ++row) {
    if (contents_->item(row)->data(TopicRole).toString() == anchor) {
      contents_->setCurrentRow(row);
      return;
    }
  }
  contents_->setCurrentRow(-1);
}

QSize THelpWindow::ReadableSize() const {
  // Laid out as narrow as it goes, the page is as wide as its widest line that
  // cannot wrap (a command line in the text): the text needs that much.
  const std::unique_ptr<QTextDocument> narrowest(text_->document()->clone());
  narrowest->setTextWidth(1);
  const int page = static_cast<int>(std::ceil(narrowest->idealWidth()));
  const int scrollBar = text_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, text_);
  const int list = contents_->sizeHintForColumn(0) + 2 * contents_->frameWidth();
  const QMargins margins = layout()->contentsMargins();
  const int width = std::max(list, page + 2 * text_->frameWidth() + scrollBar);
  const int above =
      contentsLabel_->sizeHint().height() + contents_->height() + 2 * layout()->spacing();
  return {margins.left() + width + margins.right(),
          margins.top() + above + ReadableTextHeight + margins.bottom()};
}

QSize THelpWindow::WantedSize() const {
  const QSize least = ReadableSize();
  return {least.width() + 120, std::max(least.height() + 240, WantedHeight)};
}

void THelpWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Its place was worked out with a frame guessed from another window: once
  // the window manager has framed it, the real frame is known.
  framing_ = true;
  if (QWindow* window = windowHandle()) {
    window->removeEventFilter(this);
    window->installEventFilter(this);
  }
}

void THelpWindow::KeepWholeOnScreen() {
  const QScreen* shownOn = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
  if (shownOn == nullptr) {
    return;
  }
  const QRect area = shownOn->availableGeometry();
  const QRect frame = frameGeometry();
  if (area.contains(frame)) {
    return;
  }
  const QMargins margins = FrameMargins(*this, nullptr);
  const QRect place = KeptInside(QRect(frame.topLeft(), frame.size().boundedTo(area.size())), area);
  setGeometry(place.marginsRemoved(margins));
}

bool THelpWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Expose && framing_ && watched == windowHandle()) {
    framing_ = false;
    KeepWholeOnScreen();
    return false;
  }
  // Esc closes the window from the list and the text alike.
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
      close();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

void THelpWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The dialog it was opened from takes the keyboard again.
  if (QWidget* dialog = parentWidget(); dialog != nullptr && dialog->isVisible()) {
    dialog->activateWindow();
  }
}

void LoadHelpFile(THelpWindow& window, const std::string& helpFile) {
  if (!FileExists(helpFile)) {
    throw EHelpError("Cannot find the help file " + helpFile + ".");
  }
  window.Load(
      QUrl::fromLocalFile(QString::fromStdString(ExpandFileName(ResolveFileName(helpFile)))));
}

void ShowHelpTopic(THelpWindow& window, int context) {
  // Shown at its final size first, so the topic is found where that width puts it.
  const bool opening = !window.isVisible();
  window.show();
  window.raise();
  window.ShowTopic(QString("context-%1").arg(context));
  if (opening) {
    window.Text()->setFocus(Qt::OtherFocusReason);  // the keys scroll the text at once
  }
  window.activateWindow();
}

QRect HelpPlaceBeside(const QRect& area, const QRect& taken, QSize wanted, QSize least) {
  least = least.boundedTo(area.size());
  wanted = wanted.expandedTo(least).boundedTo(area.size());
  constexpr int Gap = 8;
  const int right = area.x() + area.width() - (taken.x() + taken.width()) - Gap;
  const int left = taken.x() - area.x() - Gap;
  const int below = area.y() + area.height() - (taken.y() + taken.height()) - Gap;
  const int above = taken.y() - area.y() - Gap;
  QRect place;
  if (std::max(right, left) >= least.width()) {
    const int width = std::min(wanted.width(), std::max(right, left));
    const int x = right >= left ? taken.x() + taken.width() + Gap : taken.x() - Gap - width;
    place = QRect(x, taken.y(), width, wanted.height());
  } else if (std::max(below, above) >= least.height()) {
    const int height = std::min(wanted.height(), std::max(below, above));
    const int y = below >= above ? taken.y() + taken.height() + Gap : taken.y() - Gap - height;
    place = QRect(taken.center().x() - wanted.width() / 2, y, wanted.width(), height);
  } else {
    // Readable over part of the dialog beats beside it and too small to read.
    const int x = right >= left ? area.x() + area.width() - least.width() : area.x();
    place = QRect(x, taken.y(), least.width(), wanted.height());
  }
  return KeptInside(place, area);
}

void PlaceBeside(THelpWindow& helpWindow, const QWidget& other) {
  const QScreen* screen =
      other.screen() != nullptr ? other.screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  const QMargins frame = FrameMargins(helpWindow, &other);
  const QRect place = HelpPlaceBeside(screen->availableGeometry(), other.frameGeometry(),
                                      helpWindow.WantedSize().grownBy(frame),
                                      helpWindow.ReadableSize().grownBy(frame));
  helpWindow.setGeometry(place.marginsRemoved(frame));
}

void PlaceOver(THelpWindow& helpWindow, const QWidget* owner) {
  const QScreen* screen = owner != nullptr && owner->screen() != nullptr
                              ? owner->screen()
                              : QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  const QRect area = screen->availableGeometry();
  if (helpWindow.isVisible() && area.contains(helpWindow.frameGeometry())) {
    return;
  }
  const QMargins frame = FrameMargins(helpWindow, owner);
  QRect place(QPoint(), helpWindow.WantedSize().grownBy(frame).boundedTo(area.size()));
  place.moveCenter(owner != nullptr && owner->isVisible() ? owner->frameGeometry().center()
                                                          : area.center());
  helpWindow.setGeometry(KeptInside(place, area).marginsRemoved(frame));
}

void KeepFramedOnScreen(THelpWindow& helpWindow, const QWidget& mainWindow) {
  const QScreen* screen = mainWindow.screen();
  if (screen == nullptr || !QGuiApplication::platformName().startsWith("wayland")) {
    return;
  }
  const QSize frame = screen->availableGeometry().size() - mainWindow.size();
  helpWindow.resize(helpWindow.size().boundedTo(mainWindow.size() - frame));
}
