/*
 * Lets the user choose a print size by preset or by typed width, height and resolution, and sends
 * each choice to the controller as a message. The chosen preset is remembered as a category and
 * index, and typed sizes are also written into the store's internal custom preset, which
 * getCurrentCropPreset() can hand out. In the other direction onToolBarCropChanged() copies the
 * crop tool's size into the fields without sending anything. Init() supplies the crop tool,
 * controller and dialog, and without a controller messages are dropped.
 */
#include "KRPaneDocumentSize.h"

#include "DialogMessage.h"
#include "KREmitter.h"
#include "KRPaneSupport.h"
#include "KRPlugin.h"
#include "PublishSubscribe.h"
#include "ScaleDialog.h"
#include "ScaleDialogController.h"

#include <HBX/HBXCropPresetMenu.h>
#include <HBX/HBXCropPresets.h>
#include <HBX/HBXCropToolCtrlr.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelMenu.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>

#include <array>
#include <cmath>
#include <cstdint>

namespace {

// The position in this table is the position in the width and height menus. The table, kModelUnits
// and the list of lengths in retranslateUi() have to keep the same order: entry 1 is 200 here,
// DU_INCHES there and "inches" on screen.
constexpr std::array<HBXCropDimensionUnits, 5> kDimensionUnits{100, 200, 300, 350, 400};
constexpr std::array<int, 2> kResolutionUnits{1, 2};
// The model's length unit of each menu entry.
constexpr std::array<DimUnits, 5> kModelUnits{DU_PIXELS, DU_INCHES, DU_CM, DU_MM, DU_PERCENT};

const QString kFreeform = QStringLiteral(kHBXCropFreeFormCategoryStr);
const QString kNone = QStringLiteral(kHBXCropNoneCategoryStr);
const QString kRatio = QStringLiteral(kHBXCropRatioCategoryStr);
const QString kInternal = QStringLiteral(kHBXCropInternalCustomSizesStr);

// The number in a field's text; none for text that is not a finite number.
bool FieldNumber(const MavrelDoubleLineEdit* edit, double& value) {
  bool ok = false;
  value = edit->text().toDouble(&ok);
  return ok && std::isfinite(value);
}

}  // namespace

KRPaneDocumentSize::KRPaneDocumentSize(KRPlugin* plugin, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mPlugin(plugin) {
  auto* form = new QFormLayout(this);
  mPresetLabel = KRPaneSupport::makeLabel("label1", this);
  mPresetButton = new MavrelPopupMenuButton(this);
  mPresetButton->setObjectName(QStringLiteral("presetComboBox"));
  mPresetButton->setMinimumWidth(160);
  form->addRow(mPresetLabel, mPresetButton);
  const auto edit = [this](const char* name) {
    auto* e = new MavrelDoubleLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setMinimumWidth(80);
    return e;
  };
  const auto units = [this](const char* name) {
    auto* c = new MavrelComboBox(this);
    c->setObjectName(QString::fromLatin1(name));
    c->setMinimumSize(76, 22);
    return c;
  };
  mWidthLabel = KRPaneSupport::makeLabel("label2", this);
  mWidth = edit("widthEdit");
  mWidthUnits = units("widthComboBox");
  auto* widthRow = new QHBoxLayout();
  widthRow->addWidget(mWidth);
  widthRow->addWidget(mWidthUnits);
  form->addRow(mWidthLabel, widthRow);
  mHeightLabel = KRPaneSupport::makeLabel("label3", this);
  mHeight = edit("heightEdit");
  mHeightUnits = units("heightComboBox");
  auto* heightRow = new QHBoxLayout();
  heightRow->addWidget(mHeight);
  heightRow->addWidget(mHeightUnits);
  form->addRow(mHeightLabel, heightRow);
  mResolutionLabel = KRPaneSupport::makeLabel("label4", this);
  mResolution = edit("resolutionEdit");
  mResolutionButton = new MavrelPopupMenuButton(this);
  mResolutionButton->setObjectName(QStringLiteral("resolutionMenuButton"));
  mResolutionButton->setFixedWidth(17);
  mResolutionUnits = units("resolutionComboBox");
  auto* resolutionRow = new QHBoxLayout();
  resolutionRow->addWidget(mResolution);
  resolutionRow->addWidget(mResolutionButton);
  resolutionRow->addWidget(mResolutionUnits);
  form->addRow(mResolutionLabel, resolutionRow);
  mReset = new MavrelButton(this);
  mReset->setObjectName(QStringLiteral("resetButton"));
  auto* resetRow = new QHBoxLayout();
  resetRow->addStretch(1);
  resetRow->addWidget(mReset);
  form->addRow(resetRow);
  mResolutionMenu = new QMenu(mResolutionButton);
  mPresetMenu = new MavrelMenu(mPresetButton);
  mPresetButton->setMenu(mPresetMenu);
  // Clears and refills the resolution menu as well as the unit boxes, so it cannot run before
  // mResolutionMenu exists. It also comes before the connections, so the first fill reaches no
  // slot.
  retranslateUi();

  setTabFocusChildrenOnly(true);
  MavrelFont::setFont(MavrelFont::kFont, this);
  mResolutionButton->setMenu(mResolutionMenu);
  const QString border = ZRWidgetsGetStyleSheet(QStringLiteral(":/ZRWidgets/StyleSheets/MavrelLineEditBorder.stylesheet"));
  for (MavrelDoubleLineEdit* e : {mWidth, mHeight, mResolution}) e->setStyleSheet(border);
  mWidth->setRange(0, 500000);
  mHeight->setRange(0, 500000);
  mResolution->setRange(0, 50000);
  mReset->setButtonStyle(MavrelButton::kTextOnlyStyle);
  mWidth->setToolTip(tr("Set the width of the photo"));
  mWidthUnits->setToolTip(tr("Select inches, cm, or pixels"));
  mHeight->setToolTip(tr("Set the height of the photo"));
  mHeightUnits->setToolTip(tr("Select inches, cm, or pixels"));
  mResolution->setToolTip(tr("Set the resolution of the photo, this is important for printing"));
  mResolutionButton->setToolTip(tr("Set the resolution of the photo, this is important for printing"));
  mResolutionUnits->setToolTip(tr("Select ppi or pcm"));
  mReset->setToolTip(tr("Resets the pixel dimensions to the original photo"));
  mPresetButton->setToolTip(tr("Select a preset to crop and resize at the same time"));

  connect(mPresetButton, &MavrelPopupMenuButton::actionChosen, this, &KRPaneDocumentSize::onPresetComboBoxTriggered);
  connect(KREmitter::sharedInstance(), &KREmitter::customPresetsChanged, this,
          &KRPaneDocumentSize::customPresetsChangedSlot);
  connect(mReset, &MavrelButton::clicked, this, &KRPaneDocumentSize::onResetButtonClicked);
  connect(mWidth, &MavrelDoubleLineEditBase::valueChanged, this, &KRPaneDocumentSize::onWidthEditValueChanged);
  connect(mWidth, &MavrelDoubleLineEditBase::valueChanging, this, &KRPaneDocumentSize::onWidthEditValueChanging);
  connect(mHeight, &MavrelDoubleLineEditBase::valueChanged, this, &KRPaneDocumentSize::onHeightEditValueChanged);
  connect(mHeight, &MavrelDoubleLineEditBase::valueChanging, this, &KRPaneDocumentSize::onHeightEditValueChanging);
  connect(mResolution, &MavrelDoubleLineEditBase::valueChanged, this, &KRPaneDocumentSize::onResolutionEditValueChanged);
  connect(mResolution, &MavrelDoubleLineEditBase::valueChanging, this,
          &KRPaneDocumentSize::onResolutionEditValueChanging);
  // Unlike activated, currentIndexChanged also fires when code changes the index. Anything that
  // sets these three boxes without meaning a user's choice has to block their signals, as
  // onToolBarCropChanged() does.
  connect(mWidthUnits, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRPaneDocumentSize::onWidthComboBoxCurrentIndexChanged);
  connect(mHeightUnits, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRPaneDocumentSize::onHeightComboBoxCurrentIndexChanged);
  connect(mResolutionUnits, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRPaneDocumentSize::onResolutionComboBoxCurrentIndexChanged);
  connect(mResolutionButton, &MavrelPopupMenuButton::actionChosen, this,
          &KRPaneDocumentSize::onResolutionMenuButtonTriggered);
}

void KRPaneDocumentSize::retranslateUi() {
  setWindowTitle(tr("Document Size"));
  mPresetLabel->setText(tr("Preset"));
  mWidthLabel->setText(tr("Width"));
  mHeightLabel->setText(tr("Height"));
  mResolutionLabel->setText(tr("Resolution"));
  mReset->setText(tr("Reset"));
  // A refill must not reach the model as a choice of the first entry (-1, then 0).
  const QStringList lengths{tr("pixels"), tr("inches"), tr("cm"), tr("mm"), tr("percent")};
  KRPaneSupport::refill(mWidthUnits, lengths);
  KRPaneSupport::refill(mHeightUnits, lengths);
  KRPaneSupport::refill(mResolutionUnits, {tr("pixels/inch"), tr("pixels/cm")});
  mResolutionMenu->clear();
  const QString entries[] = {tr("72ppi Computer Monitor"),        tr("100ppi Billboard"),
                             tr("240ppi Epson Large Format"),     tr("250ppi Dye Sublimation"),
                             tr("300ppi General Photo Printing"), tr("300ppi Canon/HP Printing"),
                             tr("360ppi Epson Small Format")};
  // The data is the entry's position, not its resolution: "240ppi Epson Large Format" carries 2,
  // and that is what the controller receives. Reordering the entries changes the meaning of the
  // message, and the loop's 7 has to match their number.
  for (int i = 0; i < 7; ++i) mResolutionMenu->addAction(entries[i])->setData(i);
}

// Called with the collaborators before the pane can do its work. The crop tool and the store have
// to be set before customPresetsChangedSlot() runs, because the preset menu is left empty if
// either is null.
void KRPaneDocumentSize::Init(ScaleDialog* dialog, PublishSubscribe* controller, HBXCropToolCtrlr* cropTool) {
  mCropTool = cropTool;
  // A store given earlier through setCropPresetStore() is kept; the shared one is only the
  // fallback.
  if (mStore == nullptr) setCropPresetStore(HBXCropPresets::getInstance());
  mController = controller;
  mDialog = dialog;
  if (dialog) dialog->setDocumentSizeFields(mWidth, mHeight, mResolution, mWidthUnits, mHeightUnits, mResolutionUnits);
  customPresetsChangedSlot();
  updatePreset(kNone);
}

// Moves the UpdatePresets connection from the old store to the new one, so changes in the old
// store no longer refill the menu. Null is accepted and leaves the pane without a store. The menu
// is not refilled here; Init() does that after its own call.
void KRPaneDocumentSize::setCropPresetStore(HBXCropPresets* store) {
  if (mStore) disconnect(mStore, &HBXCropPresets::UpdatePresets, this, &KRPaneDocumentSize::customPresetsChangedSlot);
  mStore = store;
  if (mStore) connect(mStore, &HBXCropPresets::UpdatePresets, this, &KRPaneDocumentSize::customPresetsChangedSlot);
}

// Position 3 gives 350. A position outside the table, such as the -1 of a box with no selection,
// gives 100, the first entry.
HBXCropDimensionUnits KRPaneDocumentSize::indexToDimensionUnits(int index) {
  return index >= 0 && index < static_cast<int>(kDimensionUnits.size()) ? kDimensionUnits[static_cast<size_t>(index)]
                                                                         : 100;
}

// The reverse lookup: 350 gives 3. Units missing from the table give 0, so the result can always
// be used as an index into the unit tables.
int KRPaneDocumentSize::dimensionUnitsToIndex(int units) {
  for (size_t i = 0; i < kDimensionUnits.size(); ++i)
    if (kDimensionUnits[i] == units) return static_cast<int>(i);
  return 0;
}

// Position 1 gives 2; anything out of range gives 1, the first entry.
int KRPaneDocumentSize::indexToResolutionUnits(int index) {
  return index >= 0 && index < static_cast<int>(kResolutionUnits.size()) ? kResolutionUnits[static_cast<size_t>(index)]
                                                                          : 1;
}

// The reverse: 2 gives 1, and unknown units give 0.
int KRPaneDocumentSize::resolutionUnitsToIndex(int units) {
  for (size_t i = 0; i < kResolutionUnits.size(); ++i)
    if (kResolutionUnits[i] == units) return static_cast<int>(i);
  return 0;
}

int KRPaneDocumentSize::modelUnitsToIndex(DimUnits units) {
  for (size_t i = 0; i < kModelUnits.size(); ++i)
    if (kModelUnits[i] == units) return static_cast<int>(i);
  return 0;
}

// The width's box speaks for both fields, since a preset holds one unit for its two sizes.
int KRPaneDocumentSize::getCurrentCropDimensionUnit() const { return indexToDimensionUnits(mWidthUnits->currentIndex()); }
int KRPaneDocumentSize::getCurrentCropResolutionUnit() const {
  return indexToResolutionUnits(mResolutionUnits->currentIndex());
}

// Makes the size in the fields the current preset, stored as a size and not as a ratio. It runs
// after typed sizes and most resolution changes. mTypedSize then tells getCurrentCropPreset() not
// to prefer the internal preset over the remembered key.
void KRPaneDocumentSize::updateInternalCropPresetWithCurrentSetting() {
  QString category;
  int index = 0;
  HBXCropToolData* internal = mStore ? mStore->GetInternalCustomPreset(category, index) : nullptr;
  if (internal) {
    double width = 0, height = 0;
    internal->setPresetName(kInternal);
    internal->setCropMode(kHBXCropModeSize);
    // Reads the text as it stands, possibly in the middle of typing; a field without a number is
    // stored as 0.
    internal->setHorizontalValue(FieldNumber(mWidth, width) ? static_cast<float>(width) : 0.0f);
    internal->setVerticalValue(FieldNumber(mHeight, height) ? static_cast<float>(height) : 0.0f);
    internal->setDimensionUnits(getCurrentCropDimensionUnit());
    updatePreset(kInternal);
  }
  setCurrentKey(category, index);
  mTypedSize = true;
}

// Fills the same internal preset from the caller's numbers instead of the fields. unitIndex is a
// menu position, so 1 is stored as 200. The button's text and mTypedSize are left alone.
void KRPaneDocumentSize::onUpdateInternalCropPreset(const QString& name, double width, double height, int unitIndex) {
  QString category;
  int index = 0;
  HBXCropToolData* internal = mStore ? mStore->GetInternalCustomPreset(category, index) : nullptr;
  if (internal) {
    internal->setPresetName(name);
    internal->setCropMode(kHBXCropModeSize);
    internal->setHorizontalValue(static_cast<float>(width));
    internal->setVerticalValue(static_cast<float>(height));
    internal->setDimensionUnits(indexToDimensionUnits(unitIndex));
  }
  setCurrentKey(category, index);
}

void KRPaneDocumentSize::setCurrentKey(const QString& category, int index) {
  mCategory = category;
  mIndex = index;
}

// ---- The crop preset menu ----------------------------------------------------------------------

void KRPaneDocumentSize::customPresetsChangedSlot() {
  if (mStore == nullptr || mCropTool == nullptr) {
    HBXCropPresetMenu::fill(mPresetMenu, {}, {});
    return;
  }
  HBXCropPresetMenu::fill(mPresetMenu, mStore->GetCategoryMap(),
                          [](const QString& text) { return tr(text.toUtf8().constData()); });
}

// Changes the button's text only; the remembered category and index are set separately by
// setCurrentKey().
void KRPaneDocumentSize::updatePreset(const QString& key) {
  mPresetButton->setText(tr(HBXCropPresets::GetPresetName(key).toUtf8().constData()));
}

// The entry for managing sizes sits in the same menu as the presets, so it is told apart by its
// key and opens the editor without becoming the current preset. Other entries go to the crop tool.
void KRPaneDocumentSize::onPresetComboBoxTriggered(QAction* action) {
  QString category;
  int index = 0;
  if (mCropTool == nullptr || mStore == nullptr || !HBXCropPresetMenu::keyOfAction(action, category, index)) return;
  if (!mStore->IsManageSizePreset(category, index)) {
    setCropPreset(category, index, true, false);
    return;
  }
  manageCustomSizes();
}

// The editor starts from the size in the fields, with the width's unit. When it returns true the
// news goes through the emitter, which brings it back to customPresetsChangedSlot() here and to
// other listeners.
void KRPaneDocumentSize::manageCustomSizes() {
  if (mStore == nullptr) return;
  const QString unit = HBXCropPresets::GetDimensionUnitName(getCurrentCropDimensionUnit());
  if (HBXCropPresetMenu::editCustomSizes(this, *mStore, mWidth->value(), mHeight->value(), unit))
    KREmitter::sharedInstance()->emitCustomPresetsChanged();
}

// Remembers the key and passes the preset on. An unknown key returns before anything changes, so
// the previous choice stays. With both flags false only the key and the button's text change and
// no message is sent.
void KRPaneDocumentSize::setCropPreset(const QString& category, int index, bool toCropTool, bool toResize) {
  HBXCropToolData* preset = mStore ? mStore->GetPresetData(category, index) : nullptr;
  if (preset == nullptr) return;
  setCurrentKey(category, index);
  if (toResize && (category == kFreeform || category == kRatio)) {
    // Such a preset gives no size: the resize takes the internal size instead, filled from
    // the chosen preset unless it holds a size already.
    QString internalCategory;
    int internalIndex = 0;
    HBXCropToolData* internal = mStore->GetInternalCustomPreset(internalCategory, internalIndex);
    if (internal) {
      // Both sides have to be above 0. An internal size of 8 by 10 is kept and merely becomes the
      // current key; one of 8 by 0 is overwritten from the chosen preset.
      const bool holdsSize = internal->cropMode() == kHBXCropModeSize && internal->horizontalValue() > 0 &&
                             internal->verticalValue() > 0;
      setCurrentKey(internalCategory, internalIndex);
      if (holdsSize) return;
      internal->setPresetName(kInternal);
      internal->setCropMode(preset->cropMode());
      internal->setHorizontalValue(preset->horizontalValue());
      internal->setVerticalValue(preset->verticalValue());
      internal->setDimensionUnits(preset->dimensionUnits());
      // Calls the overload that takes a preset pointer, so the key set above stays on the internal
      // preset.
      setCropPreset(internal, toCropTool, true);
      return;
    }
  }
  setCropPreset(preset, toCropTool, toResize);
}

// The real number tells the controller the target: 1.0 for the crop tool, 0.0 for the resize. If
// both flags are set the crop tool wins and one message goes out. The preset has to stay alive
// throughout the call, since only its address is sent.
void KRPaneDocumentSize::setCropPreset(HBXCropToolData* preset, bool toCropTool, bool toResize) {
  if (preset == nullptr) return;
  // The controller reads the preset at this address while the message is handled.
  const long address = static_cast<long>(reinterpret_cast<intptr_t>(preset));
  if (toCropTool)
    send(DM_DOCUMENT_SIZE_POPUP_CHANGED, address, 1.0);
  else if (toResize)
    send(DM_DOCUMENT_SIZE_POPUP_CHANGED, address, 0.0);
  updatePreset(preset->presetName());
}

void KRPaneDocumentSize::setCropPresetToResize(const QString& category, int index, HBXCropDimensionUnits units,
                                               bool withResolution) {
  // The resolution goes out before the preset, and its unit before its number. The length unit
  // follows the preset and is left out when the caller passes kHBXCropDimensionUnitsNone.
  if (withResolution) {
    send(DM_DOC_RES_UNITS_POPUP_CHANGED, mResolutionUnits->currentIndex());
    // A resolution field that holds no number sends nothing rather than a resolution of 0.
    double resolution = 0;
    if (FieldNumber(mResolution, resolution)) send(DM_RES_TEXT_CHANGED, 0, resolution);
  }
  setCropPreset(category, index, false, true);
  if (units != kHBXCropDimensionUnitsNone)
    send(DM_DOC_UNITS_POPUP_CHANGED, static_cast<long>(ScaleDialogController::covertCropDimensionUnitToDimUnit(units)));
}

// Gives the preset that stands for the current size, or null. The key in category and index is
// filled in even when null is returned, so a caller can still look a named preset up. If no size
// was typed and the caller prefers it, a named internal preset is returned as it is, without
// taking over the fields.
HBXCropToolData* KRPaneDocumentSize::getCurrentCropPreset(QString& category, int& index, bool preferInternal) {
  if (preferInternal && !mTypedSize && mStore) {
    QString internalCategory;
    int internalIndex = 0;
    HBXCropToolData* internal = mStore->GetInternalCustomPreset(internalCategory, internalIndex);
    if (internal && !internal->presetName().isEmpty()) {
      category = internalCategory;
      index = internalIndex;
      return internal;
    }
  }
  category = mCategory;
  index = mIndex;
  // Only the first None or Freeform entry leaves the size to the fields. For any other key the
  // result is null, with the key already in the outputs.
  if (mIndex != 0 || (mCategory != kNone && mCategory != kFreeform)) return nullptr;
  // Also replaces category and index with the internal preset's key, so the outputs match the
  // preset returned.
  HBXCropToolData* internal = mStore ? mStore->GetInternalCustomPreset(category, index) : nullptr;
  if (internal == nullptr) return nullptr;
  if (internal->presetName().isEmpty()) internal->setPresetName(kInternal);
  internal->setCropMode(kHBXCropModeSize);
  // Unlike the typing path, this takes the fields' value() rather than their text.
  internal->setHorizontalValue(static_cast<float>(mWidth->value()));
  internal->setVerticalValue(static_cast<float>(mHeight->value()));
  internal->setDimensionUnits(getCurrentCropDimensionUnit());
  return internal;
}

// ---- Following the crop tool's bar --------------------------------------------------------------

void KRPaneDocumentSize::onToolBarCropChanged() {
  if (mCropTool == nullptr || mPlugin == nullptr || mPlugin->currentTool() != KRPlugin::kToolCrop) return;
  const int resolution = mCropTool->GetResolution();
  const int resolutionIndex = resolutionUnitsToIndex(mCropTool->GetResolutionUnits());
  const float width = mCropTool->GetWidth();
  const float height = mCropTool->GetHeight();
  const int unitIndex = dimensionUnitsToIndex(mCropTool->GetDimensionUnits());
  QString category;
  int index = 0;
  mCropTool->GetPreset(category, index);
  if (mStore && mStore->GetPresetData(category, index)) {
    // Ratio presets are shown as the first Freeform entry.
    if (category == kRatio || category == kFreeform) {
      category = kFreeform;
      index = 0;
    }
    // Both flags are false, so following the crop bar does not send the preset back to the
    // controller.
    setCropPreset(category, index, false, false);
  }
  // One conversion from the crop's pixels into each field's unit.
  const ScaleDialogController* controller = mPlugin->controller();
  const ScaleDialogModel* model = mPlugin->Model();
  // unitIndex comes from dimensionUnitsToIndex(), which stays within 0 to 4, so this access needs
  // no check of its own.
  const DimUnits unit = kModelUnits[static_cast<size_t>(unitIndex)];
  const double shownResolution =
      ScaleDialogController::ConvertResolutionToResUnit(static_cast<float>(resolution), static_cast<ResUnits>(resolutionIndex));
  // Without a controller there is nothing to convert with, and the pixel values are shown as they
  // are. The last argument tells width from height.
  const double shownWidth = controller ? controller->ConvertValueFromPixels(width, unit, static_cast<float>(resolution), true) : width;
  const double shownHeight =
      controller ? controller->ConvertValueFromPixels(height, unit, static_cast<float>(resolution), false) : height;
  mResolution->setValueAndBlockSignals(shownResolution);
  mWidth->setValueAndBlockSignals(shownWidth);
  mHeight->setValueAndBlockSignals(shownHeight);
  for (MavrelComboBox* box : {mResolutionUnits, mWidthUnits, mHeightUnits}) {
    // Without the blocker each change of index would send a unit message to the controller, as if
    // the user had picked it. It lasts for one pass of the loop.
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(box == mResolutionUnits ? resolutionIndex : unitIndex);
  }
  if (ScaleDialog* dialog = mDialog.data()) {
    const DimUnits pixelUnit = model ? model->m_pixelUnits : DU_PIXELS;
    // The dialog's pixel fields have a unit of their own, taken from the model. Values already in
    // pixels, or with no controller to convert them, pass unchanged.
    const auto pixels = [&](float value, bool horizontal) {
      return pixelUnit == DU_PIXELS || controller == nullptr
                 ? static_cast<double>(value)
                 : controller->ConvertValueFromPixels(value, pixelUnit, static_cast<float>(resolution), horizontal);
    };
    if (MavrelDoubleLineEdit* edit = dialog->pixelWidthEdit()) edit->setValueAndBlockSignals(pixels(width, true));
    if (MavrelDoubleLineEdit* edit = dialog->pixelHeightEdit()) edit->setValueAndBlockSignals(pixels(height, false));
  }
}

void KRPaneDocumentSize::readSettings() { KRPaneSupport::touchGroup(mPlugin, "DocumentSize"); }
void KRPaneDocumentSize::writeSettings() { KRPaneSupport::touchGroup(mPlugin, "DocumentSize"); }

void KRPaneDocumentSize::changeEvent(QEvent* event) {
  MavrelPaneControlsWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslateUi();
}

// The one way out to the controller from this pane; without a controller the message is dropped.
void KRPaneDocumentSize::send(int message, long value, double real) {
  if (mController) mController->SendMessage(message, value, real);
}

// The shared path for width and height. The crop's hold on the size is switched off before the
// message goes out, and the internal preset is updated last, from the text in the fields.
void KRPaneDocumentSize::typed(int message, long value, double real) {
  // A size typed here is not replaced by the crop's.
  if (mDialog) mDialog->cropTOB(false);
  send(message, value, real);
  updateInternalCropPresetWithCurrentSetting();
}

void KRPaneDocumentSize::onWidthEditValueChanged(double value) {
  // A finished value carries its unit as a table number, for example 200 for inches. The messages
  // sent while typing carry 0 in that place, so the receiver cannot take a unit from them.
  typed(DM_WIDTH_TEXT_CHANGED, indexToDimensionUnits(mWidthUnits->currentIndex()), value);
}
void KRPaneDocumentSize::onWidthEditValueChanging(double value) { typed(DM_WIDTH_TEXT_CHANGING, 0, value); }
void KRPaneDocumentSize::onHeightEditValueChanged(double value) {
  typed(DM_HEIGHT_TEXT_CHANGED, indexToDimensionUnits(mHeightUnits->currentIndex()), value);
}
void KRPaneDocumentSize::onHeightEditValueChanging(double value) { typed(DM_HEIGHT_TEXT_CHANGING, 0, value); }
// Resolution changes use send() and not typed(), so they leave the dialog's crop setting alone.
void KRPaneDocumentSize::onResolutionEditValueChanged(double value) { send(DM_RES_TEXT_CHANGED, 0, value); }
void KRPaneDocumentSize::onResolutionEditValueChanging(double value) {
  send(DM_RES_TEXT_CHANGING, 0, value);
  updateInternalCropPresetWithCurrentSetting();
}
// Width and height units share one message, and it carries the menu position: inches is 1 here,
// not the 200 sent with a finished width.
void KRPaneDocumentSize::onWidthComboBoxCurrentIndexChanged(int index) { send(DM_DOC_UNITS_POPUP_CHANGED, index); }
void KRPaneDocumentSize::onHeightComboBoxCurrentIndexChanged(int index) { send(DM_DOC_UNITS_POPUP_CHANGED, index); }
void KRPaneDocumentSize::onResolutionComboBoxCurrentIndexChanged(int index) {
  send(DM_DOC_RES_UNITS_POPUP_CHANGED, index);
}

void KRPaneDocumentSize::onResolutionMenuButtonTriggered(QAction* action) {
  if (action == nullptr) return;
  // Sends the entry's position, as stored by retranslateUi().
  send(DM_DOC_RES_PRESETS_POPUP_CHANGED, action->data().toInt());
  updateInternalCropPresetWithCurrentSetting();
}

void KRPaneDocumentSize::onResetButtonClicked() {
  // Returns the remembered preset to the first Freeform entry without a message of its own, so the
  // controller hears only the reset. If the store has no such entry, the key and the button's text
  // stay.
  setCropPreset(kFreeform, 0, false, false);
  send(DM_RESET_BUTTON_PRESSED, 0, 1.0);
}
