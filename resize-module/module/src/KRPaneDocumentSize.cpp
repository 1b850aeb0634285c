#include "KRPaneDocumentSize.h"

#include "DialogMessage.h"
#include "KRPaneSupport.h"
#include "PublishSubscribe.h"
#include "ScaleDialog.h"

#include <HBX/HBXCropPresets.h>

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelPopupMenuButton.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAction>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QMenu>

#include <array>

namespace {

constexpr std::array<HBXCropDimensionUnits, 5> kDimensionUnits{100, 200, 300, 350, 400};
constexpr std::array<int, 2> kResolutionUnits{1, 2};

}  // namespace

KRPaneDocumentSize::KRPaneDocumentSize(KRPlugin* plugin, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mPlugin(plugin) {
  auto* form = new QFormLayout(this);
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

  connect(mReset, &MavrelButton::clicked, this, &KRPaneDocumentSize::onResetButtonClicked);
  connect(mWidth, &MavrelDoubleLineEditBase::valueChanged, this, &KRPaneDocumentSize::onWidthEditValueChanged);
  connect(mWidth, &MavrelDoubleLineEditBase::valueChanging, this, &KRPaneDocumentSize::onWidthEditValueChanging);
  connect(mHeight, &MavrelDoubleLineEditBase::valueChanged, this, &KRPaneDocumentSize::onHeightEditValueChanged);
  connect(mHeight, &MavrelDoubleLineEditBase::valueChanging, this, &KRPaneDocumentSize::onHeightEditValueChanging);
  connect(mResolution, &MavrelDoubleLineEditBase::valueChanged, this, &KRPaneDocumentSize::onResolutionEditValueChanged);
  connect(mResolution, &MavrelDoubleLineEditBase::valueChanging, this,
          &KRPaneDocumentSize::onResolutionEditValueChanging);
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
  for (int i = 0; i < 7; ++i) mResolutionMenu->addAction(entries[i])->setData(i);
}

void KRPaneDocumentSize::Init(ScaleDialog* dialog, PublishSubscribe* controller, HBXCropToolCtrlr* cropTool) {
  mCropTool = cropTool;
  mController = controller;
  mDialog = dialog;
  if (dialog) dialog->setDocumentSizeFields(mWidth, mHeight, mResolution, mWidthUnits, mHeightUnits, mResolutionUnits);
}

HBXCropDimensionUnits KRPaneDocumentSize::indexToDimensionUnits(int index) {
  return index >= 0 && index < static_cast<int>(kDimensionUnits.size()) ? kDimensionUnits[static_cast<size_t>(index)]
                                                                         : 100;
}

int KRPaneDocumentSize::dimensionUnitsToIndex(int units) {
  for (size_t i = 0; i < kDimensionUnits.size(); ++i)
    if (kDimensionUnits[i] == units) return static_cast<int>(i);
  return 0;
}

int KRPaneDocumentSize::indexToResolutionUnits(int index) {
  return index >= 0 && index < static_cast<int>(kResolutionUnits.size()) ? kResolutionUnits[static_cast<size_t>(index)]
                                                                          : 1;
}

int KRPaneDocumentSize::resolutionUnitsToIndex(int units) {
  for (size_t i = 0; i < kResolutionUnits.size(); ++i)
    if (kResolutionUnits[i] == units) return static_cast<int>(i);
  return 0;
}

int KRPaneDocumentSize::getCurrentCropDimensionUnit() const { return indexToDimensionUnits(mWidthUnits->currentIndex()); }
int KRPaneDocumentSize::getCurrentCropResolutionUnit() const {
  return indexToResolutionUnits(mResolutionUnits->currentIndex());
}

void KRPaneDocumentSize::updateInternalCropPresetWithCurrentSetting() {
  QString category;
  int index = 0;
  HBXCropToolData* internal = HBXCropPresets::getInstance()->GetInternalCustomPreset(category, index);
  if (internal == nullptr) return;
  bool widthRead = false, heightRead = false;
  const double width = mWidth->text().toDouble(&widthRead);
  const double height = mHeight->text().toDouble(&heightRead);
  internal->setPresetName(QStringLiteral("Custom"));
  internal->setCropMode(2);
  internal->setHorizontalValue(widthRead ? static_cast<float>(width) : 0.0f);
  internal->setVerticalValue(heightRead ? static_cast<float>(height) : 0.0f);
  internal->setDimensionUnits(getCurrentCropDimensionUnit());
  mTypedSize = true;
}

void KRPaneDocumentSize::readSettings() { KRPaneSupport::touchGroup(mPlugin, "DocumentSize"); }
void KRPaneDocumentSize::writeSettings() { KRPaneSupport::touchGroup(mPlugin, "DocumentSize"); }

void KRPaneDocumentSize::changeEvent(QEvent* event) {
  MavrelPaneControlsWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslateUi();
}

void KRPaneDocumentSize::send(int message, long value, double real) {
  if (mController) mController->SendMessage(message, value, real);
}

void KRPaneDocumentSize::typed(int message, long value, double real) {
  // A size typed here is not replaced by the crop's.
  if (mDialog) mDialog->cropTOB(false);
  send(message, value, real);
  updateInternalCropPresetWithCurrentSetting();
}

void KRPaneDocumentSize::onWidthEditValueChanged(double value) {
  typed(DM_WIDTH_TEXT_CHANGED, indexToDimensionUnits(mWidthUnits->currentIndex()), value);
}
void KRPaneDocumentSize::onWidthEditValueChanging(double value) { typed(DM_WIDTH_TEXT_CHANGING, 0, value); }
void KRPaneDocumentSize::onHeightEditValueChanged(double value) {
  typed(DM_HEIGHT_TEXT_CHANGED, indexToDimensionUnits(mHeightUnits->currentIndex()), value);
}
void KRPaneDocumentSize::onHeightEditValueChanging(double value) { typed(DM_HEIGHT_TEXT_CHANGING, 0, value); }
void KRPaneDocumentSize::onResolutionEditValueChanged(double value) { send(DM_RES_TEXT_CHANGED, 0, value); }
void KRPaneDocumentSize::onResolutionEditValueChanging(double value) {
  send(DM_RES_TEXT_CHANGING, 0, value);
  updateInternalCropPresetWithCurrentSetting();
}
void KRPaneDocumentSize::onWidthComboBoxCurrentIndexChanged(int index) { send(DM_DOC_UNITS_POPUP_CHANGED, index); }
void KRPaneDocumentSize::onHeightComboBoxCurrentIndexChanged(int index) { send(DM_DOC_UNITS_POPUP_CHANGED, index); }
void KRPaneDocumentSize::onResolutionComboBoxCurrentIndexChanged(int index) {
  send(DM_DOC_RES_UNITS_POPUP_CHANGED, index);
}

void KRPaneDocumentSize::onResolutionMenuButtonTriggered(QAction* action) {
  if (action == nullptr) return;
  send(DM_DOC_RES_PRESETS_POPUP_CHANGED, action->data().toInt());
  updateInternalCropPresetWithCurrentSetting();
}

void KRPaneDocumentSize::onResetButtonClicked() { send(DM_RESET_BUTTON_PRESSED, 0, 1.0); }
