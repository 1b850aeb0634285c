/*
 * Sorts file paths and command-line switches into typed lists by what each is on disk and by its
 * suffix. The constructors that take arguments go through load, which asks the shared provider for
 * module extensions and then tests each argument against an ordered chain of rules. One mutex
 * guards the provider for all instances.
 */
#include "KLOpenInfo.h"

#include "SupportedImageTypes.h"

#include <HBX/HBXDocContext.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QFileInfo>
#include <QMutex>

namespace {

QMutex gProviderMutex;  // guards gProvider; taken by setPresetExtensionsProvider and load
KLOpenInfo::PresetExtensionsProvider gProvider;

// The provider runs with the lock held, so it must not call setPresetExtensionsProvider or load:
// QMutex is not recursive by default and the thread would wait for itself.
QStringList modulePresetExtensions() {
  QMutexLocker lock(&gProviderMutex);
  return gProvider ? gProvider() : QStringList();
}

void logArgument(const char* prefix, const QString& argument) {
  ZRLogUTF8("%s%s\n", prefix, argument.toUtf8().constData());
}

}  // namespace

void KLOpenInfo::setPresetExtensionsProvider(const PresetExtensionsProvider& provider) {
  QMutexLocker lock(&gProviderMutex);
  gProvider = provider;
}

KLOpenInfo::KLOpenInfo(const ZRQtPath& path) { load(QStringList{path.text()}); }
KLOpenInfo::KLOpenInfo(const QString& path) { load(QStringList{path}); }
KLOpenInfo::KLOpenInfo(const QStringList& arguments) { load(arguments); }
KLOpenInfo::~KLOpenInfo() { setDocContexts(nullptr); }

// Appends without clearing, so a second call adds to the first; for the plugin ID the last
// argument wins.
void KLOpenInfo::load(const QStringList& arguments) {
  const QStringList moduleExtensions = modulePresetExtensions();
  for (const QString& argument : arguments) {
    const QFileInfo info(argument);
    const QString ext = info.suffix().toLower();
    // Folders are tested before suffixes, so a folder named "trip.jpg" still counts as a folder.
    if (info.isDir()) {
      mFolderPaths.append(argument);
    } else if (info.isFile() && SupportedImageTypes::isSupported(ext)) {
      mPhotoPaths.append(argument);
    } else if (info.isFile() && !ext.isEmpty() && moduleExtensions.contains(ext, Qt::CaseInsensitive)) {
      // Precedes the built-in preset suffixes: if a module lists "zrpreset", such a file lands
      // here, not among the packages.
      mPresetFiles.append(argument);
    } else if (info.isFile() && ext == QLatin1String("zrpreset")) {
      mPresetPackages.append(argument);
    } else if (info.isFile() && ext == QLatin1String("zrp")) {
      mPresetFiles.append(argument);
    } else if (argument.startsWith(QLatin1String("--plugin="), Qt::CaseInsensitive)) {
      // For "--plugin=abc" the '=' is at index 8, so the text from index 9, "abc", is kept.
      mPluginID = argument.mid(argument.indexOf(QLatin1Char('=')) + 1);
    } else if (argument.startsWith(QLatin1String("--firstRun"), Qt::CaseInsensitive)) {
      mFirstRun = true;
    } else if (argument == QLatin1String("-lightroom") || argument == QLatin1String("-aperture")) {
      logArgument("KLMainWindow::fileOpen() ignoring argument: ", argument);
    } else {
      logArgument("KLMainWindow::fileOpen() file not found, or wrong type: ", argument);
      mRefused.append(argument);
    }
  }
}

void KLOpenInfo::setDocContexts(HBXDocContextMap* contexts) {
  // Retaining first keeps the map alive when the same one is passed again.
  if (contexts != nullptr) contexts->AddRef();
  if (mDocContexts != nullptr) mDocContexts->Release();
  mDocContexts = contexts;
}

void KLOpenInfo::setPluginID(CFStringRef pluginID) { mPluginID = ZRQtStringUtils::createQStringFromCFStringRef(pluginID); }

void KLOpenInfo::setActionNoUI(KLDocEditAction action) {
  mEditOptions.mAction = action;
  mShowDialog = false;
  mUseLastOptions = false;
}

// False for an empty request. Refused arguments do not count against it: one preset plus one
// missing file still gives true.
bool KLOpenInfo::onlyPresets() const {
  return (!mPresetFiles.isEmpty() || !mPresetPackages.isEmpty()) && mPhotoPaths.isEmpty() && mFolderPaths.isEmpty() &&
         mBrowsePaths.isEmpty();
}
