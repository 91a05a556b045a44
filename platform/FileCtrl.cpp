/*
 * Links a drive box, a folder list and a file list into a chain: a chosen drive sets the folder
 * list's directory, which becomes the process's current directory and is passed to the file list,
 * which writes the chosen name into its name box. The links are plain pointers that may stay null,
 * and a control then skips that step. Both lists are KeyedList, which reports keys through
 * callbacks, while clicks arrive as Qt signals.
 */
#include "platform/FileCtrl.h"

#include <unistd.h>

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QStorageInfo>
#include <algorithm>

#include "platform/Classes.h"
#include "platform/SysUtils.h"

std::vector<std::string> DriveRoots() {
  std::vector<std::string> roots = {"/"};
  const std::string home = QDir::homePath().toStdString();
  if (home != "/") {
    roots.push_back(home);
  }
  for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
    const std::string root = volume.rootPath().toStdString();
    // rfind with position 0 tests only the start of the string, so this asks whether the mount
    // point lies below one of these folders.
    const bool userVolume = root.rfind("/media/", 0) == 0 || root.rfind("/mnt/", 0) == 0 ||
                            root.rfind("/run/media/", 0) == 0;
    // The search drops a volume already listed, such as a home folder that is itself a mount
    // point.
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
    // The added "/" keeps the match to whole folder names: "/mnt/usb" holds "/mnt/usb/a", but not
    // "/mnt/usb2/a". The root already ends in "/" and holds every absolute path.
    const bool holds = path == root || path.rfind(root == "/" ? root : root + "/", 0) == 0;
    if (holds && root.size() > best.size()) {
      best = root;
    }
  }
  return best;
}

namespace {

// "/mnt/usb" gives "/mnt", and "/mnt" gives "/", as its only slash is at 0. Repeated calls
// therefore end at "/", which the loop in TDirectoryListBox::Fill relies on to stop.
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
    // The converted expression is anchored, so the pattern must fit the whole name. Name and
    // pattern are both in upper case by now, which is what makes the match ignore case. A mask
    // with no patterns matches nothing.
    if (expression.match(upperName).hasMatch()) {
      return true;
    }
  }
  return false;
}

}  // namespace

// A list that reports what the keyboard does to it: a move of the current entry,
// and Enter, which the list may take for itself.
class KeyedList : public QListWidget {
 public:
  explicit KeyedList(QWidget* parent) : QListWidget(parent) {}
  std::function<void(int)> OnKeyMove;
  std::function<bool(int)> OnEnter;  // true when the list took the key

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && OnEnter && currentRow() >= 0) {
      bool taken = false;
      // Taken before the callback, which may refill the list and so change the current row.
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
    // The base class moves the current entry; comparing rows afterwards reports only real moves.
    // Down on the last entry, for example, leaves the row as it was and calls nothing.
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (!enter && currentRow() != before && currentRow() >= 0 && OnKeyMove) {
      const int row = currentRow();
      Guarded([&] { OnKeyMove(row); });
    }
  }
};

// ---- TDriveComboBox ----

TDriveComboBox::TDriveComboBox(QWidget* parent) : TWinControl(parent), combo_(new QComboBox(this)) {
  for (const std::string& root : DriveRoots()) {
    combo_->addItem(QString::fromStdString(root));
  }
  // activated comes from the user's choice and not from setCurrentIndex, so SetDrive changes the
  // box without moving the folder list.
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

// A root missing from the box is added at the end, so any root can be shown, even one DriveRoots
// did not list.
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
  // FileList and OnChange are still unset here, so this first call only fills the list itself.
  SetDirectory(GetCurrentDir());
}

void TDirectoryListBox::SetDirectory(const std::string& directory) {
  std::string path = ExpandFileName(directory);
  // The size test keeps the root: "/mnt/usb//" becomes "/mnt/usb", while "/" stays.
  while (path.size() > 1 && path.back() == '/') {
    path.pop_back();
  }
  // Done before any member changes: if the folder cannot be entered, the exception leaves
  // directory_ and the list as they were.
  if (chdir(path.c_str()) != 0) {
    throw EInOutError(InOutCodeFromErrno(errno));
  }
  directory_ = path;
  Fill();
  // The file list follows before OnChange runs, so a handler sees both lists on the new folder.
  if (FileList != nullptr) {
    FileList->SetDirectory(directory_);
  }
  if (OnChange) {
    OnChange();
  }
}

// Keeps paths_ in step with the list, one path for each row, as OpenItem looks a row up by its
// index. For "/mnt/usb" the chain is "/", "/mnt", "/mnt/usb" in rows 0 to 2, indented by 0, 2 and
// 4 spaces; subfolders follow with 6, and row 2 becomes current.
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
  const QStringList subfolders =
      dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QString& name : subfolders) {
    list_->addItem(QString(depth * 2, ' ') + name);
    paths_.push_back(Join(directory_, name.toStdString()));
  }
  list_->setCurrentRow(static_cast<int>(chain.size()) - 1);
}

std::vector<std::string> TDirectoryListBox::Items() const {
  std::vector<std::string> items;
  for (int i = 0; i < list_->count(); ++i) {
    // Trimming takes off the indentation that Fill put before the name.
    items.push_back(list_->item(i)->text().trimmed().toStdString());
  }
  return items;
}

void TDirectoryListBox::OpenItem(int index) {
  if (index >= 0 && index < static_cast<int>(paths_.size())) {
    // The argument refers into paths_, which Fill clears. This holds because SetDirectory makes
    // its own path from it first and does not read the argument again.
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

void TFileListBox::SetDirectory(const std::string& directory) {
  directory_ = directory;
  Fill();
}

void TFileListBox::SetMask(const std::string& mask) {
  mask_ = mask;
  Fill();
}

// Clearing the list also drops the selection, so FileName is empty until an entry is chosen again.
// With MaskInFileEdit set, the mask then replaces the old name in the name box.
void TFileListBox::Fill() {
  list_->clear();
  QDir dir(QString::fromStdString(directory_));
  for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    if (MatchesMask(name.toStdString(), mask_)) {
      list_->addItem(name);
    }
  }
  if (MaskInFileEdit && FileEdit != nullptr) {
    FileEdit->SetText(mask_);
  }
}

void TFileListBox::Update() {
  Fill();
}

std::string TFileListBox::FileName() const {
  const QListWidgetItem* item = list_->currentItem();
  // An entry can be current without being selected, as when focus alone marks it; that does not
  // count as a choice.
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
  // Selected explicitly, because FileName requires the entry to be selected as well as current.
  list_->item(index)->setSelected(true);
  if (FileEdit != nullptr) {
    FileEdit->SetText(list_->item(index)->text().toStdString());
  }
  // Runs last, so the handler finds the selection and the name box already up to date.
  if (OnClick) {
    OnClick();
  }
}
