#include "platform/Help.h"

#include <QPointer>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/Classes.h"
#include "platform/Dialogs.h"
#include "platform/Forms.h"

namespace {

QPointer<QTextBrowser>& HelpWindow() {
  static QPointer<QTextBrowser> window;
  return window;
}

}  // namespace

void ShowHelpTopic(const std::string& helpFile, int context) {
  if (!FileExists(helpFile)) {
    MessageDlg("Cannot find the help file " + helpFile + ".", TMsgDlgType::mtError, mbOK, 0);
    return;
  }
  QPointer<QTextBrowser>& window = HelpWindow();
  if (window.isNull()) {
    // Owned by the application's root, like every window of the program.
    window = new QTextBrowser(Application != nullptr ? Application->Owner() : nullptr);
    window->setWindowFlag(Qt::Window, true);
    window->setWindowTitle("Lumora Help");
    window->setOpenExternalLinks(false);
    window->resize(640, 560);
  }
  QUrl url = QUrl::fromLocalFile(QString::fromStdString(ExpandFileName(ResolveFileName(helpFile))));
  window->setSource(url);
  window->scrollToAnchor(QString("context-%1").arg(context));
  window->show();
  window->raise();
  window->activateWindow();
}
