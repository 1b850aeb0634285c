// KLLayersPane: the Layers pane of the Layers module: the selected layer's opacity and blend
// mode, the layer list (top layer first) and the buttons under it (duplicate, delete,
// merge, colour fill layer, smart layer). It turns the user's actions into the document's
// undoable operations and keeps its controls in step with the document and the selection.
//
// Opacity and blend mode: while the slider is dragged (or the blend menu highlights
// modes) the change shows in the preview only; the release (the choice) is one undo step,
// which records the value from before the drag.
//
// The list's right-button menus (layer, masking and smart-item menus) are built here too
// (KLLayersPaneMenus.cpp).
//
// Made once by the Layers module, activated and deactivated with it; between the two it
// follows the current document (OnTargetDocChanged). Main thread only.
#pragma once

#include <functional>

#include "KLLayersServices.h"
#include "KLDocMsg.h"
#include "KLLayersPaneUi.h"

#include <ZRCore/ZRGeometry.h>
#include <ZRDocument/ZRDocTypes.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <QList>
#include <QMetaObject>
#include <QModelIndex>

#include <memory>

class HBXHost;
class KLDoc;
class KLLayersPlugin;
class KLLayersTreeModel;
class KLNewFillLayerDialog;
class KLPluginMgr;
class QMenu;

class KLLayersPane : public MavrelPaneControlsWidget {
  Q_OBJECT

 public:
  // Runs the colour fill dialog and answers its result; tests set their own, an empty one
  // restores the modal run.
  typedef std::function<int(KLNewFillLayerDialog& dialog)> FillDialogRunner;
  static void setFillDialogRunner(const FillDialogRunner& runner);

  // `host` (borrowed) is the main window's host interface; may be null in tests. `module`
  // (borrowed) is the layers module that shows the pane.
  KLLayersPane(const KLLayersServices& services, HBXHost* host, KLLayersPlugin* module, QWidget* parent = nullptr);
  ~KLLayersPane() override;

  void activate() override;
  void deactivate() override;

  Ui_KLLayersPane* form() const { return mForm.get(); }
  KLLayersTreeView* listView() const { return mForm->mLayersTreeView; }
  KLLayersTreeModel* treeModel() const;
  KLDoc* GetLayersDoc() const;
  // A one-layer document of the copied layer (retained; null: none).
  void setCopiedLayer(__ZRDoc* doc);
  __ZRDoc* copiedLayer() const { return mCopiedLayer; }
  int indexOfTopSelectedLayer() const;
  QList<int> selectedRows() const;
  // The rows the mask commands work on: the selected ones, else the document's target
  // layer (the row shown highlighted in a document just opened, before any click).
  QList<int> maskCommandRows() const;

  // Called by the module when the list's selection changes.
  void onSelectionChanged(QList<int> rows, bool selected);
  void EnableDisableControls();
  void UpdateControlsIfNecessary();
  void UpdateTargetLayerIfNecessary();
  bool EnableMerge() const;
  bool EnableMergeAll() const;
  bool EnableNewLayerFromComposite() const;
  bool EnableDelete() const;
  bool EnableCopy() const;
  bool EnableSmart() const;
  bool enableHideShowOtherLayers() const;
  bool shouldHideOtherLayers(const QModelIndex& index) const;
  bool isSmartSelection() const;
  ZRRect SizeOfSelectedLayers() const;
  void setSelectedSmart(int smart);

  // The right-button menus (the caller deletes them); null when nothing is to be shown.
  QMenu* buildLayerContextMenu(const QModelIndex& index);
  QMenu* buildMaskingContextMenu();
  QMenu* buildSmartItemContextMenu(const QModelIndex& index);
  // The menu a right click at the point (list viewport coordinates) opens; selects an
  // unselected layer row first. Null for no row.
  QMenu* contextMenuForPoint(const QPoint& point);
  // The right half of a row's thumbnail shows its masks.
  int maskOffset() const;
  bool inMaskImageRect(const QPoint& point) const;
  // The module manager that re-edits a chosen smart item (borrowed); null: the shared one.
  void setPluginMgr(KLPluginMgr* manager) { mPluginMgr = manager; }

 signals:
  void zoomFillRectChanged(ZRRect zoomFillRect);

 public slots:
  void OnTargetDocChanged(KLDoc* doc);
  void onDocModelSlot(const KLDocModelMsg& message);
  void OnLayersChanged(const QList<int>& indexes, bool dontUpdateControls);
  void onExpandedChanged(bool expanded);
  void OnCopySelectedLayers();
  void OnDeleteSelectedLayers();
  void OnMergeSelectedLayers();
  void OnMergeAllLayers();
  void OnNewLayerFromComposite();
  void onHideShowOtherLayers();
  void onNewColorFillLayer();
  void onEditColorFillLayer();
  void OnCopyMask();
  void OnPasteMask();
  void OnIncrementBlendMode();
  void OnDecrementBlendMode();
  void OnOpacityChanging(int value);
  void OnOpacityChanged(int opacityValue);
  void updateLayerOpacity(int value);
  void onBlendingChanging(ZRBlendMode mode);
  void onBlendingChanged(ZRBlendMode mode);
  void OnCopyLayerSlot();
  void OnCopyLuminosityAsMaskSlot();
  void OnCreateLuminosityMaskSlot();
  void OnPasteLayerSlot();
  void onSetSmartLayer();
  void onToggleSmart();
  void onCustomContextMenuRequested(const QPoint& point);
  // A smart item's row, double-clicked or its menu's "Edit": the item is re-edited in the
  // module that made it.
  void onTreeViewDoubleClicked(const QModelIndex& index);
  void onEditSmartItem();
  void onDeleteSmartItem();

 private:
  // The module settles pending tool changes first; false when the user stopped the action.
  bool toolChangesSettled() const;
  void stepBlendMode(int step);
  void editSmartItem(const QModelIndex& index);

  const KLLayersServices mServices;
  std::unique_ptr<Ui_KLLayersPane> mForm;
  __ZRDoc* mCopiedLayer = nullptr;  // retained
  HBXHost* mHost;
  KLLayersPlugin* mModule;
  KLPluginMgr* mPluginMgr = nullptr;  // borrowed; null: the one the services answer
  bool mChangingDocument = false;
  QList<QMetaObject::Connection> mConnections;  // made by activate, removed by deactivate
};
