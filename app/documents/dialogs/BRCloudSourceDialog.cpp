/*
 * Builds a message box around a service's name and gives each choice its own slot. Opening the
 * information page leaves the box up, while locating a folder ends it with 1 and hiding the
 * service ends it with 0. The located folder and its flag are set before the box closes, so they
 * can be read once it has.
 */
#include "BRCloudSourceDialog.h"

#include "BRFolderChooser.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <ZRAppKit/ZRDesktopServices.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRBookmarkManager.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QUrl>

namespace {

const char kContext[] = "BRCloudSourceDialog";
// The marker has to appear unchanged in the source texts and in their translations, or the name is
// not filled in.
const QString kPlaceholder = QStringLiteral("CLOUD_SOURCE_NAME");

// The text is translated with the marker still in it, since a text holding the real name would
// match no catalogue entry. For the name "My Files" the first text then begins "My Files cannot be
// found."
QString withName(const char* text, const QString& name) {
  QString translated = QCoreApplication::translate(kContext, text);
  return translated.replace(kPlaceholder, name, Qt::CaseSensitive);
}

}  // namespace

BRCloudSourceDialog::BRCloudSourceDialog(const QString& serviceName, const QString& infoAddress, QWidget* parent)
    : MavrelMessageBox(parent), mServiceName(serviceName), mInfoAddress(infoAddress) {
  setStandardButtons(QMessageBox::Ok);
  setText(withName("CLOUD_SOURCE_NAME cannot be found. Would you like to locate your CLOUD_SOURCE_NAME folder?",
                   serviceName));
  setInformativeText(withName("CLOUD_SOURCE_NAME does not appear to be installed or is not using the default "
                              "configuration. Press Locate to choose your CLOUD_SOURCE_NAME location.",
                              serviceName));
  // The three choices decide themselves whether the box closes; Cancel always closes it.
  QPushButton* info = addButton(withName("CLOUD_SOURCE_NAME Info", serviceName), QMessageBox::AcceptRole, nullptr, nullptr,
                                false);
  mLocateButton = addButton(QCoreApplication::translate(kContext, "Locate"), QMessageBox::AcceptRole, nullptr, nullptr, false);
  mHideButton = addButton(QCoreApplication::translate(kContext, "Hide"), QMessageBox::AcceptRole, nullptr, nullptr, false);
  mCancelButton = addButton(QCoreApplication::translate(kContext, "Cancel"), QMessageBox::RejectRole, nullptr, nullptr, true);
  connect(info, &QPushButton::clicked, this, &BRCloudSourceDialog::onInstallCloudClicked);
  connect(mLocateButton, &QPushButton::clicked, this, &BRCloudSourceDialog::onLocateCloudClicked);
  connect(mHideButton, &QPushButton::clicked, this, &BRCloudSourceDialog::onHideCloudClicked);
  setEscapeButton(mCancelButton);
}

void BRCloudSourceDialog::onInstallCloudClicked() {
  // Text without a scheme, such as a bare host name, is completed to an http address, while a file
  // path becomes a file address and fails the test below.
  const QUrl url = QUrl::fromUserInput(mInfoAddress);
  const QString scheme = url.scheme().toLower();
  // The address is text of a translation: a local file, a program's scheme or anything
  // but a web page is never handed to the desktop.
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    ZRLogUTF8("BRCloudSourceDialog: not a web address: %s\n", KLUtils::logText(mInfoAddress).constData());
    return;
  }
  ZRDesktopServices::openUrl(url);
}

void BRCloudSourceDialog::onLocateCloudClicked() {
  const QString folder =
      BRFolderChooser::chooseFolder(this, QCoreApplication::translate(kContext, "Locate cloud source"), QString());
  // A cancelled chooser leaves the box open with its state unchanged, so another choice can be
  // made.
  if (folder.isEmpty()) return;
  mLocatedFolder = folder;
  if (ZRBookmarkManager* bookmarks = ZRBookmarkManager::sharedInstance())
    bookmarks->addEntitledPath(ZRQtPath(folder, true));
  mLocated = true;
  done(1);
}

void BRCloudSourceDialog::onHideCloudClicked() {
  KLSettings* settings = KLSettings::sharedInstance();
  QStringList hidden = settings->getSourcesToHide();
  // The name is compared with its case and added once; a service already hidden causes no write to
  // the settings, but the box still closes.
  if (!hidden.contains(mServiceName, Qt::CaseSensitive)) {
    hidden.append(mServiceName);
    settings->setSourcesToHide(hidden);
  }
  done(0);
}
