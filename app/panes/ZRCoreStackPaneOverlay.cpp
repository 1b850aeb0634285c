/*
 * Connects the overlay form to a ZRCoreStackPaneOverlayEdits object, which carries out the edits
 * while this pane handles wiring, registration and lifetime. setUpOverlay has to run before
 * initialize() and before the forwarding methods, because they use mEdits and mForm without a
 * check. From then on, widget signals reach the slots here and go straight on to mEdits, and each
 * reload() ends by bringing the form in line with the bundle. The destructor undoes the wiring
 * before mEdits goes.
 */
#include "ZRCoreStackPaneOverlay.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneOverlayForm.h"
#include "ZRCoreStackPaneItemDesc.h"

#include <HBX/HBXAssetMgr.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelTransformButtons.h>

#include <ZRCore/ZRErrors.h>

#include <QLineEdit>

ZRCoreStackPaneOverlay::ZRCoreStackPaneOverlay(QWidget* parent) : ZRCoreStackPane(parent) {}

void ZRCoreStackPaneOverlay::setUpOverlay(ZRCorePaneOverlayForm& form, ZRCoreStackPaneOverlayEdits::Kind kind,
                                          const ZRCoreStackPaneOverlayEdits::Keys& keys, const char* controlMap,
                                          const char* changedSlot, const char* closedSlot) {
  mForm = &form;
  mControlMap = controlMap;
  mChangedSlot = changedSlot;
  mClosedSlot = closedSlot;
  // importClicked() holds this button down while the extras manager is open, and setChecked() has
  // no effect on a button that is not checkable.
  form.btnImport->setCheckable(true);
  form.hueSlider->initHueColors();
  form.hueColorSlider->initHueColors();
  form.transformButtons->setRotateCounterClockwiseVisible(false);

  ZRCoreStackPaneOverlayEdits::Controls controls;
  controls.categoryCombo = form.categoryComboBox;
  controls.itemCombo = form.itemComboBox;
  controls.importButton = form.btnImport;
  controls.dropper = form.colorDropper;
  controls.colorButton = form.colorButton;
  controls.hueSlider = form.hueColorSlider;
  controls.amountSlider = form.amountColorSlider;
  controls.colorizeWidget = form.colorizeWidget;
  controls.colorizeCheck = form.cbColorize;
  // Created before the connections below, since a signal arriving through them is passed to mEdits
  // at once.
  mEdits = std::make_unique<ZRCoreStackPaneOverlayEdits>(this, kind, keys, controls);

  // The connections are kept so that the destructor can cut them itself rather than leave it to
  // the QObject base, which runs after mEdits is gone.
  mConnections = {
      connect(form.btnImport, &QAbstractButton::clicked, this, &ZRCoreStackPaneOverlay::onImportButtonClicked),
      connect(form.colorDropper, &QAbstractButton::clicked, this, &ZRCoreStackPaneOverlay::onColorDropperClickedSlot),
      connect(form.colorButton, &MavrelColorPickerButton::colorChanging, this,
              &ZRCoreStackPaneOverlay::onColorPickerChanging),
      connect(form.colorButton, &MavrelColorPickerButton::colorChanged, this,
              &ZRCoreStackPaneOverlay::onColorPickerChanged),
      connect(form.colorButton, &MavrelColorPickerButton::colorPickerCanceled, this,
              &ZRCoreStackPaneOverlay::onColorPickerCanceled),
      connect(form.hueColorSlider, &MavrelHSliderEditWidgetBase::valueChanging, this,
              &ZRCoreStackPaneOverlay::onHueColorSliderChanging),
      connect(form.hueColorSlider, &MavrelHSliderEditWidgetBase::valueChanged, this,
              &ZRCoreStackPaneOverlay::onHueColorSliderChanged),
      connect(form.hueColorLabel, &MavrelLabel::doubleClicked, this,
              &ZRCoreStackPaneOverlay::onHueColorLabelDoubleClicked),
      connect(form.transformButtons, &MavrelTransformButtons::rotateClockwiseClicked, this,
              &ZRCoreStackPaneOverlay::onRotate90Clicked),
      connect(form.transformButtons, &MavrelTransformButtons::flipHorizontalClicked, this,
              &ZRCoreStackPaneOverlay::onFlipHorizontalClicked),
      connect(form.transformButtons, &MavrelTransformButtons::flipVerticalClicked, this,
              &ZRCoreStackPaneOverlay::onFlipVerticalClicked),
  };
}

ZRCoreStackPaneOverlay::~ZRCoreStackPaneOverlay() {
  // Unregisters only what initialize() registered; a pane that was never initialized, or had no
  // asset manager then, skips this.
  if (mRegistered && assetMgr()) {
    assetMgr()->unregisterAssetsChangedMsg(this, mChangedSlot);
    assetMgr()->unregisterAssetsDlgCloseddMsg(this, mClosedSlot);
  }
  // The form's widgets may outlive this body as children of the pane. Cut off here, a signal they
  // send during teardown cannot reach a slot that would use the emptied mEdits.
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  // Destroyed while the pane's base parts still exist, because the edits object keeps a pointer to
  // the pane and may still have dropper connections to undo.
  mEdits.reset();
}

int32_t ZRCoreStackPaneOverlay::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // mRegistered keeps a repeated initialize() from registering the same slots twice. Without an
  // asset manager the pane still works, but gets no messages about the extras.
  if (HBXAssetMgr* assets = assetMgr(); assets && !mRegistered) {
    assets->registerAssetsChangedMsg(this, mChangedSlot);
    assets->registerAssetsDlgClosedMsg(this, mClosedSlot);
    mRegistered = true;
  }
  // The category rows must be there before reload(), whose showBundle() looks the stored category
  // up among them; in an empty box it would find no row and select nothing.
  mEdits->fillCategories();
  result = initCtrls(bundle(), mControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

void ZRCoreStackPaneOverlay::bundleInserted() { mEdits->startOnFirstAsset(); }

int32_t ZRCoreStackPaneOverlay::reload() {
  // The result is kept rather than returned at once, so that a failure is still reported after the
  // controls have been updated.
  const int32_t result = ZRCoreStackPane::reload();
  // The pane's own controls follow the bundle whatever the base answered.
  mEdits->showBundle();
  return PC_LOGGED(result);
}

void ZRCoreStackPaneOverlay::itemDescChanged(ZRCoreStackPaneItemDesc* binding) {
  // Only the colorize check box matters here: its state decides whether the colour controls are
  // enabled.
  if (binding && binding->widget() == mForm->cbColorize) updateColorizeWidget();
}

void ZRCoreStackPaneOverlay::comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, QString value) {
  // comboHighlighted() answers true for the category and item boxes, even when it changes nothing,
  // so the base sees only the other combos.
  if (!mEdits->comboHighlighted(binding, value)) ZRCoreStackPane::comboBoxDidHighlight(binding, value);
}

void ZRCoreStackPaneOverlay::setTabFocusList(QList<QWidget*>& list) {
  // The colorize hue field follows the other hue field in the tab order: if that one is at index
  // 2, the new one goes to 3. When it is not in the list, indexOf() gives -1 and the new one goes
  // to the front.
  const int at = list.indexOf(mForm->hueSlider->lineEdit());
  list.insert(at < 0 ? 0 : at + 1, mForm->hueColorSlider->lineEdit());
  MavrelWidget::setTabFocusList(list);
}

ZRColor ZRCoreStackPaneOverlay::colorizeColor(ZRCoreStackBundle* bundle) { return mEdits->colorizeColor(bundle); }
void ZRCoreStackPaneOverlay::updateColorizeControls(const ZRColor& color) { mEdits->updateColorizeControls(color); }
void ZRCoreStackPaneOverlay::updateColorizeWidget() { mEdits->updateColorizeWidget(); }

void ZRCoreStackPaneOverlay::onImportButtonClicked() { mEdits->importClicked(); }
void ZRCoreStackPaneOverlay::onColorPickerChanging(const QColor& color) { mEdits->pickerChanging(color); }
void ZRCoreStackPaneOverlay::onColorPickerChanged(const QColor& color) { mEdits->pickerChanged(color); }
void ZRCoreStackPaneOverlay::onColorPickerCanceled() { mEdits->pickerCanceled(); }
void ZRCoreStackPaneOverlay::onColorDropperClickedSlot(bool checked) { mEdits->dropperClicked(checked); }
// Leads to the same sessionComplete() as the hub's signal; a second call for the same ended
// session finds no edit left to cancel.
void ZRCoreStackPaneOverlay::oneShotToolSessionComplete() { mEdits->sessionComplete(); }
void ZRCoreStackPaneOverlay::colorChanging(const ZRColor& color) { mEdits->colorChanging(color); }
void ZRCoreStackPaneOverlay::colorChanged(const ZRColor& color) { mEdits->colorChanged(color); }
void ZRCoreStackPaneOverlay::onHueColorSliderChanging(int hue) { mEdits->hueChanging(hue); }
void ZRCoreStackPaneOverlay::onHueColorSliderChanged(int hue) { mEdits->hueChanged(hue); }
void ZRCoreStackPaneOverlay::onHueColorLabelDoubleClicked() { mEdits->resetColor(); }
void ZRCoreStackPaneOverlay::onRotate90Clicked() { mEdits->rotateAndFlip(ZRCoreStackPaneOverlayEdits::kRotate); }
void ZRCoreStackPaneOverlay::onFlipHorizontalClicked() {
  mEdits->rotateAndFlip(ZRCoreStackPaneOverlayEdits::kFlipHorizontal);
}
void ZRCoreStackPaneOverlay::onFlipVerticalClicked() {
  mEdits->rotateAndFlip(ZRCoreStackPaneOverlayEdits::kFlipVertical);
}
