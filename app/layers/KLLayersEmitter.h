// KLLayersEmitter: the Layers module's own signal hub: the selection of the Layers pane's
// list (relayed from its view), the Apply and Cancel of the geometry tools' option bars and
// the trim scene. One instance, made on first use and kept for the run; main thread.
#pragma once

#include <ZRCore/ZRGeometry.h>

#include <QList>
#include <QObject>

class KLLayersEmitter : public QObject {
  Q_OBJECT

 public:
  KLLayersEmitter() = default;

  // The process's, owned by the application's services (KLAppServices), made on first use.
  static KLLayersEmitter* sharedInstance();

  void emitToolbarWidgetCommit() { emit toolbarWidgetCommit(); }
  void emitToolbarWidgetCancel() { emit toolbarWidgetCancel(); }
  void emitUpdateCropScene(const ZRPreviewScene& scene) { emit updateCropSceneSignal(scene); }

 signals:
  void layersSelectionChanged(QList<int> indexes, bool selected);
  void toolbarWidgetCommit();
  void toolbarWidgetCancel();
  void updateCropSceneSignal(ZRPreviewScene scene);

 private:
};
