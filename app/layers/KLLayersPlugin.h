// KLLayersPlugin: the built-in Layers module. The module manager asks it for its
// description, starts it, activates it when the user switches to layered editing and
// deactivates it when the user leaves. While active it shows the Layers pane, follows the
// current document (through the application's hub) and binds the layers controller to the
// host, the tool manager and the pane.
//
// Its documents are layered documents in the old previewer (the preview widget), shown in
// the main window's document tabs; they stay open when the user goes back to browsing.
//
// One instance (sInstance), made by sharedInstance and kept for the run. Main thread only.
#pragma once

#include <HBX/HBXPluginBase.h>
#include <ZRCore/ZRGeometry.h>

#include <QList>
#include <QMetaObject>
#include <QString>

class KLDoc;
class KLLayersPane;

class KLLayersPlugin : public HBXPluginBase {
  Q_OBJECT

 public:
  static KLLayersPlugin* sInstance;
  static KLLayersPlugin* sharedInstance();

  KLLayersPlugin();
  ~KLLayersPlugin() override;

  int32_t info(HBXPluginInfo& info) override;
  int32_t startup(HBXHost* host, HBXSettings* settings) override;
  int32_t shutdown() override { return 0; }
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override;

  KLLayersPane* layersPane() const { return mPane; }
  // The Layers pane's selected rows.
  QList<int> selectedLayers() const;

  // Before anything replaces, saves or exports the current document: a crop or trim the
  // user has not applied yet is applied, dropped or kept by asking; a pending transform is
  // applied and a running mask bug ended without asking. Answers QMessageBox::Save (go on,
  // the change applied or nothing to ask), Discard (the change dropped) or Cancel (stop
  // the operation that asked). Discard is offered unless `applyOnly`, Cancel only with
  // `allowCancel`.
  int askToSaveToolChanges(bool allowCancel, bool applyOnly);
  // After a save: restarts the mask bug that askToSaveToolChanges ended. Returns 0.
  int restoreToolChanges();

 public slots:
  void onTargetDocChanged(KLDoc* doc);
  void onDocWillBeRemoved(int docID);
  void OnLayerSelectionChanged(QList<int> rows, bool selected);
  // Applies the current geometry tool's change; false when the user refused to simplify
  // the bug masks first, so nothing was applied.
  bool onToolbarWidgetCommitted();
  void onToolbarWidgetCanceled();
  void onCropSceneUpdated(ZRPreviewScene scene);
  void OnCropSceneChanged(ZRPreviewScene scene);
  void zoomDoubleClicked();

 private:
  void addPanes();
  void removePanes();
  void normalizeVisibiltyFacets();

  KLLayersPane* mPane = nullptr;  // made on the first activation; the host's panel area shows it
  QString mProductName;
  QList<QMetaObject::Connection> mConnections;  // made by activate, removed by deactivate
};
