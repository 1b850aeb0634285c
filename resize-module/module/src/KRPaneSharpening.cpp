/*
 * Turns the user's sharpening choices into dialog messages and paints the model's sharpening
 * settings back into the controls. The two directions are kept apart: a control's signal goes
 * through send to the controller, while updatePanelToMatchModel writes with signals blocked, so a
 * refresh never echoes as a user change. The pane holds no sharpening values beyond what its
 * widgets show. init has to run first, since without a controller messages are dropped and without
 * a model nothing is painted.
 */
#include "KRPaneSharpening.h"

#include "DialogMessage.h"
#include "KRPaneSupport.h"
#include "PublishSubscribe.h"
#include "ScaleDialog.h"

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGroupLabel.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QVBoxLayout>

KRPaneSharpening::KRPaneSharpening(KRPlugin* plugin, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mPlugin(plugin) {
  auto* main = new QVBoxLayout(this);
  // Type, Halo and Amount sit in a layout of their own, kept as a member, so that
  // updateControlEnablement can take the Halo row out and put it back without touching the rest of
  // the pane.
  mRows = new QVBoxLayout();
  main->addLayout(mRows);
  mTypeLabel = KRPaneSupport::makeLabel("sharpenTypeLabel", this);
  mType = new MavrelComboBox(this);
  mType->setObjectName(QStringLiteral("sharpenTypeComboBox"));
  mType->setMinimumWidth(160);
  mHaloLabel = KRPaneSupport::makeLabel("sharpenHaloLabel", this);
  mHalo = new MavrelHSliderEditWidget(this);
  mHalo->setObjectName(QStringLiteral("sharpenHaloSlider"));
  mHalo->setRange(1, 4);
  mAmountLabel = KRPaneSupport::makeLabel("sharpenAmountLabel", this);
  mAmount = new MavrelHSliderEditWidget(this);
  mAmount->setObjectName(QStringLiteral("sharpenAmountSlider"));
  mAmount->setRange(0, 200);
  // The starting values here and below are set before any signal is connected, and init replaces
  // them with the model's as soon as there is a data source.
  mAmount->setValueAndBlockSignals(25);
  mTypeRow = makeRow(mTypeLabel, mType);
  mHaloRow = makeRow(mHaloLabel, mHalo);
  mRows->addWidget(mTypeRow);
  mRows->addWidget(mHaloRow);
  mRows->addWidget(makeRow(mAmountLabel, mAmount));

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  main->addWidget(line);
  auto* protect = new QFormLayout();
  main->addLayout(protect);
  mProtect = new MavrelGroupLabel(this);
  mProtect->setObjectName(QStringLiteral("sharpenProtectLabel"));
  protect->addRow(mProtect);
  mHighlightsLabel = KRPaneSupport::makeLabel("sharpenHighlightsLabel", this);
  mHighlights = new MavrelGradientHSliderEditWidget(this);
  mHighlights->setObjectName(QStringLiteral("sharpenHighlightsSlider"));
  mHighlights->setRange(0, 100);
  mHighlights->setValueAndBlockSignals(20);
  mShadowsLabel = KRPaneSupport::makeLabel("sharpenShadowsLabel", this);
  mShadows = new MavrelGradientHSliderEditWidget(this);
  mShadows->setObjectName(QStringLiteral("sharpenShadowsSlider"));
  mShadows->setRange(0, 100);
  mShadows->setValueAndBlockSignals(20);
  protect->addRow(mHighlightsLabel, mHighlights);
  protect->addRow(mShadowsLabel, mShadows);
  mReset = new MavrelButton(this);
  mReset->setObjectName(QStringLiteral("sharpenResetButton"));
  mReset->setButtonStyle(MavrelButton::kTextOnlyStyle);
  auto* resetRow = new QHBoxLayout();
  resetRow->addStretch(1);
  resetRow->addWidget(mReset);
  protect->addRow(resetRow);
  for (QWidget* slider : {static_cast<QWidget*>(mHalo), static_cast<QWidget*>(mAmount), static_cast<QWidget*>(mHighlights),
                          static_cast<QWidget*>(mShadows)})
    slider->setMinimumWidth(160);
  retranslateUi();

  setTabFocusChildrenOnly(true);
  MavrelFont::setFont(MavrelFont::kFont, this);
  setOnOffVisible(true);
  mType->setToolTip(tr("Set the sharpening type"));
  mHalo->setToolTip(tr("Set the sharpening halo"));
  mAmount->setToolTip(tr("Set the sharpening amount"));
  mHighlights->setToolTip(tr("Removes the sharpening from the highlights"));
  mShadows->setToolTip(tr("Removes the sharpening from the shadows"));
  mReset->setToolTip(tr("Resets the sharpening options"));
  // The default given to each slider is the lower end of its range, 1 for the halo and 0 for the
  // other three, and not the starting 25 or 20 set above.
  const std::pair<MavrelHSliderEditWidgetBase*, MavrelLabel*> links[] = {
      {mHalo, mHaloLabel}, {mAmount, mAmountLabel}, {mHighlights, mHighlightsLabel}, {mShadows, mShadowsLabel}};
  for (const auto& [slider, label] : links) {
    slider->setDefaultValue(slider->minimum());
    slider->linkLabel(label);
  }
  // QComboBox emits activated only for a choice by the user, so filling the list or selecting an
  // entry from code sends no message.
  connect(mType, qOverload<int>(&QComboBox::activated), this, &KRPaneSharpening::on_sharpenTypeComboBox_activated);
  connect(mHalo, &MavrelHSliderEditWidgetBase::valueChanged, this, &KRPaneSharpening::on_sharpenHaloSlider_valueChanged);
  connect(mAmount, &MavrelHSliderEditWidgetBase::valueChanged, this,
          &KRPaneSharpening::on_sharpenAmountSlider_valueChanged);
  connect(mHighlights, &MavrelHSliderEditWidgetBase::valueChanged, this,
          &KRPaneSharpening::on_sharpenHighlightsSlider_valueChanged);
  connect(mShadows, &MavrelHSliderEditWidgetBase::valueChanged, this,
          &KRPaneSharpening::on_sharpenShadowsSlider_valueChanged);
  connect(mReset, &MavrelButton::clicked, this, &KRPaneSharpening::on_sharpenResetButton_clicked);
}

// The body runs before QWidget deletes the children, so sliders and labels all still exist here
// and each link is undone while both of its ends are alive.
KRPaneSharpening::~KRPaneSharpening() {
  mAmount->unlinkLabel();
  mHalo->unlinkLabel();
  mHighlights->unlinkLabel();
  mShadows->unlinkLabel();
}

// Moves the label and the field into a container widget, so hiding or removing that one widget
// takes both along. The container belongs to the pane, which also deletes it.
QWidget* KRPaneSharpening::makeRow(MavrelLabel* label, QWidget* field) {
  auto* row = new QWidget(this);
  auto* form = new QFormLayout(row);
  form->setContentsMargins(0, 0, 0, 0);
  label->setParent(row);
  field->setParent(row);
  form->addRow(label, field);
  return row;
}

void KRPaneSharpening::retranslateUi() {
  setWindowTitle(tr("Sharpening"));
  mTypeLabel->setText(tr("Type"));
  mHaloLabel->setText(tr("Halo"));
  mAmountLabel->setText(tr("Amount"));
  mProtect->setText(tr("Protect:"));
  mHighlightsLabel->setText(tr("Highlights"));
  mShadowsLabel->setText(tr("Shadows"));
  mReset->setText(tr("Reset"));
  // The order of the entries is fixed by the two index conversions below: Progressive at 0,
  // Unsharp Mask at 1, High-Pass at 2. Reordering them here alone would send the wrong method.
  KRPaneSupport::refill(mType, {tr("Progressive"), tr("Unsharp Mask"), tr("High-Pass")});
}

// The controller and model are stored before the panel is painted, because painting reads the
// model. A null dialog only skips the handover.
void KRPaneSharpening::init(ScaleDialog* dialog, PublishSubscribe* controller, ScaleDialogModel* model) {
  mController = controller;
  mModel = model;
  if (dialog) dialog->setSharpeningPane(this);
  updatePanelToMatchModel();
}

// Method 0 selects entry 1 and method 1 selects entry 2. Any other value, 2 included, falls to
// entry 0, so an unknown method shows as Progressive.
int KRPaneSharpening::givenSharpenTypeValueReturnPopupIndex(int value) {
  switch (value) {
    case 0:
      return 1;
    case 1:
      return 2;
    default:
      return 0;
  }
}

// The inverse for the three listed entries: index 0 gives 2, which converts back to 0. An index of
// -1, no selection, also gives 2.
int KRPaneSharpening::givenPopupIndexReturnSharpenTypeValue(int index) {
  switch (index) {
    case 1:
      return 0;
    case 2:
      return 1;
    default:
      return 2;
  }
}

// Leaves the controls as they are when there is no model or no data source. Otherwise one copy of
// the engine settings feeds all the controls, and the enabled state is brought up to date last.
void KRPaneSharpening::updatePanelToMatchModel() {
  const VTSettingsSource* source = mModel ? mModel->DataSource() : nullptr;
  if (source == nullptr) return;
  const VTEngineSettings s = source->engineSettings();
  setOnOffCheckedAndBlockSignals(s.sharpenEnabled);
  mType->setCurrentIndexAndBlockSignals(givenSharpenTypeValueReturnPopupIndex(s.sharpenMethod));
  mAmount->setValueAndBlockSignals(s.sharpenAmount);
  mHalo->setValueAndBlockSignals(s.sharpenRadius);
  // The Highlights slider is the settings' threshold; its change message bears that name as well.
  mHighlights->setValueAndBlockSignals(s.sharpenThreshold);
  mShadows->setValueAndBlockSignals(s.sharpenProtectShadows);
  updateControlEnablement();
}

// Reads the settings afresh rather than the widgets, so it can be called alone. Without a source,
// a default VTEngineSettings decides.
void KRPaneSharpening::updateControlEnablement() {
  const VTSettingsSource* source = mModel ? mModel->DataSource() : nullptr;
  const VTEngineSettings s = source ? source->engineSettings() : VTEngineSettings{};
  const bool on = s.sharpenEnabled;
  for (QWidget* w : {static_cast<QWidget*>(mTypeLabel), static_cast<QWidget*>(mType), static_cast<QWidget*>(mAmountLabel),
                     static_cast<QWidget*>(mAmount)})
    w->setEnabled(on);
  // The halo belongs to Unsharp Mask: its row goes back just under the Type row.
  const bool halo = on && s.sharpenMethod == 0;
  // indexOf gives -1 for a row that is not in the layout. Testing this first makes repeated calls
  // harmless: the row is neither removed nor inserted twice.
  const bool present = mRows->indexOf(mHaloRow) >= 0;
  if (!halo && present) {
    // removeWidget only ends the layout's control; the row remains a child of the pane and would
    // stay drawn at its old place if it were not hidden.
    mHaloRow->hide();
    mRows->removeWidget(mHaloRow);
  } else if (halo && !present) {
    // With the Type row at position 0 the Halo row goes in at 1, which puts it above Amount again.
    mRows->insertWidget(mRows->indexOf(mTypeRow) + 1, mHaloRow);
    mHaloRow->show();
  }
  for (QWidget* w : {static_cast<QWidget*>(mProtect), static_cast<QWidget*>(mHighlightsLabel),
                     static_cast<QWidget*>(mHighlights), static_cast<QWidget*>(mShadowsLabel),
                     static_cast<QWidget*>(mShadows), static_cast<QWidget*>(mReset)})
    w->setEnabled(on);
}

void KRPaneSharpening::readSettings() { KRPaneSupport::touchGroup(mPlugin, "Sharpening"); }
void KRPaneSharpening::writeSettings() { KRPaneSupport::touchGroup(mPlugin, "Sharpening"); }

void KRPaneSharpening::changeEvent(QEvent* event) {
  MavrelPaneControlsWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslateUi();
}

// The controller is held by a QPointer, which turns null when the controller is deleted, so a late
// signal is dropped.
void KRPaneSharpening::send(int message, long value) {
  if (mController) mController->SendMessage(message, value, 0.0);
}

// Each slider change is two messages, the new value first and then the stop, so the value is
// already sent when the loop is told to end.
void KRPaneSharpening::sendSlider(int message, int value) {
  send(message, value);
  send(DM_SCROLL_LOOP_STOP, 0);
}

void KRPaneSharpening::onOnOffChanged(bool on) { send(DM_SHARPENING_ENABLED_CHANGED, on ? 1 : 0); }

void KRPaneSharpening::on_sharpenTypeComboBox_activated(int index) {
  send(DM_SHARPENING_METHOD_POPUP_CHANGED, givenPopupIndexReturnSharpenTypeValue(index));
}

void KRPaneSharpening::on_sharpenHaloSlider_valueChanged(int value) {
  sendSlider(DM_SHARPENING_RADIUS_SLIDER_CHANGED, value);
}
void KRPaneSharpening::on_sharpenAmountSlider_valueChanged(int value) {
  sendSlider(DM_SHARPENING_AMOUNT_SLIDER_CHANGED, value);
}
void KRPaneSharpening::on_sharpenHighlightsSlider_valueChanged(int value) {
  sendSlider(DM_SHARPENING_THRESHOLD_SLIDER_CHANGED, value);
}
void KRPaneSharpening::on_sharpenShadowsSlider_valueChanged(int value) {
  sendSlider(DM_SHARPENING_PROTECT_SHADOWS_SLIDER_CHANGED, value);
}
// Moves no slider itself; new values appear when the panel is next painted from the model.
void KRPaneSharpening::on_sharpenResetButton_clicked() { send(DM_SHARPENING_RESET_BUTTON_PRESSED, 0); }
