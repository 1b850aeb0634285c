/*
 * Gathers static helpers that connect the application shell to product lookups, the file system,
 * the clipboard, the screens and the desktop. Helpers that need the running product start from the
 * product key of KLHostConfig and go through a ZRProduct lookup, where a missing product ends in
 * an empty or false answer. Core Foundation objects obtained on the way are released here once
 * their text has been taken as a QString. The class holds no state of its own; the settings come
 * from KLSettings, either shared or handed in.
 */
#include "KLUtils.h"

#include "KLHostConfig.h"
#include "KLSettings.h"

#include <HBX/HBXSettings.h>
#include <ZRAppKit/ZRDesktopServices.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/ZRWidgetsImages.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRQtSysInfo.h>

#include <CoreFoundation/CFURL.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <unistd.h>

namespace {

// The preference name of the product with that key: the store's file name.
QString prefNameFor(CFStringRef productKey) {
  // An unknown product gives an empty name, which createStore then logs and turns into null.
  __ZRProduct* product = ZRProductGetProduct(productKey);
  if (product == nullptr) return QString();
  return ZRQtStringUtils::createQStringFromCFStringRef(ZRProductGetPrefName(product));
}

// The object made by HBXSettings::create goes straight to the caller, who owns it. An empty name
// is refused first, so no store is asked for without a file name.
HBXSettings* createStore(const QString& prefName) {
  if (prefName.isEmpty()) {
    ZR_LOG_EVENT(1016);
    return nullptr;
  }
  HBXSettings* settings = nullptr;
  if (HBXSettings::create(prefName, settings) != 0) return nullptr;
  return settings;
}

}  // namespace

HBXSettings* KLUtils::CreateSettingsForProduct(const QString& name) {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(name);
  if (key == nullptr) return nullptr;
  const QString prefName = prefNameFor(key);
  // The key was made for this call and is no longer needed: prefName is a QString of its own.
  CFRelease(key);
  return createStore(prefName);
}

HBXSettings* KLUtils::CreateSettingsForProductByID(CFStringRef pluginID) {
  __ZRProduct* product = ZRProductGetProductWithHBXPluginID(pluginID);
  // Logged here because the product is looked up directly; createStore logs the case of an empty
  // preference name.
  if (product == nullptr) {
    ZR_LOG_EVENT(1016);
    return nullptr;
  }
  return createStore(ZRQtStringUtils::createQStringFromCFStringRef(ZRProductGetPrefName(product)));
}

QStringList KLUtils::getFilesInList(const QStringList& paths) {
  QStringList out;
  for (const QString& p : paths) {
    const QFileInfo info(p);
    // QFileInfo follows links, so a link to a file is kept and a link to a folder is dropped.
    if (info.isFile()) out.append(info.absoluteFilePath());
  }
  return out;
}

bool KLUtils::isFileWriteable(const QString& path) {
  if (path.isEmpty()) return false;
  // A path that does not exist answers false, so this asks about overwriting a file. For a file
  // still to be created, isPathWriteable looks at the folder instead.
  return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

bool KLUtils::isPathWriteable(const ZRQtPath& path) { return isPathWriteable(path.text()); }

bool KLUtils::isPathWriteable(const QString& path) {
  if (path.isEmpty()) return false;
  const QFileInfo info(path);
  // Anything that is not an existing folder is judged by its parent: for "/a/new.txt" the check is
  // made on "/a", whether or not the file exists. A bare "new.txt" is judged by ".".
  const QString target = info.isDir() ? path : info.path();
  return ::access(QFile::encodeName(target).constData(), W_OK) == 0;
}

ZRQtPath KLUtils::userAppDataPath() {
  return ZRQtPathUtils::getUserAppDataPathForProduct(KLHostConfig::sharedInstance()->productKey());
}

QString KLUtils::logFilePath() {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(KLHostConfig::sharedInstance()->productKey());
  __ZRProduct* product = key != nullptr ? ZRProductGetProduct(key) : nullptr;
  if (key != nullptr) CFRelease(key);
  if (product == nullptr) return QString();
  CFURLRef url = nullptr;
  // The URL is handed over as a copy, so it is released below after its path has been read. A
  // failure and a null URL both end as the empty path, which openLog takes as nothing to show.
  if (ZRProductGetLogFilePathCopy(product, url) != 0 || url == nullptr) return QString();
  const QString path = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
  CFRelease(url);
  return path;
}

QList<ZRQtPath> KLUtils::clipboardPaths() {
  QList<ZRQtPath> paths;
  const QMimeData* data = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
  if (!data) return paths;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile()) continue;
    const QFileInfo info(url.toLocalFile());
    // A copied file may have been deleted or moved since, so existence is checked at the time of
    // the call.
    if (!info.isAbsolute() || !info.exists()) continue;
    paths.append(ZRQtPath(info.absoluteFilePath(), info.isDir()));
  }
  return paths;
}

void KLUtils::openLog() {
  const QString path = logFilePath();
  // An unknown log path ends silently; the message below appears when there is a path but opening
  // it failed.
  if (path.isEmpty() || ZRDesktopServices::openPath(path)) return;
  // The user asked to see the errors: without a viewer they learn where to read them.
  MavrelMessageBox::information(QApplication::activeWindow(), KLHostConfig::sharedInstance()->productName(),
                                QCoreApplication::translate("KLUtils",
                                                            "The log cannot be shown: no program to show files "
                                                            "with is set up on this system.\n\nThe log is the file %1")
                                    .arg(QDir::toNativeSeparators(path)));
}

// queryKeyboardModifiers asks for the keys held down now, where keyboardModifiers would give the
// state as of the last event received.
bool KLUtils::isShiftKeyPressed() { return QApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

bool KLUtils::isOptionKeyPressed() { return QApplication::queryKeyboardModifiers() & Qt::AltModifier; }

namespace {

// The folder of the bookmark `bookmark` (borrowed, may be null) when it exists, else the
// first of the home-folder places that exists.
bool findCloudFolder(ZRBookmark* bookmark, const QStringList& places, QString& path) {
  path.clear();
  // A bookmark whose folder has gone does not end the search; the usual places are tried next.
  if (bookmark != nullptr && QFileInfo(bookmark->path()).isDir()) {
    path = bookmark->path();
    return true;
  }
  for (const QString& place : places) {
    // The places are joined without a separator, so they must begin with "/": "/home/u" and
    // "/OneDrive" give "/home/u/OneDrive".
    const QString candidate = QDir::homePath() + place;
    if (QFileInfo(candidate).isDir()) {
      path = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace

bool KLUtils::getDropboxPath(QString& path) {
  // The folder name goes through translation, so a language with its own name for the folder is
  // looked up under that name.
  return findCloudFolder(KLSettings::sharedInstance()->DropboxPath(),
                         {QLatin1Char('/') + QCoreApplication::translate("KLUtils", "Dropbox")}, path);
}

bool KLUtils::getGooglePath(QString& path) {
  return findCloudFolder(KLSettings::sharedInstance()->GoogleDrivePath(),
                         {QLatin1Char('/') + QCoreApplication::translate("KLUtils", "Google Drive")}, path);
}

bool KLUtils::getOneDrivePath(QString& path) {
  // The order decides when several exist: the current name wins over the two places under the
  // service's former name.
  return findCloudFolder(KLSettings::sharedInstance()->OneDrivePath(),
                         {QStringLiteral("/OneDrive"), QStringLiteral("/SkyDrive"), QStringLiteral("/Documents/SkyDrive")},
                         path);
}

void KLUtils::calculateMaxPreviewSize(ZRSize& first, ZRSize& second) {
  calculateMaxPreviewSize(*KLSettings::sharedInstance(), first, second);
}

void KLUtils::calculateMaxPreviewSize(const KLSettings& settings, ZRSize& first, ZRSize& second) {
  int largest = 0;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    // Both sides are compared, so a screen turned upright counts by its height. With no screens
    // the value stays 0, which the calculation takes as "keep the fixed sizes".
    largest = std::max({largest, area.width(), area.height()});
  }
  calculateMaxPreviewSize(first, second, largest, settings.mMagicSizePreviewFactor, settings.mMagicSizePreviewFactorBig,
                          ZRWidgetsGetDevicePixelRatio());
}

// With a largest side of 1920, factors 2.5 and 1.0 and a ratio of 2, the side is 1895. The first
// size becomes 1895 / 2 = 947, then 1894 after the ratio; the second becomes 1895, then 3790.
void KLUtils::calculateMaxPreviewSize(ZRSize& first, ZRSize& second, int largestSide, double factor, double factorBig,
                                      double ratio) {
  first = ZRSize{830, 854};
  second = ZRSize{830, 854};
  if (largestSide > 0) {
    const int side = largestSide - 25;
    const int whole = static_cast<int>(factor);
    const int wholeBig = static_cast<int>(factorBig);
    // The factor is cut to its whole part before this test, so 0.9 counts as 0: it keeps 830 x 854
    // and never reaches the division.
    if (whole > 0) first = ZRSize{side / whole, side / whole};
    if (wholeBig > 0) second = ZRSize{side / wholeBig, side / wholeBig};
  }
  // The ratio comes last and applies to the fixed sizes too: at 1.5, 830 x 854 becomes 1245 x
  // 1281.
  first = ZRSize{static_cast<int32_t>(first.width * ratio), static_cast<int32_t>(first.height * ratio)};
  second = ZRSize{static_cast<int32_t>(second.width * ratio), static_cast<int32_t>(second.height * ratio)};
}

bool KLUtils::canBrowsePath(const ZRQtPath& path, QWidget* parent, bool quiet) {
  const QString& text = path.text();
  // Both spellings of a share are tested on the text alone; nothing is asked of the network.
  const bool share = text.startsWith(QLatin1String("//")) || text.startsWith(QLatin1String("\\\\"));
  if (!share) return true;
  if (!quiet)
    MavrelMessageBox::warning(parent, QCoreApplication::translate("KLUtils", "Network Share is not Mounted"),
                              QCoreApplication::translate("KLUtils", "Network shares need to be mounted as mapped drives to "
                                                                     "appear in the Folders Pane."),
                              QMessageBox::Ok);
  return false;
}

bool KLUtils::isPathDisplayable(const ZRQtPath& path) {
  static const ZRQtPath kExcluded[] = {ZRQtPath(QStringLiteral("/proc"), true), ZRQtPath(QStringLiteral("/sys"), true),
                                       ZRQtPath(QStringLiteral("/dev"), true), ZRQtPath(QStringLiteral("/run"), true)};
  for (const ZRQtPath& excluded : kExcluded) {
    if (path.startsWith(excluded)) return false;
  }
  return true;
}

bool KLUtils::isExtrasPath(const ZRQtPath& path, bool factoryOnly) {
  if (path.isEmpty()) return false;
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(KLHostConfig::sharedInstance()->productKey());
  __ZRProduct* product = key != nullptr ? ZRProductGetProduct(key) : nullptr;
  if (key != nullptr) CFRelease(key);
  if (product == nullptr) return false;
  // Kind 2 is the extras root; the shared one holds the factory extras.
  constexpr ZRProductSupportType kExtrasRoot = 2;
  // The shared root is tried first, then the user's; factoryOnly leaves the loop before the
  // second.
  for (const bool user : {false, true}) {
    if (user && factoryOnly) break;
    CFURLRef url = nullptr;
    // A root that cannot be had is passed over, so a missing shared folder does not hide a match
    // in the user's.
    if (ZRProductGetSupportURLCopy(product, user, kExtrasRoot, nullptr, false, url) != 0 || url == nullptr) continue;
    const ZRQtPath root(ZRQtStringUtils::createQStringFromFileSystemRepresentation(url), true);
    CFRelease(url);
    // An empty root names no folder and must not count as the start of a path.
    if (!root.isEmpty() && path.startsWith(root)) return true;
  }
  return false;
}

QString KLUtils::showInFileManagerText() {
  return ZRQtSysInfo::isMacPlatform() ? QCoreApplication::translate("KLUtils", "Show in Finder")
                                      : QCoreApplication::translate("KLUtils", "Show in File Manager");
}

void KLUtils::showInFileBrowser(const QList<ZRQtPath>& paths) {
  QStringList texts;
  for (const ZRQtPath& path : paths)
    if (!path.isEmpty()) texts.append(path.text());
  // Empty paths were dropped above; if none remain, neither the file manager nor the message is
  // wanted.
  if (texts.isEmpty()) return;
  // Without a file manager or an opener the user learns where the items are, as for the log.
  ZRDesktopServices::revealInFileManager(texts, [](const QString& folder) { tellNotShown(folder); });
}

// The folder is put in after translation, so the text looked up stays the same for any folder.
void KLUtils::tellNotShown(const QString& folder) {
  MavrelMessageBox::information(QApplication::activeWindow(), KLHostConfig::sharedInstance()->productName(),
                                QCoreApplication::translate("KLUtils",
                                                            "The folder cannot be shown: no program to show files "
                                                            "with is set up on this system.\n\nThe folder is %1")
                                    .arg(QDir::toNativeSeparators(folder)));
}

QByteArray KLUtils::logText(const QString& outside) {
  const QByteArray bytes = outside.toUtf8();
  QByteArray safe(static_cast<int>(kZRLogOutsideTextBufferSize), '\0');
  const size_t length = ZRLogEscapeOutsideText(bytes.constData(), static_cast<size_t>(bytes.size()), safe.data(),
                                               static_cast<size_t>(safe.size()));
  // The buffer was made at full size and filled with zeros; cutting it to the returned length
  // removes the unused tail.
  safe.truncate(static_cast<int>(length));
  return safe;
}
