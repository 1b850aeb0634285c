#include "KLDefaultPresets.h"

#include "KLErrorLog.h"
#include "KLSettings.h"

#include <ZRCore/CUnZipArchive.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <cerrno>

namespace {

QString defaultResourcesFolder() {
  CFURLRef url = nullptr;
  if (ZRFileMgrGetFolderPathCopy(nullptr, 10, nullptr, url) != 0 || url == nullptr) return QString();
  const QString path = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
  CFRelease(url);
  return path;
}

QString makerFolder(bool user) {
  CFURLRef url = nullptr;
  if (ZRProductGetMavrelUrlCopy(user, false, url) != 0 || url == nullptr) return QString();
  QString path = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
  CFRelease(url);
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  return path;
}

// Copies the folder `from` into `into` as a whole (into/<name of from>/...), leaving files
// that exist there alone; links are not followed. 0 or the first failure.
int32_t copyTreeKeepingExisting(const QString& from, const QString& into) {
  const QString target = QDir(into).filePath(QFileInfo(from).fileName());
  if (!QDir().mkpath(target)) return EACCES;
  int32_t result = 0;
  QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QFileInfo info = it.fileInfo();
    if (info.isSymLink()) continue;
    const QString destination = target + source.mid(from.size());
    if (info.isDir()) {
      if (!QDir().mkpath(destination) && result == 0) result = EACCES;
    } else if (!QFileInfo::exists(destination) && !QFileInfo(destination).isSymLink()) {
      // What the user has already stays; only missing samples are copied.
      if (!QFile::copy(source, destination) && result == 0) result = EIO;
    }
  }
  return result;
}

}  // namespace

std::function<bool()> KLDefaultPresets::sandboxed = [] { return ZRProcessGetSandboxed(); };
std::function<QString()> KLDefaultPresets::resourcesFolder = defaultResourcesFolder;

KLDefaultPresets::KLDefaultPresets(const KLAppContext& context)
    : mSettings(context, &KLAppContext::settings),
      mProgress(context, &KLAppContext::progress),
      mDialogParent(context, &KLAppContext::dialogParent) {}

KLDefaultPresets::~KLDefaultPresets() { wait(); }

bool KLDefaultPresets::updateIfSandboxed(const KLAppContext& context) {
  if (!sandboxed || !sandboxed()) return false;
  auto* presets = new KLDefaultPresets(context);
  presets->update();
  presets->deleteLater();
  return true;
}

int32_t KLDefaultPresets::update() {
  const QString folder = resourcesFolder ? resourcesFolder() : QString();
  if (folder.isEmpty()) {
    KLErrorLog::write(kZRNotFoundErr, QStringLiteral("Default presets: no resources folder"));
    return kZRNotFoundErr;
  }
  const QFileInfo archive(QDir(folder).filePath(QStringLiteral("DevContent.zip")));
  if (!archive.isFile()) return 0;
  mArchivePath = archive.absoluteFilePath();
  const QString date = archive.lastModified().toString(Qt::TextDate);
  KLSettings* settings = &mSettings();
  if (date == static_cast<QString>(settings->mDefaultSettingsDate)) return 0;
  const int32_t result = install();
  if (result != 0) {
    // The date stays as it was, so the next start tries again.
    KLErrorLog::write(result, QStringLiteral("Installing the default presets failed"));
    return result;
  }
  settings->mDefaultSettingsDate = date;
  settings->saveToDisk();
  return 0;
}

int32_t KLDefaultPresets::install() {
  MavrelProgressMgr* progress = &mProgress();
  progress->beginProgress(mDialogParent(), nullptr, kMavrelProgressTypeStages);
  progress->setTitle(tr("Install Presets"));
  progress->setCancelEnabled(false);
  start();
  progress->runProgressIndeterminate(tr("Installing Presets"));
  progress->endProgress();
  wait();
  return mResult;
}

void KLDefaultPresets::run() {
  mResult = extractDefaultPresets();
  if (mResult == 0) mResult = copyMavrelSamples();
  mProgress().endProgress();
}

int32_t KLDefaultPresets::extractDefaultPresets() {
  // The archive holds the maker's folder itself: it unpacks into the folder above it.
  const QString maker = makerFolder(false);
  if (maker.isEmpty()) return kZRNotFoundErr;
  const QString into = QFileInfo(maker).path();
  auto* archive = new CUnZipArchive();
  int32_t result = -1;
  if (archive->openArchive(QFile::encodeName(mArchivePath).constData())) {
    // The core's own extraction: names that would leave the folder are refused.
    // The options are put together in the flags type: Qt's operator| on the two option
    // enums reads a value neither enum holds.
    QUrl::FormattingOptions options(QUrl::StripTrailingSlash);
    options |= QUrl::FullyEncoded;
    CFStringRef folder = ZRQtStringUtils::createCFStringRefFromQString(QUrl::fromLocalFile(into).toString(options));
    result = folder ? archive->unzipArchive(folder) : kZRBadArgumentErr;
    if (folder) CFRelease(folder);
  }
  archive->Release();
  return result;
}

int32_t KLDefaultPresets::copyMavrelSamples() {
  const QString maker = makerFolder(true);
  if (maker.isEmpty()) return kZRNotFoundErr;
  const QString samples = maker + QStringLiteral("/Mavrel Samples");
  if (!QFileInfo(samples).isDir()) return 0;
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (pictures.isEmpty()) return kZRNotFoundErr;
  return copyTreeKeepingExisting(samples, pictures);
}
