/*
 * Builds the pane and reports each user choice to the controller as messages, without writing to
 * the model itself. Choices leave through send(), and changes made by hand through sendCustom(),
 * which adds the switch to Custom. The way back is updatePanelToMatchModel(), which reads the
 * engine settings from the model and sets the controls with signals blocked, so a refresh sends
 * nothing. init() has to come first: before it there is neither a controller to send to nor a
 * model to read.
 */
#include "KRPaneAlgorithm.h"

#include "DialogMessage.h"
#include "KRLog.h"
#include "KRPaneSupport.h"
#include "PublishSubscribe.h"
#include "ScaleDialog.h"

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// A container holding a small form: labels right-aligned, fields at least 160 pixels wide.
QWidget* Container(const char* name, QWidget* parent, std::initializer_list<std::pair<QWidget*, QWidget*>> rows) {
  auto* box = new QWidget(parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* form = new QFormLayout(box);
  form->setContentsMargins(0, 0, 0, 0);
  // The widgets were created on the pane and move into the box here, so hiding the box hides all
  // its rows at once. The texture sliders are switched on and off that way.
  for (const auto& [label, field] : rows) {
    label->setParent(box);
    field->setParent(box);
    field->setMinimumWidth(160);
    form->addRow(label, field);
  }
  return box;
}

}  // namespace

KRPaneAlgorithm::KRPaneAlgorithm(KRPlugin* plugin, QWidget* parent) : MavrelPaneControlsWidget(parent), mPlugin(plugin) {
  mMain = new QVBoxLayout(this);
  mTypeLabel = KRPaneSupport::makeLabel("algorithmTypeLabel", this);
  mImageType = new MavrelComboBox(this);
  mImageType->setObjectName(QStringLiteral("algorithmImageTypeComboBox"));
  mAlgorithmLabel = KRPaneSupport::makeLabel("algorithmAlgorithmLabel", this);
  mAlgorithm = new MavrelComboBox(this);
  mAlgorithm->setObjectName(QStringLiteral("algorithmAlgorithmComboBox"));
  mAmountLabel = KRPaneSupport::makeLabel("algorithmAmountLabel", this);
  mAmount = new MavrelHSliderEditWidget(this);
  mAmount->setObjectName(QStringLiteral("algorithmAmountSlider"));
  mAmount->setRange(1, 6);
  // With the threshold of 25 below, this matches General Purpose; both stand until a model is
  // read.
  mAmount->setValueAndBlockSignals(3);
  mThresholdLabel = KRPaneSupport::makeLabel("algorithmThresholdLabel", this);
  mThreshold = new MavrelGradientHSliderEditWidget(this);
  mThreshold->setObjectName(QStringLiteral("algorithmThresholdSlider"));
  mThreshold->setRange(10, 100);
  mThreshold->setValueAndBlockSignals(25);
  mSmoothnessLabel = KRPaneSupport::makeLabel("algorithmSmoothnessLabel", this);
  mSmoothness = new MavrelGradientHSliderEditWidget(this);
  mSmoothness->setObjectName(QStringLiteral("algorithmSmoothnessSlider"));
  mSmoothness->setRange(0, 100);

  mMain->addWidget(Container("algorithmWidget", this, {{mTypeLabel, mImageType}}));
  auto* line = new QFrame(this);
  line->setObjectName(QStringLiteral("line"));
  line->setFrameShape(QFrame::HLine);
  mMain->addWidget(line);
  mMethod = Container("methodWidget", this, {{mAlgorithmLabel, mAlgorithm}});
  mMain->addWidget(mMethod);
  mVantell = Container("vantellWidgets", this,
                       {{mAmountLabel, mAmount}, {mThresholdLabel, mThreshold}, {mSmoothnessLabel, mSmoothness}});
  mMain->addWidget(mVantell);
  auto* resetBox = new QWidget(this);
  resetBox->setObjectName(QStringLiteral("resetWidget"));
  auto* resetRow = new QHBoxLayout(resetBox);
  resetRow->setContentsMargins(0, 0, 0, 0);
  resetRow->addStretch(1);
  mReset = new MavrelButton(resetBox);
  mReset->setObjectName(QStringLiteral("algorithmResetButton"));
  mReset->setButtonStyle(MavrelButton::kTextOnlyStyle);
  resetRow->addWidget(mReset);
  mMain->addWidget(resetBox);
  // Fills in texts and menu entries, so it needs the labels, both menus and the reset button to
  // exist already.
  retranslateUi();

  setTabFocusChildrenOnly(true);
  MavrelFont::setFont(MavrelFont::kFont, this);
  mImageType->setToolTip(tr("Select the photo type that matches your photo, you can fine-tune the settings below"));
  mAlgorithm->setToolTip(tr("Select which method or algorithm to use"));
  mAmount->setToolTip(tr("Adjust the size of the texture enhancement"));
  mThreshold->setToolTip(tr("Adjust the amount of texture enhancement"));
  mSmoothness->setToolTip(tr("Adjust the hardness of fine edges"));
  mReset->setToolTip(tr("Resets the settings options"));
  const std::pair<MavrelHSliderEditWidgetBase*, MavrelLabel*> links[] = {
      {mAmount, mAmountLabel}, {mThreshold, mThresholdLabel}, {mSmoothness, mSmoothnessLabel}};
  for (const auto& [slider, label] : links) {
    // Relies on the ranges set above: the defaults become 1, 10 and 0, which differ from the
    // starting values 3 and 25.
    slider->setDefaultValue(slider->minimum());
    slider->linkLabel(label);
  }
  // Menus report the user's choices only (activated), never a refill or a refresh.
  connect(mImageType, qOverload<int>(&QComboBox::activated), this,
          &KRPaneAlgorithm::on_algorithmImageTypeComboBox_activated);
  connect(mAlgorithm, qOverload<int>(&QComboBox::activated), this,
          &KRPaneAlgorithm::on_algorithmAlgorithmComboBox_activated);
  // The slot names have the form that Qt's connectSlotsByName matches to object names. Since the
  // connections are made by hand, calling that function on this pane too would run each handler
  // twice.
  connect(mAmount, &MavrelHSliderEditWidgetBase::valueChanged, this, &KRPaneAlgorithm::on_algorithmAmountSlider_valueChanged);
  connect(mThreshold, &MavrelHSliderEditWidgetBase::valueChanged, this,
          &KRPaneAlgorithm::on_algorithmThresholdSlider_valueChanged);
  connect(mSmoothness, &MavrelHSliderEditWidgetBase::valueChanged, this,
          &KRPaneAlgorithm::on_algorithmSmoothnessSlider_valueChanged);
  connect(mReset, &MavrelButton::clicked, this, &KRPaneAlgorithm::on_algorithmResetButton_clicked);
}

KRPaneAlgorithm::~KRPaneAlgorithm() {
  // The sliders and labels are child widgets, deleted only after this body has run, so both ends
  // of each link still exist here.
  mAmount->unlinkLabel();
  mThreshold->unlinkLabel();
  mSmoothness->unlinkLabel();
}

void KRPaneAlgorithm::retranslateUi() {
  setWindowTitle(tr("Settings"));
  mTypeLabel->setText(tr("Image Type"));
  mAlgorithmLabel->setText(tr("Method"));
  mAmountLabel->setText(tr("Texture"));
  mThresholdLabel->setText(tr("Threshold"));
  mSmoothnessLabel->setText(tr("Smoothness"));
  mReset->setText(tr("Reset"));
  // The order of the entries is part of the protocol: positions are sent as the type and compared
  // with the model's imageType. Positions 0 to 4 pick the rows of defaultsForImageType, and Custom
  // has to stay at 5, the number sendCustom() sends.
  KRPaneSupport::refill(mImageType, {tr("General Purpose"), tr("Low-Res JPG"), tr("Portrait"), tr("Landscape"),
                                     tr("High Detail"), tr("Custom")});
  // Position 0 is the method that showHideAlgorithmSpecificControls() tests for, so the first
  // entry cannot be moved alone.
  KRPaneSupport::refill(mAlgorithm, {tr("Vantell"), tr("Corvane Resize Portrait")});
}

void KRPaneAlgorithm::init(ScaleDialog* dialog, PublishSubscribe* controller, ScaleDialogModel* model) {
  mController = controller;
  mModel = model;
  if (dialog) dialog->setAlgorithmPane(this);
  // Reads through mModel, so the model has to be stored before this call.
  updatePanelToMatchModel();
}

void KRPaneAlgorithm::updatePanelToMatchModel() {
  const VTSettingsSource* source = mModel ? mModel->DataSource() : nullptr;
  // Without a model or its data source the controls keep what they show.
  if (source == nullptr) return;
  const VTEngineSettings s = source->engineSettings();
  mImageType->setCurrentIndexAndBlockSignals(s.imageType);
  mAlgorithm->setCurrentIndexAndBlockSignals(s.algorithm);
  mAmount->setValueAndBlockSignals(s.biasY);
  mThreshold->setValueAndBlockSignals(s.textureThreshold);
  mSmoothness->setValueAndBlockSignals(s.smoothness);
  showHideAlgorithmSpecificControls();
}

void KRPaneAlgorithm::showHideAlgorithmSpecificControls() {
  // isVisible() is also false while a parent is hidden. The layout then stays as the last visible
  // refresh left it.
  if (!isVisible()) return;
  const VTSettingsSource* source = mModel ? mModel->DataSource() : nullptr;
  // Each call starts from the same state, with the block out of the layout. removeWidget alone
  // would leave it showing as a child of the pane, hence the hide.
  mMain->removeWidget(mVantell);
  mVantell->hide();
  if (source && source->engineSettings().algorithm == 0) {
    // The position is found after the removal. With the type row at 0, the line at 1 and the
    // method at 2, the sliders go in at 3, ahead of the reset row.
    mMain->insertWidget(mMain->indexOf(mMethod) + 1, mVantell);
    mVantell->show();
  }
}

void KRPaneAlgorithm::readSettings() { KRPaneSupport::touchGroup(mPlugin, "AlgorithmControl"); }
void KRPaneAlgorithm::writeSettings() { KRPaneSupport::touchGroup(mPlugin, "AlgorithmControl"); }

void KRPaneAlgorithm::changeEvent(QEvent* event) {
  MavrelPaneControlsWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslateUi();
}

// Messages are dropped without a controller; mController is a QPointer, so it turns null by itself
// when the controller is destroyed.
void KRPaneAlgorithm::send(int message, long value) {
  if (mController) mController->SendMessage(message, value, 0.0);
}

// Moving the threshold to 40 sends three messages: the threshold with 40, the image type with 5,
// and the scroll loop stop with 0.
void KRPaneAlgorithm::sendCustom(int message, long value) {
  send(message, value);
  send(DM_IMAGETYPE_POPUP_CHANGED, 5);
  send(DM_SCROLL_LOOP_STOP, 0);
}

// Sends the type first and then its values one by one. Landscape, index 3, sends type 3, method 0,
// amount 4, threshold 50 and smoothness 0, and closes with the scroll loop stop.
void KRPaneAlgorithm::on_algorithmImageTypeComboBox_activated(int index) {
  KRLog(QStringLiteral("KRPaneAlgorithm::on_algorithmImageTypeComboBox_activated %1").arg(index), 0);
  send(DM_IMAGETYPE_POPUP_CHANGED, index);
  int algorithm = 0, amount = 0, threshold = 0, smoothness = 0;
  // Custom has no values of its own, so only the type message goes out and the current settings
  // are left as they are.
  if (!defaultsForImageType(index, algorithm, amount, threshold, smoothness)) return;
  send(DM_AGORITHM_POPUP_CHANGED, algorithm);
  send(DM_BIAS_Y_SLIDER_CHANGED, amount);
  send(DM_THRESHOLD_SLIDER_CHANGED, threshold);
  send(DM_SMOOTHNESS_SLIDER_CHANGED, smoothness);
  send(DM_SCROLL_LOOP_STOP, 0);
}

void KRPaneAlgorithm::on_algorithmAlgorithmComboBox_activated(int index) {
  KRLog(QStringLiteral("KRPaneAlgorithm::on_algorithmAlgorithmComboBox_activated %1").arg(index), 0);
  sendCustom(DM_AGORITHM_POPUP_CHANGED, index);
}
void KRPaneAlgorithm::on_algorithmAmountSlider_valueChanged(int value) {
  KRLog(QStringLiteral("KRPaneAlgorithm::on_algorithmAmountSlider_valueChanged %1").arg(value), 0);
  sendCustom(DM_BIAS_Y_SLIDER_CHANGED, value);
}
void KRPaneAlgorithm::on_algorithmThresholdSlider_valueChanged(int value) {
  KRLog(QStringLiteral("KRPaneAlgorithm::on_algorithmThresholdSlider_valueChanged %1").arg(value), 0);
  sendCustom(DM_THRESHOLD_SLIDER_CHANGED, value);
}
void KRPaneAlgorithm::on_algorithmSmoothnessSlider_valueChanged(int value) {
  KRLog(QStringLiteral("KRPaneAlgorithm::on_algorithmSmoothnessSlider_valueChanged %1").arg(value), 0);
  sendCustom(DM_SMOOTHNESS_SLIDER_CHANGED, value);
}
void KRPaneAlgorithm::on_algorithmResetButton_clicked() {
  KRLog("KRPaneAlgorithm::on_algorithmResetButton_clicked", 0);
  sendCustom(DM_ALGORITHM_VARS_RESET_BUTTON_PRESSED, 0);
}
