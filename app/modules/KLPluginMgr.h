// KLPluginMgr: the module manager's registry: it finds the module bundles in the module
// folders, loads and checks them, keeps the modules in load order, starts them and puts
// their buttons into the module toolbar, looks modules up and routes preset files to them.
//
// Built-in modules join with addBuiltInPlugin as their parts of the application land.
// Switching between modules is not part of this registry.
//
// Main thread only; nothing is locked.
#pragma once

#include "KLPlugin.h"

#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <stdint.h>

class HBXHost;
class MavrelVToolbar;
class QSignalMapper;
class QWidget;

class KLPluginMgr : public QObject {
  Q_OBJECT

 public:
  static KLPluginMgr* sharedInstance();

  // A manager of its own (tests); the application uses the shared one.
  KLPluginMgr();
  ~KLPluginMgr() override;

  // The module folders: the built-in plug-ins folder when it exists, then the folder of
  // the settings' module-folder bookmark when it checks out.
  int32_t initialize();
  void addPluginFolder(const QString& folder) { mFolders.append(folder); }
  const QStringList& pluginFolders() const { return mFolders; }
  // Loads the bundles of every module folder, then chooses the host module.
  int32_t loadPlugins();
  // Scans a folder for "*.hbxplugin" bundles at any depth. Every folder is visited once by
  // its canonical path, so links that loop end.
  void loadPluginsAtPath(const QString& folder);
  // A built-in module (borrowed interface).
  int32_t addBuiltInPlugin(HBXPluginInterface* instance);
  // Starts the modules with the host and settings and puts the buttons of the started
  // modules into the toolbar (borrowed, may be null) in the fixed module order.
  int32_t startupPlugins(HBXHost* host, MavrelVToolbar* toolbar);
  // Shows the collected load errors once (warning box over `parent`) and clears them.
  void reportPluginLoadFailure(QWidget* parent = nullptr);

  KLPlugin* pluginForID(const QString& id) const;
  QString pluginNameForID(const QString& id) const;
  void setHostPlugin(const QString& id) { mHostPlugin = pluginForID(id); }
  KLPlugin* hostPlugin() const { return mHostPlugin; }
  QStringList presetExtensions() const;
  // Each module gets the paths whose extension equals its preset extension (ignoring case).
  void importLegacyPresets(const QStringList& paths);

  const QList<KLPlugin*>& plugins() const { return mPlugins; }
  const QList<KLPlugin*>& batchPlugins() const { return mBatchPlugins; }
  const QList<KLPlugin*>& buttonPlugins() const { return mButtonPlugins; }
  const QString& loadErrors() const { return mLoadErrors; }
  // Button key (personality or module identifier) to module identifier.
  QMap<QString, QString> buttonKeys() const { return mButtonKeys; }

  // The product's module restriction (empty: none) and default module; the host
  // configuration gives them unless tests set others.
  void setProductRestriction(const QString& ownModuleID, const QString& defaultModuleID);

 signals:
  // A module button was clicked: the button's key.
  void moduleButtonClicked(const QString& key);

 private:
  void loadPlugin(const QFileInfo& bundle);
  void addPlugin(KLPlugin* plugin);  // takes a reference
  void chooseHostPlugin();

  QList<KLPlugin*> mPlugins;  // one reference each, load order
  QList<KLPlugin*> mBatchPlugins;
  QList<KLPlugin*> mButtonPlugins;
  QStringList mFolders;
  QSet<QString> mVisitedFolders;  // canonical paths scanned during loadPlugins
  QString mLoadErrors;
  KLPlugin* mHostPlugin = nullptr;  // lent from mPlugins
  HBXHost* mHost = nullptr;         // borrowed
  MavrelVToolbar* mToolbar = nullptr;
  QSignalMapper* mMapper = nullptr;  // child
  QMap<QString, QString> mButtonKeys;
  QString mOwnModuleID;
  QString mDefaultModuleID;
  bool mProvidesExtensions = false;  // installed the open requests' extension provider
};
