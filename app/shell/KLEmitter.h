// KLEmitter: the application's signal hub. Parts that must not know each other announce
// changes here and listen here. One instance (getSharedInstance), living on the main
// thread; each signal has an emit operation. emitImagesReady may be called from any thread:
// its receivers get the signal queued on the main thread.
#pragma once

#include <QColor>
#include <QObject>

typedef int KLScrollingControlsOption;  // 0 none, 1 preview zoom, 2 preview pan, 3 brush size

class KLEmitter : public QObject {
  Q_OBJECT

 public:
  static KLEmitter* getSharedInstance();

  void emitScrollingControlsOptionChanged(KLScrollingControlsOption option) { emit scrollingControlsOptionChanged(option); }
  void emitPreviewBackgroundColorChanged(const QColor& color) { emit previewBackgroundColorChanged(color); }
  void emitfoldersPreferencesChanged() { emit foldersPreferencesChanged(); }
  void emitLeftSidePanelExpanded(bool expanded) { emit leftSidePanelExpanded(expanded); }
  void emitRightSidePanelExpanded(bool expanded) { emit rightSidePanelExpanded(expanded); }
  void emitImagesReady();
  void emitBrowseSelectionChanged() { emit browseSelectionChanged(); }
  void emitRefresh() { emit refresh(); }
  void emitUpdateEditMenu() { emit updateEditMenu(); }

 signals:
  void scrollingControlsOptionChanged(KLScrollingControlsOption option);
  void previewBackgroundColorChanged(QColor color);
  void foldersPreferencesChanged();
  void leftSidePanelExpanded(bool expanded);
  void rightSidePanelExpanded(bool expanded);
  void imagesReady();
  void browseSelectionChanged();
  void refresh();
  void updateEditMenu();

 private:
  KLEmitter() = default;
};
