// The scratch-folder and browse-cache groups of the preferences dialog's System tab.
#include "KLPreferencesDialog.h"

#include "BRController.h"
#include "BRGridController.h"
#include "BRFolderChooser.h"
#include "BRPlugin.h"
#include "KLAppWindow.h"
#include "KLHostConfig.h"
#include "KLImageCachePurgeCmd.h"
#include "KLSettings.h"
#include "KLToggleLensCorrectionCmd.h"
#include "KLUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace {

// The scratch folder's volume needs 2 GiB.
constexpr int64_t kMinScratchFreeBytes = int64_t(2) * 1024 * 1024 * 1024;

// Whether `path` is `folder` or lies inside it, by whole path components: /A/Cache/sub is
// inside /A/Cache, /A/CacheOld is not.
bool isSameOrInside(const QString& path, const QString& folder) {
  // Both sides are brought to forward slashes and cleaned first, so a trailing slash or a ".."
  // part does not affect the result. The comparison is case-sensitive.
  const QString p = QDir::cleanPath(QDir::fromNativeSeparators(path));
  const QString f = QDir::cleanPath(QDir::fromNativeSeparators(folder));
  // An empty folder must stop here. Otherwise the prefix built below would be a lone "/", and
  // every path starting with a slash would count as inside.
  if (f.isEmpty()) return false;
  if (p == f) return true;
  // The slash ends the last component of the folder. A root such as "/" keeps its slash after
  // cleaning, so it gets no second one: "//" would match none of its subfolders.
  return p.startsWith(f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/'));
}

// Sandbox access for a chosen folder; the choosers go on whatever the outcome.
void ensureSandboxAccess(ZRBookmarkManager* manager, const QString& path) {
  // Does nothing when access is already held. Otherwise it creates a token and registers the
  // folder as entitled. The token itself is dropped, because writeCacheValues asks the manager for
  // the data again when it stores the scratch folder.
  const ZRQtPath folder(path, true);
  if (manager->hasSandboxAccess(folder, nullptr)) return;
  CFDataRef data = nullptr;
  if (manager->createSecurityToken(folder, data) == 0 && data != nullptr) {
    manager->addEntitledPath(folder);
    CFRelease(data);
  }
}

}  // namespace

// Fills the environment from the context. The config and settings pointers are borrowed, so the
// context's objects must outlive the result. fotrel and chooseFolder stay unset; for the latter,
// the dialog's own chooseFolder falls back to BRFolderChooser.
KLPreferencesEnvironment KLPreferencesEnvironment::standard(const KLAppContext& context) {
  KLPreferencesEnvironment environment;
  environment.config = &context.hostConfig();
  environment.settings = &context.settings();
  environment.isPathWriteable = [](const QString& path) { return KLUtils::isPathWriteable(path); };
  environment.freeBytes = [](const QString& path, int64_t& freeBytes) {
    // The URL is a created Core Foundation object and is released on the path that uses it. A path
    // that yields no URL reports false, which the callers treat like too little space.
    CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(path, true);
    if (url == nullptr) return false;
    const int32_t result = ZRFileMgrGetBytesFreeFromPath(url, freeBytes);
    CFRelease(url);
    return result == 0;
  };
  // Moving and emptying the browse cache are the browse module's and the cache commands'
  // work; without the browse module there is no cache to move or empty.
  environment.moveBrowseCache = [](const ZRQtPath& destination) {
    // The plug-in is looked up at the moment of the call rather than captured, so the answer
    // follows whether the browse module exists then.
    BRPlugin* plugin = BRPlugin::existingInstance();
    return plugin != nullptr ? plugin->moveBrowseCache(destination) : static_cast<int32_t>(kZRObjectNotObtainedErr);
  };
  environment.hasBrowseDiskCache = [] {
    BRPlugin* plugin = BRPlugin::existingInstance();
    return plugin != nullptr && plugin->controller() != nullptr && plugin->controller()->diskCaches()->isDiskCacheEnabled();
  };
  // The context is captured by value, so the function does not depend on the reference passed to
  // standard(), which may be gone by the time the user clicks Empty.
  environment.purgeBrowseCache = [context] {
    BRPlugin* plugin = BRPlugin::existingInstance();
    ZRImageCache* cache = plugin != nullptr && plugin->controller() != nullptr ? plugin->controller()->diskCaches()->fastBrowseCache() : nullptr;
    // The cast gives both return statements the same type, which the lambda's deduced return type
    // requires.
    if (cache == nullptr) return static_cast<int32_t>(kZRObjectNotObtainedErr);
    KLImageCachePurgeCmd command(context.progress());
    command.setTitle(QCoreApplication::translate("KLPreferencesDialog", "Clearing the Browse Cache..."));
    command.setCache(cache);
    return command.purge(false, context.dialogParent());
  };
  // The setting itself is stored by the dialog after the call.
  environment.toggleLensCorrection = [context](bool) {
    BRPlugin* browse = BRPlugin::existingInstance();
    BRController* controller = browse != nullptr ? browse->controller() : nullptr;
    KLToggleLensCorrectionCmd command(context.progress(), context.dialogParent(), context.exploreAddRef(),
                                      context.previewsAddRef());
    // The command runs without a browse controller too, merely with no caches handed to it. With
    // one, it gets the browse cache and the watched-content cache.
    if (controller != nullptr) command.setCaches({controller->diskCaches()->fastBrowseCache(), controller->diskCaches()->watchedContentCache()});
    const int32_t result = command.execute();
    BRGridController* grid = controller != nullptr ? controller->gridController() : nullptr;
    // The grid's thumbnails are dropped after the command whatever code it returned, a cancel
    // included. The code is kept in a local so that it still reaches the caller after this
    // clean-up.
    if (MavrelBrowserCache* thumbnails = grid != nullptr ? grid->browserCache() : nullptr) {
      thumbnails->clearQueue(true);
      thumbnails->clear();
    }
    return result;
  };
  return environment;
}

void KLPreferencesDialog::warn(const QString& text) {
  MavrelMessageBox::warning(this, windowTitle(), text, MavrelMessageBox::Ok);
}

QString KLPreferencesDialog::chooseFolder(const QString& title, const QString& start) {
  if (mEnv.chooseFolder) return mEnv.chooseFolder(title, start);
  return BRFolderChooser::chooseFolder(this, title, start);
}

// Shows the stored scratch folder, or the default location when there is no bookmark, its path is
// empty or it equals the default. Call it once per dialog: a second call would connect the buttons
// again, and one click would then open the chooser twice.
void KLPreferencesDialog::initializeMemoryCacheControls(KLSettings* settings) {
  Ui_KLPreferencesDialog& ui = *mUi;
  ZRBookmark* bookmark = settings->MemoryCachePath();
  const QString path = bookmark != nullptr ? bookmark->path() : QString();
  if (!path.isEmpty() && path != KLSettings::DefaultMemoryCachePath()) {
    // The label also carries the value. The visible text is shortened in the middle, so
    // onChooseMemoryCacheLocation and writeCacheValues read the path back from the label's
    // tooltip.
    ui.mMemCacheLocLabel->setElidedText(path, Qt::ElideMiddle);
    // A stored folder that has vanished, say on an unplugged disk, stays in the label with a note
    // beneath it. It is not replaced by the default here.
    if (!QFileInfo(path).isDir())
      ui.mMemCacheLocHelpTextLabel->setText(
          QLatin1Char('\t') + tr(" The memory cache path doesn't exist.  The default cache location is used."));
  } else {
    ui.mMemCacheLocLabel->setElidedText(getDefaultMemoryCacheLocation(), Qt::ElideMiddle);
  }
  connect(ui.mChooseMemCacheLocButton, &QPushButton::clicked, this, &KLPreferencesDialog::onChooseMemoryCacheLocation);
  connect(ui.mResetMemCacheLocButton, &QPushButton::clicked, this, &KLPreferencesDialog::onResetMemoryCacheLocation);
}

// Runs the chosen folder through the access, write and space checks in turn, and changes the label
// only when all pass. Nothing is stored here: writeCacheValues picks the path up from the label.
void KLPreferencesDialog::onChooseMemoryCacheLocation() {
  Ui_KLPreferencesDialog& ui = *mUi;
  QString current = ui.mMemCacheLocLabel->toolTip();
  // The default text is for display, so the chooser starts from the bookmark's path in that case
  // and not from the label.
  if (current.isEmpty() || current == getDefaultMemoryCacheLocation()) {
    ZRBookmark* bookmark = mEnv.settings->MemoryCachePath();
    current = bookmark != nullptr ? bookmark->path() : QString();
  }
  // When the folder is gone, the chooser opens in its parent: a missing /Volumes/Work/Scratch
  // gives /Volumes/Work.
  const QString start = QFileInfo(current).isDir() ? current : QFileInfo(current).path();
  QString chosen = chooseFolder(tr("Memory Cache Location"), start);
  if (chosen.isEmpty()) return;
  // Access is requested before the write and space checks, so that both run with whatever access
  // could be gained.
  ensureSandboxAccess(&mContext.bookmarks(), chosen);
  chosen = QDir::toNativeSeparators(chosen);
  if (!mEnv.isPathWriteable(chosen)) {
    warn(tr("The selected location is not writable.  The default location is used."));
    return;
  }
  int64_t free = 0;
  // Free space that cannot be read counts as too little. Exactly 2147483648 bytes passes; one byte
  // less is refused.
  if (!mEnv.freeBytes(chosen, free) || free < kMinScratchFreeBytes) {
    warn(tr("The selected location must have at least 2GB of free space.  The default location is used."));
    return;
  }
  ui.mMemCacheLocHelpTextLabel->setText(QLatin1Char('\t') + tr(" * The change will take effect after restart."));
  ui.mMemCacheLocLabel->setElidedText(chosen, Qt::ElideMiddle);
}

// Puts the default location's display text back in the label. writeCacheValues recognises that
// text and stores the default path in its place.
void KLPreferencesDialog::onResetMemoryCacheLocation() {
  mUi->mMemCacheLocLabel->setElidedText(getDefaultMemoryCacheLocation(), Qt::ElideMiddle);
}

// Shows the browse cache's stored location and its size in megabytes. Like its scratch-folder
// counterpart it makes connections without guarding against repeats, so it must run once per
// dialog.
void KLPreferencesDialog::initializeBrowseCacheControls(KLSettings* settings) {
  Ui_KLPreferencesDialog& ui = *mUi;
  ui.mBrowseFastCacheLocLabel->setElidedText(settings->browseDiskCacheLocation().platformSpecificPath(), Qt::ElideMiddle);
  ui.mBrowseDiskCacheHSliderEditWidget->setRange(100, 10000);
  ui.mBrowseDiskCacheHSliderEditWidget->setValue(settings->browseDiskCacheSize());
  connect(ui.mEmptyBrowseFastCacheLocButton, &QPushButton::clicked, this, &KLPreferencesDialog::onClearBrowseCache);
  connect(ui.mChooseBrowseFastCacheLocButton, &QPushButton::clicked, this,
          &KLPreferencesDialog::onChooseBrowseCacheLocation);
  connect(ui.mResetBrowseFastCacheLocButton, &QPushButton::clicked, this,
          &KLPreferencesDialog::onResetBrowseCacheLocation);
}

// Moves the browse cache as soon as a folder is picked, without waiting for OK. The checks run
// from cheap to costly, and each failure returns before the settings or the label are touched.
void KLPreferencesDialog::onChooseBrowseCacheLocation() {
  Ui_KLPreferencesDialog& ui = *mUi;
  KLSettings* settings = mEnv.settings;
  const QString current = QDir::fromNativeSeparators(ui.mBrowseFastCacheLocLabel->toolTip());
  const QString chosen = chooseFolder(tr("Browse Cache Location"), current);
  // The current cache folder and folders inside it are no destination; a sibling whose
  // name merely starts the same way (/A/CacheOld beside /A/Cache) is.
  if (chosen.isEmpty() || isSameOrInside(chosen, current)) return;
  ZRQtPath destination(QDir::cleanPath(QDir::fromNativeSeparators(chosen)), true);
  // The label was compared above; this compares with the stored location itself, in case the two
  // differ.
  if (destination == settings->browseDiskCacheLocation()) return;
  ensureSandboxAccess(&mContext.bookmarks(), destination.text());
  if (!mEnv.isPathWriteable(destination.text())) {
    warn(tr("The selected location is not writable. The location is not changed."));
    return;
  }
  int64_t free = 0;
  // The demand is the configured size limit, not the space the cache takes up now. A size of 5000
  // asks for 5242880000 bytes. The widening comes before the multiplication because that product
  // does not fit in 32 bits.
  const int64_t needed = int64_t(settings->browseDiskCacheSize()) * 1048576;
  if (!mEnv.freeBytes(destination.text(), free) || free < needed) {
    warn(tr("The selected location must have enough free space to move the cache. "));
    return;
  }
  const QString cacheName = KLSettings::browseDiskCacheFolderName();
  // The write and space checks were made on the picked folder, since the subfolder need not exist
  // yet. Picking /B leads to /B/ plus the cache folder's name; a folder that already bears the
  // name gets no second level.
  if (destination.filename() != cacheName) destination.append(cacheName, true);
  // An existing destination is refused, so the move is not started into a folder that may hold
  // something else.
  if (destination.exists()) {
    warn(tr("The selected location already exists."));
    return;
  }
  const int32_t code = mEnv.moveBrowseCache(destination);
  if (code != 0) {
    warn(tr("An error occured moving the disk cache. (%1)").arg(code) + QLatin1Char(' ') + ZRQtErrorText::instance()->getResultText(code));
    return;
  }
  // The new location is recorded only after the move succeeded, and is saved at once. If saving
  // waited for OK, a Cancel would leave the store naming a folder the cache has already left.
  settings->setBrowseDiskCacheLocation(destination);
  settings->saveToDisk();
  ui.mBrowseFastCacheLocLabel->setElidedText(destination.platformSpecificPath(), Qt::ElideMiddle);
}

// Returns the cache to its default folder and its size to the default. The two parts are
// independent: a failed move, or a cache already in place, does not stop the size from being
// reset.
void KLPreferencesDialog::onResetBrowseCacheLocation() {
  Ui_KLPreferencesDialog& ui = *mUi;
  KLSettings* settings = mEnv.settings;
  const ZRQtPath defaultFolder = KLSettings::DefaultBrowseCachePath();
  const ZRQtPath stored = settings->browseDiskCacheLocation();
  if (stored != defaultFolder) {
    bool moved = true;
    // With no folder at the stored location there is nothing to move. The setting is then simply
    // pointed at the default, and an existing default folder is left alone.
    if (stored.exists()) {
      // An older cache left at the default folder would block the move.
      if (defaultFolder.exists()) ZRQtPathUtils::deleteItem(defaultFolder);
      const int32_t code = mEnv.moveBrowseCache(defaultFolder);
      if (code != 0) {
        warn(tr("An error occured moving the disk cache. (%1)").arg(code) + QLatin1Char(' ') + ZRQtErrorText::instance()->getResultText(code));
        // After a failed move the stored location and the label keep naming the old folder.
        moved = false;
      }
    }
    if (moved) {
      settings->setBrowseDiskCacheLocation(defaultFolder);
      settings->saveToDisk();
      ui.mBrowseFastCacheLocLabel->setElidedText(defaultFolder.platformSpecificPath(), Qt::ElideMiddle);
    }
  }
  // The slider is set along with the setting because writeCacheValues reads the slider on OK; an
  // old slider value would overwrite the default.
  if (mEnv.hasBrowseDiskCache && mEnv.hasBrowseDiskCache()) {
    settings->setBrowseDiskCacheSize(KLSettings::defaultBrowseDiskCacheSize());
    ui.mBrowseDiskCacheHSliderEditWidget->setValue(KLSettings::defaultBrowseDiskCacheSize());
  }
}

// Does nothing unless the environment reports a running disk cache. A missing purge function
// counts as a failure and is logged as kZRNotSupportedErr.
void KLPreferencesDialog::onClearBrowseCache() {
  if (!mEnv.hasBrowseDiskCache || !mEnv.hasBrowseDiskCache()) return;
  const int32_t code = mEnv.purgeBrowseCache ? mEnv.purgeBrowseCache() : kZRNotSupportedErr;
  // Not reported to the user; the log keeps the failure.
  if (code != 0) ZR_LOG_EVENT(code);
}

// Copies the cache groups from the controls into the settings object. It does not save the store;
// that is left to the caller.
void KLPreferencesDialog::writeCacheValues(KLSettings* settings) {
  Ui_KLPreferencesDialog& ui = *mUi;
  const QString scratch = ui.mMemCacheLocLabel->toolTip();
  if (!scratch.isEmpty()) {
    // Translates the default location's display text back into the path that stands for the
    // default in the settings, the reverse of what initializeMemoryCacheControls does.
    const QString path = scratch == getDefaultMemoryCacheLocation() ? KLSettings::DefaultMemoryCachePath() : scratch;
    ZRBookmark* bookmark = settings->MemoryCachePath();
    if (bookmark != nullptr) {
      bookmark->setPath(path);
      CFDataRef data = nullptr;
      // The data returned through the pointer belongs to this method, which releases it once the
      // bookmark has been given it.
      if (mContext.bookmarks().hasSandboxAccess(ZRQtPath(path, true), &data) && data != nullptr) {
        bookmark->setData(data);
        CFRelease(data);
      } else {
        // Clears the data kept for the previous folder, so the bookmark does not pair a new path
        // with old access data.
        bookmark->setData(nullptr);
      }
      settings->setMemoryCachePath(bookmark);
    } else if (ZRBookmark::create(path, true, bookmark) == 0) {
      settings->setMemoryCachePath(bookmark);
      bookmark->Release();
    }
  }
  if (!mFotrelOffered) return;
  const QString cache = QDir::fromNativeSeparators(ui.mBrowseFastCacheLocLabel->toolTip());
  // After a move or a reset the stored location already matches the label, so this normally writes
  // nothing. Slashes are unified first so that mere notation does not count as a change.
  if (!cache.isEmpty() && cache != settings->browseDiskCacheLocation().text())
    settings->setBrowseDiskCacheLocation(ZRQtPath(cache, true));
  // The floor equals the slider's lower limit, so a value of 40 would be stored as 100.
  settings->setBrowseDiskCacheSize(std::max(100, ui.mBrowseDiskCacheHSliderEditWidget->value()));
}
