// The controller's user-facing side: status and menu texts, warnings, the settings
// shortcut and the store dump.
#include "YSCtrlr.h"

#include "KLHostConfig.h"
#include "KLModuleWindow.h"
#include "YSDatabase.h"

#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTextStream>

// When set, this hook receives the text and info of a warning in place of a modal box. It is empty
// by default, and the dialogs are shown then.
std::function<void(const QString&, const QString&)> YSCtrlr::sWarningHook;

// Gives the two-line progress text, or an empty string when the total is 0, which also keeps the
// division below from a zero divisor. A job type other than publish reads as unpublishing, and the
// hint on the second line names the opposite action.
QString YSCtrlr::publishText() const {
  int32_t index = 0, total = 0;
  YSPublishJobType type = 0;
  {
    // The three values are copied under one lock so that they belong to the same moment;
    // translation and formatting run after it is released.
    std::lock_guard<std::mutex> progress(mProgressLock);
    index = mCurrentIndex;
    total = mTotal;
    type = mRunningJobType;
  }
  if (total == 0) return QString();
  const bool publishing = type == kYSPublishJobTypePublish;
  const QString word = publishing ? tr("Publishing") : tr("Unpublishing");
  const QString hint = publishing ? tr("Press to Unpublish") : tr("Press to Publish");
  const float share = static_cast<float>(index + 1) / static_cast<float>(total);
  int percent = static_cast<int>(static_cast<double>(share) * 100.0);
  // Index 0 of 250 is 0.4 percent, which the cast cuts to 0, so 1 is shown instead. Index 1 of 3
  // shows 66, as the fraction is dropped.
  if (percent == 0) percent = 1;
  return QStringLiteral("%1 %2 of %3 (%4%)\n%5").arg(word).arg(index + 1).arg(total).arg(percent).arg(hint);
}

QString YSCtrlr::contextMenuPublishText(bool published) const {
  return published ? tr("Unpublish from %1").arg(kPublishServiceName) : tr("Publish to %1").arg(kPublishServiceName);
}

// withCancel only adds the button: the answer from exec is dropped, so OK and Cancel end the same
// way and the caller cannot tell them apart.
void YSCtrlr::warn(const QString& text, const QString& info, bool withCancel) {
  if (sWarningHook) {
    sWarningHook(text, info);
    return;
  }
  MavrelMessageBox box(QMessageBox::Warning, mServices.hostConfig().productName(), text,
                       withCancel ? QMessageBox::StandardButtons(QMessageBox::Ok | QMessageBox::Cancel) : QMessageBox::Ok,
                       mMainWindow);
  box.setInformativeText(info);
  box.exec();
}

void YSCtrlr::warnOperationCanNotBeDone() {
  warn(tr("Operation can not be completed"),
       tr("You are in the middle of switching services.  This operation can not be completed."), true);
}

void YSCtrlr::warnOperationCanNotBeDoneNotReachable() {
  warn(tr("No Internet connection"), tr("%1 requires an internet connection for this operation.").arg(kPublishServiceName),
       false);
}

void YSCtrlr::warnOperationCanNotBeDoneNotReachableWillCompleteLater() {
  warn(tr("No Internet connection"),
       tr("%1 requires an internet connection for this operation. It will queue your request and complete it when a "
          "connection becomes available.")
           .arg(kPublishServiceName),
       false);
}

void YSCtrlr::warnResetError(YSPUblishJobResetError error) {
  switch (error) {
    case 0:
      return;
    case 1:
      warn(tr("Reset Error"), tr("Failed to remove remote folders"), false);
      return;
    case 2:
      warn(tr("Reset Error"), tr("Failed to remove remote database."), false);
      return;
    case 3:
      warn(tr("Reset Error"), tr("Failed to remove local database."), false);
      return;
    default:
      warn(tr("Reset Error"),
           tr("%1 requires an internet connection for this operation. It will queue your request and complete it "
              "when a connection becomes available.")
               .arg(kPublishServiceName),
           false);
  }
}

// True only when already authorized. It stays false even after the user has opened the settings
// from here, so a caller has to ask again later. The box is built here because warn() hands back
// no answer and cannot rename the OK button.
bool YSCtrlr::configureIfNotAuthorized() {
  if (isAuthorized()) return true;
  const QString text = tr("Configure %1").arg(kPublishServiceName);
  const QString info = tr("%1 has not been configured to publish yet. You need to select an online storage account "
                          "first. Select configure to get started.")
                           .arg(kPublishServiceName);
  if (sWarningHook) {
    sWarningHook(text, info);
    return false;
  }
  MavrelMessageBox box(QMessageBox::Warning, mServices.hostConfig().productName(), text,
                       QMessageBox::StandardButtons(QMessageBox::Ok | QMessageBox::Cancel), mMainWindow);
  box.setInformativeText(info);
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) ok->setText(tr("Configure..."));
  if (box.exec() == QMessageBox::Ok) showPublishSettings();
  return false;
}

void YSCtrlr::showPublishSettings() {
  // The preferences are the window's; without a window there is nowhere to show them.
  if (KLModuleWindow* window = KLModuleWindow::installedModuleWindow()) window->showPublishPreferences();
}

void YSCtrlr::dumpDB() {
  if (mStore == nullptr) return;
  const QString name =
      QFileDialog::getSaveFileName(mMainWindow, tr("Choose database dump name"), QStringLiteral("dump"),
                                   QStringLiteral("*.txt"));
  if (name.isEmpty()) return;
  // ReadWrite does not truncate, so a longer old dump would leave its tail behind the new text.
  if (QFile::exists(name)) ZRQtPathUtils::deleteItem(ZRQtPath(name));
  QFile file(name);
  if (!file.open(QIODevice::ReadWrite)) return;
  QTextStream stream(&file);
  mStore->dumpDB(stream);
  // Text still buffered in the stream must go out while the file is open; the stream's destructor
  // runs only after close().
  stream.flush();
  file.close();
}
