// KLEmitter: the application's signal hub. Parts that must not know each other announce
// changes here and listen here. One instance (getSharedInstance), living on the main
// thread; each signal has an emit operation. emitImagesReady may be called from any thread:
// its receivers get the signal queued on the main thread.
#pragma once

#include "KLDocMsg.h"

#include <QColor>
#include <QObject>

typedef int KLScrollingControlsOption;  // 0 none, 1 preview zoom, 2 preview pan, 3 brush size

class KLEmitter : public QObject {
  Q_OBJECT

 public:
  static KLEmitter* getSharedInstance();

  void emitScrollingControlsOptionChanged(KLScrollingControlsOption option) { emit scrollingControlsOptionChanged(option); }
  void emitPreviewBackgroundColorChanged(const QColor& color) { emit previewBackgroundColorChanged(color); }
  void emitCompatibilityModeChanged(bool on) { emit compatibilityModeChanged(on); }
  void emitfoldersPreferencesChanged() { emit foldersPreferencesChanged(); }
  void emitLeftSidePanelExpanded(bool expanded) { emit leftSidePanelExpanded(expanded); }
  void emitRightSidePanelExpanded(bool expanded) { emit rightSidePanelExpanded(expanded); }
  void emitImagesReady();
  void emitBrowseSelectionChanged() { emit browseSelectionChanged(); }
  void emitRefresh() { emit refresh(); }
  void emitUpdateEditMenu() { emit updateEditMenu(); }
  // A tool that works on one layer was chosen with several selected.
  void emitWarnOfMultipleSelections() { emit warnOfMultipleSelections(); }
  // Documents: the open list, the target document and layer, the layers model.
  void emitDocAdded(int docID) { emit docAdded(docID); }
  void emitDocWillBeRemoved(int docID) { emit docWillBeRemoved(docID); }
  void emitTargetDocumentChanged(void* doc) { emit targetDocumentChanged(doc); }
  void emitTargetLayerChanged(void* layer) { emit targetLayerChanged(layer); }
  void emitDocModelMsg(const KLDocModelMsg& message) { emit docModelMsg(message); }
  // The pair of row messages for `count` rows inserted at `row` (commands 3 and 4).
  void emitLayersAdded(int docID, int row, int count, bool select);
  // Rows added one by one, each listed (command 5).
  void emitLayersAdded(int docID, const QList<int32_t>& rows, bool select);

 signals:
  void warnOfMultipleSelections();
  void scrollingControlsOptionChanged(KLScrollingControlsOption option);
  void previewBackgroundColorChanged(QColor color);
  void compatibilityModeChanged(bool on);
  void foldersPreferencesChanged();
  void leftSidePanelExpanded(bool expanded);
  void rightSidePanelExpanded(bool expanded);
  void imagesReady();
  void browseSelectionChanged();
  void refresh();
  void updateEditMenu();
  void docAdded(int docID);
  void docWillBeRemoved(int docID);
  void targetDocumentChanged(void* doc);  // a KLDoc*, or null
  void targetLayerChanged(void* layer);   // a KLLayer*, or null
  void docModelMsg(const KLDocModelMsg& message);

 private:
  KLEmitter() = default;
};
