// The Layers pane's colour fill layers: a new one at the selected row, or the selected one
// edited, through the fill dialog; accepted, the change is one undo step, cancelled, the
// document is as it was before.
#include "KLLayersPane.h"

#include "KLAppWindow.h"
#include "KLDoc.h"
#include "KLLayer.h"
#include "KLLayersPaneUi.h"
#include "KLNewFillLayerDialog.h"
#include "KLSettings.h"

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRWidgets/MavrelBlendModeComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>

namespace {

KLLayersPane::FillDialogRunner& fillDialogRunner() {
  static KLLayersPane::FillDialogRunner runner;
  return runner;
}

}  // namespace

void KLLayersPane::setFillDialogRunner(const FillDialogRunner& runner) { fillDialogRunner() = runner; }

namespace {

// The blend and opacity controls stay still while the dialog changes the layer.
int runFillDialog(Ui_KLLayersPane* ui, KLNewFillLayerDialog& dialog) {
  ui->mBlendingModePopupMenu->setEnabled(false);
  ui->mOpacityWidget->setEnabled(false);
  const int result = fillDialogRunner() ? fillDialogRunner()(dialog) : dialog.exec();
  ui->mBlendingModePopupMenu->setEnabled(true);
  ui->mOpacityWidget->setEnabled(true);
  return result;
}

}  // namespace

void KLLayersPane::onNewColorFillLayer() {
  KLDoc* doc = GetLayersDoc();
  const int row = indexOfTopSelectedLayer();
  if (doc == nullptr || row < 0) return;
  doc->setDrawingEnabled(false);
  const int32_t created = doc->createFillLayer(row);
  doc->setDrawingEnabled(true);
  if (created == 0) {
    KLSettings* settings = &mServices.settings();
    KLNewFillLayerDialog dialog(mServices, doc, row, settings->fillLayerBlendMode(), settings->fillLayerOpacity(),
                                mServices.dialogParent());
    if (runFillDialog(mForm.get(), dialog) == QDialog::Accepted) {
      doc->editCommands().fillLayer(row);
    } else if (KLLayer* layer = doc->GetLayer(row)) {
      // Never made, as far as the history goes.
      doc->DoDeleteLayer(layer, row, 1);
    }
  }
  UpdateControlsIfNecessary();
}

void KLLayersPane::onEditColorFillLayer() {
  KLDoc* doc = GetLayersDoc();
  const int row = indexOfTopSelectedLayer();
  KLLayer* layer = doc != nullptr && row >= 0 ? doc->GetLayer(row) : nullptr;
  if (layer == nullptr) return;
  __ZRImage* before = nullptr;
  if (__ZRImage* image = ZRLayerGetImage(layer->GetLayerRef())) ZRImageCreateCopy(image, &before);
  const ZRBlendMode mode = layer->GetBlendMode();
  const int opacity = doc->GetLayerOpacity(row);
  const int32_t id = layer->GetLayerID();
  ZROrientation orientation = doc->getLayerOrientation(id);
  KLNewFillLayerDialog dialog(mServices, doc, row, mode, opacity, mServices.dialogParent());
  if (runFillDialog(mForm.get(), dialog) == QDialog::Accepted) {
    // The command keeps the values from before the dialog for its undo.
    doc->editCommands().editFillLayer(row, before, mode, opacity);
  } else {
    if (before != nullptr) layer->UpdateImageInPlace(before);
    layer->SetBlendMode(mode, false);
    layer->SetOpacity(opacity, 1, false);
    doc->setLayerOrientation(id, orientation);
    if (before != nullptr) doc->layerImagePixelsChanged(id, ZRImageGetBounds(before), 1);
    doc->LayerChanged(row);
  }
  if (before != nullptr) ZRImageRelease(before);
  UpdateControlsIfNecessary();
}
