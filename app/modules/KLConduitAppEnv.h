// KLConduitAppEnv: the conduit's environment in the running application — the shared
// module manager, the main window, the document manager, the batch manager, the module
// wizard, the catalogue and the browse module's albums pane and controller.
//
// Main thread only.
#pragma once

#include "KLConduitEnv.h"
#include "KLServiceAsk.h"

#include <QMetaObject>

class KLConduitAppEnv : public KLConduitEnv {
 public:
  // The environment of the services of `context`, each asked when a request needs it: the
  // conduit is made before the window and the catalogue, which come and go.
  explicit KLConduitAppEnv(const KLAppContext& context);
  ~KLConduitAppEnv() override;

  bool isBusy() override;
  bool moduleLoaded(const QString& pluginID) override;
  bool moduleEditsSmartPhotos(const QString& pluginID) override;
  QString currentModuleID() override;
  void switchToModule(const QString& pluginID) override;
  void cancelCurrentModule() override;
  void clearModuleEvents() override;
  void bringMainWindowToFront() override;
  void activateMainWindow() override;
  bool launchFinished() override;
  void quit() override;

  void warn(const QString& title, const QString& text) override;
  int askMergeLayers() override;
  int askConduitPSD(bool& always) override;
  int conduitPSDSetting() override;
  void setConduitPSDSetting(int value) override;
  void addLightroomOptions(CFMutableDictionaryRef reply) override;

  bool hasCurrentDocument() override;
  int openDocumentCount() override;
  bool isSmartPhoto(const QString& path) override;
  bool openForLayers(const QStringList& files, int editAction, bool smart) override;

  bool runBatch(const QStringList& files, const QString& pluginID, HBXPreset* preset, bool exportModule, int hostKind,
                const std::function<void(bool)>& completed) override;
  void cancelExport() override;
  void runWizard(const QStringList& files, const QString& pluginID, const QString& personality, bool smart,
                 const std::function<void()>& completed) override;

  bool catalogueAvailable() override;
  bool catalogueReady() override;
  int32_t updatePhotoFromSidecar(const QString& photo) override;
  int32_t discoverPhoto(const QString& photo) override;
  bool browseModuleAvailable() override;
  bool albumNameValid(const QString& name) override;
  bool albumNameUnique(const QString& name) override;
  int32_t createAlbum(const QString& name, const QStringList& photos) override;
  QList<KLConduitRefusal> addCataloguedFolders(const QStringList& folders) override;

 private:
  const KLServiceAsk<KLPluginMgr&> mModules;
  const KLServiceAsk<KLAppWindow*> mWindow;
  const KLServiceAsk<QWidget*> mDialogParent;
  const KLServiceAsk<KLHostConfig&> mHostConfig;
  const KLServiceAsk<KLSettings&> mSettings;
  const KLServiceAsk<KLDocMgr&> mDocs;
  const KLServiceAsk<ZRExploreService*> mCatalogue;
  const KLServiceAsk<ZRExploreService*> mCatalogueAddRef;  // +1, to release
  QMetaObject::Connection mBatchDone;   // the running batch's completion, once
  QMetaObject::Connection mWizardDone;  // the running wizard's completion, once
};
