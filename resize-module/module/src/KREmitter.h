// The resize module's signal hub, one per process: preset folder and favourites changes,
// progress, custom crop sizes and the request for a print composite. Every signal but the
// composite request is emitted on the main thread and delivered at once; the composite
// request comes from a host worker thread and is answered on the main thread through a
// blocking queued connection.
#pragma once

#include <QObject>
#include <QString>

class KREmitter : public QObject {
  Q_OBJECT

 public:
  static KREmitter* instance();
  static KREmitter* sharedInstance() { return instance(); }

  void emitPresetFolderChanged(const QString& folder, const QString& name) { emit presetFolderChanged(folder, name); }
  void emitFavoritesChanged() { emit favoritesChanged(); }
  void emitUpdateProgress(const QString& text, int value) { emit updateProgress(text, value); }
  void emitCustomPresetsChanged() { emit customPresetsChanged(); }
  void emitRenderPrintComposite(int mipLevel) { emit renderPrintComposite(mipLevel); }

 signals:
  void presetFolderChanged(QString folder, QString name);
  void favoritesChanged();
  void updateProgress(QString text, int value);
  void customPresetsChanged();
  void renderPrintComposite(int mipLevel);
};
