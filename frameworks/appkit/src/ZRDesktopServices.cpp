/*
 * Hands files and URLs to the desktop. Revealing sends an asynchronous D-Bus request and falls
 * back to opening a folder; that fall-back, openPath and openUrl all end in openUrl, which uses
 * the replaceable opener if one is set and the core library's launcher otherwise.
 */
#include <ZRAppKit/ZRDesktopServices.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFURL.h>

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFileInfo>

namespace {

ZRDesktopServices::Opener& opener() {
  static ZRDesktopServices::Opener sOpener;
  return sOpener;
}

bool launch(const QUrl& url) {
  CFURLRef cfURL = ZRQtStringUtils::createCFURLRefFromQUrl(url);
  if (!cfURL) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  // The URL made above belongs to this function, so it is released after the launch whatever the
  // result.
  const int32_t result = ZRUtilsLaunchFileBrowserAtLocation(cfURL);  // logs its failures
  CFRelease(cfURL);
  return result == 0;
}

}  // namespace

bool ZRDesktopServices::revealInFileManager(const QStringList& paths,
                                            const std::function<void(const QString& folder)>& notShown) {
  QStringList uris;
  QString firstFolder;
  for (const QString& path : paths) {
    if (!QDir::isAbsolutePath(path)) continue;
    const QString clean = QDir::cleanPath(path);
    // Full encoding leaves only ASCII, with a space as %20 for example, so the Latin-1 conversion
    // loses nothing.
    uris.append(QString::fromLatin1(QUrl::fromLocalFile(clean).toEncoded(QUrl::FullyEncoded)));
    // Taken from the first absolute path only: /photos/2024/a.jpg gives /photos/2024.
    if (firstFolder.isEmpty()) firstFolder = QFileInfo(clean).path();
  }
  if (uris.isEmpty()) return false;

  // Captures by value, because the D-Bus answer can arrive after this function has returned and
  // its arguments are gone.
  auto fallBack = [firstFolder, notShown]() {
    if (!openPath(firstFolder) && notShown) notShown(firstFolder);
  };
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    fallBack();
    return true;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  call << uris << QString();
  auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, kRevealTimeoutMs), QCoreApplication::instance());
  QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [fallBack](QDBusPendingCallWatcher* finished) {
    if (finished->isError()) fallBack();  // no file manager on the bus, or it refused
    finished->deleteLater();
  });
  return true;
}

bool ZRDesktopServices::openPath(const QString& path) {
  if (path.isEmpty()) return false;
  // A relative path is resolved against the current directory before it becomes a file URL.
  return openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool ZRDesktopServices::openUrl(const QUrl& url) {
  if (!url.isValid() || url.scheme().isEmpty()) return false;
  return opener() ? opener()(url) : launch(url);
}

void ZRDesktopServices::beep() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void ZRDesktopServices::setOpener(const Opener& replacement) { opener() = replacement; }
