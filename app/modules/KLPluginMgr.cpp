/*
 * Gathers built-in modules and bundles found on disk into one reference-counted list, mPlugins,
 * from which the batch list, the button list, the button keys and identifier lookup are all
 * derived. Built-in modules and initialize's folders come first, loadPlugins then scans and picks
 * the host module, and startupPlugins lends the modules their settings and wires their buttons;
 * shutdown and the destructor take this apart. The current, previous and host modules are bare
 * pointers into the list, so code that removes an entry must clear them too. A button click
 * travels as a string key through the signal mapper to moduleButtonClicked.
 */
#include "KLPluginMgr.h"

#include "KLAppServiceProvider.h"

#include "KLEmitter.h"
#include "KLHostConfig.h"
#include "KLImportPresetCmd.h"
#include "KLOpenInfo.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXSettings.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelVToolbar.h>
#include <ZRWidgets/MavrelLines.h>

#include <QDir>
#include <QSignalMapper>
#include <QTimer>

#include <algorithm>
#include <iterator>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

constexpr ZRFolderType kBuiltInPluginsFolder = 7;

}  // namespace

KLPluginMgr* KLPluginMgr::sharedInstance() { return &KLAppServiceProvider::process("module manager").pluginMgr(); }

KLPluginMgr::KLPluginMgr(const KLAppContext& context)
    : mContext(context), mMapper(new QSignalMapper(this)), mEventTimer(new QTimer(this)) {
  // An interval of zero makes the timer fire once the event loop has handled its pending events,
  // which is what lets the loop turn between two steps of a switch.
  mEventTimer->setInterval(0);
  connect(mEventTimer, &QTimer::timeout, this, &KLPluginMgr::pluginEventSlot);
  // Qt needs the type registered before it can copy the argument of pluginDeactivated into a
  // queued connection.
  qRegisterMetaType<KLPluginDeactivateInfo>();
  KLHostConfig* config = &mContext.hostConfig();
  // An empty identifier means no restriction, so a full product accepts every module; otherwise
  // loadPlugin turns bundles away by this identifier.
  mOwnModuleID = config->fullProduct() ? QString() : config->ownModuleID();
  mDefaultModuleID = config->defaultModuleID();
  connect(mMapper, &QSignalMapper::mappedString, this, &KLPluginMgr::moduleButtonClicked);
  // Whether the editing modules can be chosen depends on there being a document: one opened
  // or closed inside a module (File > Open in Layers) changes that without any switch.
  connect(KLEmitter::getSharedInstance(), &KLEmitter::targetDocumentChanged, this,
          [this] { setPluginsEnabled(mButtonsEnabled, -1); });
}

KLPluginMgr::~KLPluginMgr() {
  // The open requests must not ask a manager that has gone.
  if (mProvidesExtensions) KLOpenInfo::setPresetExtensionsProvider({});
  clearPluginEvents();
  releaseTransaction();
  // The wrapper of a handed-over module must leave mPlugins before the loop below, which would
  // otherwise release it and leave the interface to be deleted later. After an earlier shutdown
  // there is nothing left to do here.
  releaseOwnedModules();
  for (KLPlugin* plugin : mPlugins) plugin->Release();
  // The stores go last because the modules were lent plain pointers to them at startup.
  mModuleSettings.clear();
}

// Affects later calls only: the first identifier is read when a bundle is loaded, the second when
// the host module is chosen. Modules already in the list are not checked again.
void KLPluginMgr::setProductRestriction(const QString& ownModuleID, const QString& defaultModuleID) {
  mOwnModuleID = ownModuleID;
  mDefaultModuleID = defaultModuleID;
}

int32_t KLPluginMgr::initialize() {
  CFURLRef url = nullptr;
  // The folder URL is returned as a copy, so it has to be released here. This folder is listed
  // before the bookmarked one, and since the first module found with an identifier stays, its
  // modules win over duplicates there.
  if (ZRFileMgrGetFolderPathCopy(nullptr, kBuiltInPluginsFolder, nullptr, url) == 0 && url != nullptr) {
    const QString folder = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
    CFRelease(url);
    if (QFileInfo(folder).isDir()) mFolders.append(folder);
  }
  ZRBookmark* extra = mContext.settings().pluginsPath();
  if (extra != nullptr && extra->checkout() == 0) mFolders.append(extra->path());
  return 0;
}

// Registers without the product and duplicate checks that bundles go through. Called before
// loadPlugins, it makes a bundle with the same identifier be skipped.
int32_t KLPluginMgr::addBuiltInPlugin(HBXPluginInterface* instance) {
  auto* plugin = new KLPlugin();
  const int32_t result = plugin->setInstance(instance);
  if (result == 0) {
    plugin->loadButtons();
    addPlugin(plugin);
  }
  // Drops the reference held by this function. On success addPlugin has taken its own; on failure
  // none remains.
  plugin->Release();
  return result;
}

int32_t KLPluginMgr::addBuiltInPlugin(std::unique_ptr<HBXPluginInterface> module) {
  HBXPluginInterface* instance = module.get();
  const int32_t result = addBuiltInPlugin(instance);
  // Ownership moves only after registration succeeded. On failure the module is still held by the
  // parameter and is deleted on return, after the inner call has released the wrapper that pointed
  // to it.
  if (result == 0) mOwnedModules.push_back(std::move(module));
  return result;
}

void KLPluginMgr::releaseOwnedModules() {
  while (!mOwnedModules.empty()) {
    std::unique_ptr<HBXPluginInterface> module = std::move(mOwnedModules.back());
    mOwnedModules.pop_back();
    // Runs backwards because removeAt shifts the later entries down, which would make a forward
    // loop skip one.
    for (int i = mPlugins.size() - 1; i >= 0; --i) {
      KLPlugin* plugin = mPlugins.at(i);
      if (plugin->instance() != module.get()) continue;
      mPlugins.removeAt(i);
      mBatchPlugins.removeAll(plugin);
      mButtonPlugins.removeAll(plugin);
      // A module can have several keys, one for each personality button, so the whole map is
      // searched by value. This has to happen before the Release below, as it reads the identifier
      // from the plugin.
      for (auto key = mButtonKeys.begin(); key != mButtonKeys.end();)
        key = key.value() == plugin->info().pluginID ? mButtonKeys.erase(key) : std::next(key);
      if (mHostPlugin == plugin) mHostPlugin = nullptr;
      if (mCurrent == plugin) mCurrent = nullptr;
      if (mPrevious == plugin) mPrevious = nullptr;
      // The wrapper is released before the interface it points to, which the local unique_ptr
      // deletes at the end of this pass.
      plugin->Release();
    }
  }
}

void KLPluginMgr::addPlugin(KLPlugin* plugin) {
  plugin->AddRef();
  mPlugins.append(plugin);
  if (plugin->info().appliesInBatch) mBatchPlugins.append(plugin);
}

int32_t KLPluginMgr::loadPlugins() {
  // Starting afresh lets a second call scan the same folders again; modules already loaded are
  // then caught by the identifier check in loadPlugin.
  mVisitedFolders.clear();
  for (const QString& folder : mFolders) loadPluginsAtPath(folder);
  chooseHostPlugin();
  // Open requests route these extensions to the modules' preset import.
  KLOpenInfo::setPresetExtensionsProvider([this] { return presetExtensions(); });
  // The destructor removes the provider only when this is set, so a manager that never loaded
  // modules does not clear one installed by another manager.
  mProvidesExtensions = true;
  return 0;
}

void KLPluginMgr::loadPluginsAtPath(const QString& folder) {
  const QString canonical = QFileInfo(folder).canonicalFilePath();
  // The canonical path is empty for a folder that does not exist. For a link inside folder A that
  // points back to A, it equals the path already recorded, so the recursion stops.
  if (canonical.isEmpty() || mVisitedFolders.contains(canonical)) return;
  mVisitedFolders.insert(canonical);
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
  for (QFileInfo entry : entries) {
    if (entry.isSymLink()) {
      if (!entry.exists()) continue;  // a link to nothing
      // From here on the link's target counts: its name decides whether it is a bundle, and its
      // path is the one loaded or scanned.
      entry = QFileInfo(entry.canonicalFilePath());
    }
    if (entry.completeSuffix().compare(QLatin1String("hbxplugin"), Qt::CaseInsensitive) == 0) {
      // A bundle is itself a directory, so this test precedes isDir; the inside of a bundle is not
      // searched for further modules.
      loadPlugin(entry);
    } else if (entry.isDir()) {
      loadPluginsAtPath(entry.absoluteFilePath());
    }
  }
}

// The identifier is known only after loading, so the product and duplicate checks follow it. Load
// failures are collected for the user, while modules turned away by those two checks are just
// logged.
void KLPluginMgr::loadPlugin(const QFileInfo& bundle) {
  auto* plugin = new KLPlugin();
  QString error;
  if (plugin->load(bundle, error) != 0) {
    mLoadErrors += error + QLatin1Char('\n');
  } else if (!mOwnModuleID.isEmpty() && plugin->info().pluginID != mOwnModuleID && !plugin->info().loadsInAnyProduct) {
    ZRLogUTF8("KLPluginMgr: %s is not loaded in this product\n", plugin->info().pluginID.toUtf8().constData());
  } else if (pluginForID(plugin->info().pluginID) != nullptr) {
    // One module per identifier: the one found first (or built in) stays.
    ZRLogUTF8("KLPluginMgr: %s is already loaded; the bundle is not loaded again\n",
              plugin->info().pluginID.toUtf8().constData());
  } else {
    addPlugin(plugin);
  }
  plugin->Release();
}

void KLPluginMgr::chooseHostPlugin() {
  KLSettings* settings = &mContext.settings();
  mHostPlugin = pluginForID(settings->hostPluginID());
  if (mHostPlugin == nullptr) {
    // The fallback is written back to the settings, so a stored identifier whose module is gone
    // does not come up again. The host module stays null when the default one is not loaded
    // either.
    settings->setHostPluginID(mDefaultModuleID);
    mHostPlugin = pluginForID(mDefaultModuleID);
  }
}

int32_t KLPluginMgr::startupPlugins(HBXHost* host, MavrelVToolbar* toolbar) {
  mHost = host;
  mToolbar = toolbar;
  // Modules started again (another main window) are shut down again when it goes.
  mShutDown = false;
  mButtonKeys.clear();
  mButtonPlugins.clear();
  int32_t result = 0;
  QMap<QString, KLPlugin*> started;
  for (KLPlugin* plugin : mPlugins) {
    HBXSettings* settings = KLUtils::CreateSettingsForProduct(plugin->info().name);
    result = plugin->instance()->startup(host, settings);
    if (result != 0) {
      ZRLogUTF8("KLPluginMgr: %s did not start (%d)\n", plugin->info().pluginID.toUtf8().constData(), result);
      // A store becomes the manager's only once its module has started, so it is deleted here, and
      // the module gets no buttons.
      delete settings;
      continue;
    }
    if (settings != nullptr) mModuleSettings.emplace_back(settings);
    // A toolbar of an earlier main window took the buttons with it.
    plugin->loadButtons();
    if (!plugin->buttons().isEmpty()) {
      mButtonPlugins.append(plugin);
      started.insert(plugin->info().pluginID, plugin);
    }
  }
  // The toolbar's fixed order of modules.
  const CFStringRef order[] = {kZRHBXPluginIDBrowse, kZRHBXPluginIDProcess, kZRHBXPluginIDKestinLayers,
                               kZRHBXPluginIDKestinResize, kZRHBXPluginIDFilterTest};
  // Only modules named in this order reach the toolbar; another started module with buttons is
  // still listed in mButtonPlugins.
  for (CFStringRef id : order) {
    KLPlugin* plugin = started.value(q(id));
    if (plugin == nullptr) continue;
    for (MavrelModuleButton* button : plugin->buttons()) {
      // A module with two personality buttons yields two keys that both lead to its one module
      // identifier; a plain button uses the module identifier for both.
      const QString key = button->personalityID().isEmpty() ? button->pluginID() : button->personalityID();
      mButtonKeys.insert(key, button->pluginID());
      if (mToolbar != nullptr) {
        mToolbar->addButton(button);
        mToolbar->addSeparator(new MavrelHThinLine());
      }
      connect(button, &QAbstractButton::clicked, mMapper, QOverload<>::of(&QSignalMapper::map));
      mMapper->setMapping(button, key);
    }
  }
  auto byName = [](KLPlugin* a, KLPlugin* b) { return a->info().name < b->info().name; };
  // Sorting by name touches just these two lists; mPlugins keeps load order, which shutdown and
  // lookup rely on.
  std::sort(mBatchPlugins.begin(), mBatchPlugins.end(), byName);
  std::sort(mButtonPlugins.begin(), mButtonPlugins.end(), byName);
  return result;
}

void KLPluginMgr::reportPluginLoadFailure(QWidget* parent) {
  if (mLoadErrors.isEmpty()) return;
  MavrelMessageBox::warning(parent, mContext.hostConfig().productName(), mLoadErrors);
  mLoadErrors.clear();
}

QString KLPluginMgr::curPluginID() const { return mCurrent != nullptr ? mCurrent->info().pluginID : QString(); }

bool KLPluginMgr::isModuleNonDestructive(const QString& moduleID) const {
  KLPlugin* plugin = moduleID.isEmpty() ? nullptr : pluginForID(moduleID);
  return plugin != nullptr && plugin->info().nonDestructive;
}

bool KLPluginMgr::doesPluginUseNewPreviewer(const QString& pluginID) const {
  if (mCurrent == nullptr) return false;
  const KLPlugin* plugin = pluginForID(pluginID);
  return (plugin != nullptr ? plugin : mCurrent)->info().previewer == kHBXPreviewerCoreView;
}

void KLPluginMgr::shutdown() {
  if (mShutDown) return;
  // Set before any work, so a second request arriving while the modules are being left returns at
  // once.
  mShutDown = true;
  // A switch still queued would activate a module after its shutdown.
  clearPluginEvents();
  if (mCurrent != nullptr) {
    // The request names no module to go to, so the current one is left without a successor. This
    // comes before the shutdown calls, while the module is still running.
    KLPluginSwitchInfo none;
    none.mode = kSwitchPluginModeNow;
    deactivatePlugin(none);
  }
  for (KLPlugin* plugin : mPlugins) {
    if (!plugin->info().needsShutdown) continue;
    const int32_t result = plugin->instance()->shutdown();
    if (result != 0)
      ZRLogUTF8("KLPluginMgr: %s did not shut down (%d)\n", plugin->info().pluginID.toUtf8().constData(), result);
  }
  // What the modules stored, on the way out too, reaches the disk before the process ends.
  for (const std::unique_ptr<HBXSettings>& store : mModuleSettings) store->sync();
  // The modules handed over go while the services they used are still there (the window
  // shuts its services down after the modules).
  releaseOwnedModules();
}

// Returns the first match in load order, by module or personality identifier. A bundle whose
// identifier equals a loaded personality's therefore counts as already loaded. Empty personality
// identifiers are skipped so that an empty id cannot match them.
KLPlugin* KLPluginMgr::pluginForID(const QString& id) const {
  for (KLPlugin* plugin : mPlugins) {
    if (plugin->info().pluginID == id) return plugin;
    for (const HBXPluginPersonality& personality : plugin->info().personalities)
      if (!personality.personalityID.isEmpty() && personality.personalityID == id) return plugin;
  }
  return nullptr;
}

// Module identifiers are tried across the whole list before personalities, so a module's own name
// wins over a personality with the same identifier.
QString KLPluginMgr::pluginNameForID(const QString& id) const {
  QString name;
  for (KLPlugin* plugin : mPlugins)
    if (plugin->info().pluginID == id) {
      name = plugin->info().name;
      break;
    }
  if (name.isEmpty()) {
    for (KLPlugin* plugin : mPlugins)
      for (const HBXPluginPersonality& personality : plugin->info().personalities)
        if (name.isEmpty() && personality.personalityID == id) name = personality.name;
  }
  return name.isEmpty() ? QStringLiteral("???") : name;
}

QStringList KLPluginMgr::presetExtensions() const {
  QStringList out;
  for (KLPlugin* plugin : mPlugins)
    if (!plugin->info().presetExtension.isEmpty()) out.append(plugin->info().presetExtension.toLower());
  return out;
}

void KLPluginMgr::importPresets(const QStringList& paths) {
  QList<ZRQtPath> raw;
  QStringList legacy;
  for (const QString& path : paths) {
    if (path.endsWith(ZRNDService::kRawPresetExtension, Qt::CaseInsensitive))
      raw.append(ZRQtPath(path));
    else
      legacy.append(path);
  }
  // Not an undoable step: what was imported stays, as with the menu's import.
  if (!raw.isEmpty() && mContext.photoSettings() != nullptr) {
    KLImportPresetCmd command(mContext, raw);
    command.redo();
  }
  if (!legacy.isEmpty()) importLegacyPresets(legacy);
}

// The dot is part of the comparison: for the extension "abc", "look.ABC" matches and "lookabc"
// does not. Modules sharing an extension all receive the file, and a module with no matching file
// is not called.
void KLPluginMgr::importLegacyPresets(const QStringList& paths) {
  for (KLPlugin* plugin : mPlugins) {
    const QString extension = plugin->info().presetExtension;
    // A module without a preset extension takes no files; others take exactly their own.
    if (extension.isEmpty()) continue;
    QStringList mine;
    for (const QString& path : paths)
      if (path.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive)) mine.append(path);
    if (!mine.isEmpty()) plugin->instance()->importPresets(mine);
  }
}
