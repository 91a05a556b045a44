#include "qt/FileCtrl.h"

#include <unistd.h>

#include <QCollator>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cerrno>

#include "base/Classes.h"
#include "base/SysUtils.h"

std::vector<std::string> DriveRoots() {
  std::vector<std::string> roots = {"/"};
  const std::string home = QDir::homePath().toStdString();
  if (home != "/") {
    roots.push_back(home);
  }
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const std::string root = volume.rootPath().toStdString();
    const bool userVolume = root.rfind("/media/", 0) == 0 || root.rfind("/mnt/", 0) == 0 ||
                            root.rfind("/run/media/", 0) == 0;
    if (userVolume && volume.isValid() && volume.isReady() &&
        std::find(roots.begin(), roots.end(), root) == roots.end()) {
      roots.push_back(root);
    }
  }
  return roots;
}

std::string DriveOf(const std::string& path) {
  std::string best = "/";
  for (const std::string& root : DriveRoots()) {
    const bool holds = path == root || path.rfind(root == "/" ? root : root + "/", 0) == 0;
    if (holds && root.size() > best.size()) {
      best = root;
    }
  }
  return best;
}

std::string TypedFolderPath(const std::string& typed) {
  std::string path = typed;
  if (path == "~" || path.rfind("~/", 0) == 0) {
    path = QDir::homePath().toStdString() + path.substr(1);
  }
  return QDir::cleanPath(QString::fromStdString(ExpandFileName(path))).toStdString();
}

namespace {

// The order of names in the lists: numbers by value, letters as the user's
// language sorts them. A program started without a language (the "C" locale)
// still sorts numbers by value, as English does.
QCollator NameCollator() {
  QLocale locale;
  if (locale.language() == QLocale::C) {
    locale = QLocale(QLocale::English, QLocale::UnitedStates);
  }
  QCollator collator(locale);
  collator.setNumericMode(true);
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  return collator;
}

bool ReadsBefore(const QCollator& collator, const QString& a, const QString& b) {
  const int order = collator.compare(a, b);
  return order != 0 ? order < 0 : a.toStdString() < b.toStdString();
}

void SortAsRead(QStringList& names) {
  const QCollator collator = NameCollator();
  std::sort(names.begin(), names.end(), [&collator](const QString& a, const QString& b) {
    return ReadsBefore(collator, a, b);
  });
}

std::string ParentOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

std::string Join(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Matches a name against "*.SSJ" style patterns, ignoring case.
bool MatchesMask(const std::string& name, const std::string& mask) {
  const QString upperName = QString::fromStdString(name).toUpper();
  for (const QString& pattern : QString::fromStdString(mask).split(';', Qt::SkipEmptyParts)) {
    const QRegularExpression expression(
        QRegularExpression::wildcardToRegularExpression(pattern.trimmed().toUpper()));
    if (expression.match(upperName).hasMatch()) {
      return true;
    }
  }
  return false;
}

// A row as tall as the font's letters need, with a pixel of air above and
// below: the marks above capitals (Ä, Å, Ü) reach above the font's ascent in
// many fonts, and a row only as tall as the font cuts them off. The text is
// centred in the row, so the room is added on both sides.
int RowHeight(const QFontMetrics& metrics) {
  const int marks =
      -metrics.tightBoundingRect(QString::fromUtf8("\u00c2\u00c4\u00c5\u00c9\u00d6\u00dc")).top();
  const int tails = metrics.tightBoundingRect(QStringLiteral("gjpqy")).bottom() + 1;
  const int beyond = std::max({0, marks - metrics.ascent(), tails - metrics.descent()});
  return metrics.height() + 2 * beyond + 2;
}

class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(RowHeight(option.fontMetrics));
    return size;
  }
};

}  // namespace

// A list that reports what the keyboard does to it: a move of the current entry,
// and Enter, which the list may take for itself.
class KeyedList : public QListWidget {
 public:
  explicit KeyedList(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new RowDelegate(this));
  }
  // The list's height for as many whole rows as fit into height.
  int WholeRowsHeight(int height) const {
    const int frame = 2 * frameWidth();
    const int row = RowHeight(fontMetrics());
    return frame + std::max(1, (height - frame) / row) * row;
  }
  std::function<void(int)> OnKeyMove;
  std::function<bool(int)> OnEnter;  // true when the list took the key

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && OnEnter && currentRow() >= 0) {
      bool taken = false;
      const int row = currentRow();
      Guarded([&] { taken = OnEnter(row); });
      if (taken) {
        event->accept();
        return;
      }
    }
    // Focus alone marks the first entry without choosing it; the first arrow
    // chooses the marked entry, as in a list that had no choice yet.
    const bool move = event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
    if (move && selectedItems().isEmpty() && currentRow() >= 0 && OnKeyMove) {
      const int row = currentRow();
      item(row)->setSelected(true);
      Guarded([&] { OnKeyMove(row); });
      event->accept();
      return;
    }
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (!enter && currentRow() != before && currentRow() >= 0 && OnKeyMove) {
      const int row = currentRow();
      Guarded([&] { OnKeyMove(row); });
    }
  }
};

// Takes Enter in a folder box, which a line edit leaves to its parents: the
// folder typed there is opened, and the window's default button is not pressed.
class FolderEnterFilter : public QObject {
 public:
  FolderEnterFilter(TDirectoryListBox* list, TEdit* edit)
      : QObject(list), list_(list), edit_(edit), box_(edit) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != box_ || event->type() != QEvent::KeyPress) {
      return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (!enter || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) != 0) {
      return false;
    }
    Guarded([this] { list_->SetDirectory(TypedFolderPath(edit_->Text())); });
    return true;
  }

 private:
  TDirectoryListBox* list_;  // the filter's parent
  TEdit* edit_;              // read only while it sends a key, so alive
  // The box as a plain object, to compare with: a box on its way out still
  // sends events here, when it is a TEdit no more.
  const QObject* box_;
};

// ---- TDriveComboBox ----

TDriveComboBox::TDriveComboBox(QWidget* parent) : TWinControl(parent), combo_(new QComboBox(this)) {
  for (const std::string& root : DriveRoots()) {
    combo_->addItem(QString::fromStdString(root));
  }
  QObject::connect(combo_, &QComboBox::activated, [this](int) {
    Guarded([this] {
      if (DirList != nullptr) {
        DirList->SetDirectory(Drive());
      }
    });
  });
  SetInner(combo_);
}

std::string TDriveComboBox::Drive() const {
  return combo_->currentText().toStdString();
}

void TDriveComboBox::SetDrive(const std::string& root) {
  int index = combo_->findText(QString::fromStdString(root));
  if (index < 0) {
    combo_->addItem(QString::fromStdString(root));
    index = combo_->count() - 1;
  }
  combo_->setCurrentIndex(index);
}

// ---- TDirectoryListBox ----

TDirectoryListBox::TDirectoryListBox(QWidget* parent)
    : TWinControl(parent), list_(new KeyedList(this)) {
  // Enter opens the highlighted folder, as a double click does; it does not
  // reach the window's default button.
  list_->OnEnter = [this](int row) {
    OpenItem(row);
    return true;
  };
  QObject::connect(list_, &QListWidget::itemDoubleClicked, [this](QListWidgetItem* item) {
    Guarded([this, item] { OpenItem(list_->row(item)); });
  });
  QObject::connect(list_, &QListWidget::itemClicked, [this](QListWidgetItem*) {
    if (OnClick) {
      Guarded(OnClick);
    }
  });
  SetInner(list_);
  SetDirectory(GetCurrentDir());
}

void TDirectoryListBox::SetDirectory(const std::string& directory) {
  // Exactly as given where that folder exists, else one whose name differs in case.
  const std::string path = ResolveFileName(TypedFolderPath(directory));
  if (chdir(path.c_str()) != 0) {
    throw FolderOpenError(path, errno);
  }
  directory_ = path;
  Fill();
  if (FileList != nullptr) {
    FileList->SetDirectory(directory_);
  }
  if (DriveCombo != nullptr) {
    DriveCombo->SetDrive(DriveOf(directory_));
  }
  if (OnChange) {
    OnChange();
  }
}

void TDirectoryListBox::SetFolderEdit(TEdit* edit) {
  edit->installEventFilter(new FolderEnterFilter(this, edit));
}

void TDirectoryListBox::Fill() {
  paths_.clear();
  std::vector<std::string> chain;
  for (std::string at = directory_;; at = ParentOf(at)) {
    chain.insert(chain.begin(), at);
    if (at == "/") {
      break;
    }
  }
  list_->clear();
  int depth = 0;
  for (const std::string& folder : chain) {
    const std::string name = folder == "/" ? "/" : ExtractFileName(folder);
    list_->addItem(QString(depth * 2, ' ') + QString::fromStdString(name));
    paths_.push_back(folder);
    ++depth;
  }
  QDir dir(QString::fromStdString(directory_));
  QStringList subfolders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
  SortAsRead(subfolders);
  for (const QString& name : subfolders) {
    list_->addItem(QString(depth * 2, ' ') + name);
    paths_.push_back(Join(directory_, name.toStdString()));
  }
  list_->setCurrentRow(static_cast<int>(chain.size()) - 1);
}

std::vector<std::string> TDirectoryListBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0; i < list_->count(); ++i) {
    items.push_back(list_->item(i)->text().trimmed().toStdString());
  }
  return items;
}

void TDirectoryListBox::OpenItem(int index) {
  if (index >= 0 && index < static_cast<int>(paths_.size())) {
    SetDirectory(paths_[static_cast<std::size_t>(index)]);
  }
}

// ---- TFileListBox ----

TFileListBox::TFileListBox(QWidget* parent) : TWinControl(parent), list_(new KeyedList(this)) {
  QObject::connect(list_, &QListWidget::itemClicked, [this](QListWidgetItem* item) {
    Guarded([this, item] { SelectItem(list_->row(item)); });
  });
  // The arrow keys choose a file as a click does; Enter goes on to the window.
  list_->OnKeyMove = [this](int row) { SelectItem(row); };
  SetInner(list_);
  directory_ = GetCurrentDir();
  Fill();
}

void TFileListBox::resizeEvent(QResizeEvent* event) {
  TWinControl::resizeEvent(event);
  FitWholeRows();
}

void TFileListBox::changeEvent(QEvent* event) {
  TWinControl::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    FitWholeRows();
  }
}

void TFileListBox::FitWholeRows() {
  list_->resize(list_->width(), std::min(height(), list_->WholeRowsHeight(height())));
}

void TFileListBox::SetDirectory(const std::string& directory) {
  directory_ = directory;
  Fill();
}

void TFileListBox::SetMask(const std::string& mask) {
  mask_ = mask;
  Fill();
}

void TFileListBox::Fill() {
  list_->clear();
  QDir dir(QString::fromStdString(directory_));
  QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
  SortAsRead(names);
  for (const QString& name : names) {
    if (MatchesMask(name.toStdString(), mask_)) {
      list_->addItem(name);
    }
  }
  if (MaskInFileEdit && FileEdit != nullptr) {
    FileEdit->SetText(mask_);
  }
}

void TFileListBox::Update() {
  const QListWidgetItem* item = list_->currentItem();
  const std::string chosen =
      item != nullptr && item->isSelected() ? item->text().toStdString() : std::string();
  Fill();
  const int row = chosen.empty() ? -1 : IndexOf(chosen);
  if (row < 0) {
    return;
  }
  list_->setCurrentRow(row);
  list_->item(row)->setSelected(true);
  if (FileEdit != nullptr) {
    FileEdit->SetText(chosen);
  }
}

int TFileListBox::IndexOf(const std::string& name) const {
  const QString wanted = QString::fromStdString(name);
  for (int i = 0; i < list_->count(); ++i) {
    if (list_->item(i)->text() == wanted) {
      return i;
    }
  }
  return -1;
}

std::string TFileListBox::FileName() const {
  const QListWidgetItem* item = list_->currentItem();
  if (item == nullptr || !item->isSelected()) {
    return "";
  }
  return Join(directory_, item->text().toStdString());
}

std::vector<std::string> TFileListBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0; i < list_->count(); ++i) {
    items.push_back(list_->item(i)->text().toStdString());
  }
  return items;
}

void TFileListBox::SelectItem(int index) {
  if (index < 0 || index >= list_->count()) {
    return;
  }
  list_->setCurrentRow(index);
  list_->item(index)->setSelected(true);
  if (FileEdit != nullptr) {
    FileEdit->SetText(list_->item(index)->text().toStdString());
  }
  if (OnClick) {
    OnClick();
  }
}
