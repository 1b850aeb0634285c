/*
 * Builds the film grain controls and turns what the user does with them into messages for the
 * controller; no grain value is stored here. Init sets the starting state from the model's grain
 * switch and keeps the controller that send needs. After that the header switch reports its new
 * state and enables or greys the controls to match.
 */
#include "KRPaneFilmGrain.h"

#include "DialogMessage.h"
#include "KRPaneSupport.h"
#include "PublishSubscribe.h"
#include "ScaleDialog.h"

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>

KRPaneFilmGrain::KRPaneFilmGrain(KRPlugin* plugin, QWidget* parent) : MavrelPaneControlsWidget(parent), mPlugin(plugin) {
  auto* form = new QFormLayout(this);
  mStrengthLabel = KRPaneSupport::makeLabel("strengthLabel", this);
  mStrength = new MavrelHSliderEditWidget(this);
  mStrength->setObjectName(QStringLiteral("strengthSlider"));
  mStrength->setMinimumWidth(160);
  mStrength->setRange(0, 100);
  form->addRow(mStrengthLabel, mStrength);
  mReset = new MavrelButton(this);
  mReset->setObjectName(QStringLiteral("resetButton"));
  mReset->setButtonStyle(MavrelButton::kTextOnlyStyle);
  auto* resetRow = new QHBoxLayout();
  resetRow->addStretch(1);
  resetRow->addWidget(mReset);
  form->addRow(resetRow);
  retranslateUi();

  setTabFocusChildrenOnly(true);
  MavrelFont::setFont(MavrelFont::kFont, this);
  setOnOffVisible(true);
  mStrength->setToolTip(tr("Set the Film Grain amount"));
  mReset->setToolTip(tr("Resets the Film Grain options"));
  // The default is half of the range set above, 100 / 2 = 50, so setRange has to run before this
  // line.
  mStrength->setDefaultValue(mStrength->maximum() / 2);
  mStrength->linkLabel(mStrengthLabel);
  connect(mStrength, &MavrelHSliderEditWidget::valueChanged, this, &KRPaneFilmGrain::on_strengthSlider_valueChanged);
  connect(mReset, &MavrelButton::clicked, this, &KRPaneFilmGrain::on_resetButton_clicked);
}

// The slider and its label are both children, which QWidget deletes after this body has run, so
// the link is undone while both still exist.
KRPaneFilmGrain::~KRPaneFilmGrain() { mStrength->unlinkLabel(); }

void KRPaneFilmGrain::retranslateUi() {
  setWindowTitle(tr("Film Grain"));
  mStrengthLabel->setText(tr("Amount"));
  mReset->setText(tr("Reset"));
}

void KRPaneFilmGrain::Init(ScaleDialog* dialog, PublishSubscribe* controller) {
  ScaleDialogModel* model = dialog ? dialog->model() : nullptr;
  const VTSettingsSource* source = model ? model->DataSource() : nullptr;
  // With no dialog, model or settings source the controls start disabled.
  setControlState(source && source->engineSettings().grainEnabled);
  mController = controller;
  if (dialog) dialog->setFilmGrainPane(this);
}

void KRPaneFilmGrain::setControlState(bool on) {
  mStrength->setEnabled(on);
  mReset->setEnabled(on);
  mStrengthLabel->setEnabled(on);
}

// Reading and writing both just hand the group name to the same helper; no slider value passes
// through here.
void KRPaneFilmGrain::readSettings() { KRPaneSupport::touchGroup(mPlugin, "FilmGrain"); }
void KRPaneFilmGrain::writeSettings() { KRPaneSupport::touchGroup(mPlugin, "FilmGrain"); }

void KRPaneFilmGrain::changeEvent(QEvent* event) {
  MavrelPaneControlsWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslateUi();
}

void KRPaneFilmGrain::send(int message, long value) {
  // The QPointer turns null when the controller is destroyed, so messages before Init or after
  // that are dropped.
  if (mController) mController->SendMessage(message, value, 0.0);
}

void KRPaneFilmGrain::onOnOffChanged(bool on) {
  send(DM_GRAIN_ENABLED_CHANGED, on ? 1 : 0);
  setControlState(on);
}

void KRPaneFilmGrain::on_strengthSlider_valueChanged(int value) {
  // Each change sends two messages in this order: a move to 40 gives the strength message with 40,
  // then the loop stop with 0.
  send(DM_GRAIN_STRENGTH_SLIDER_CHANGED, value);
  send(DM_SCROLL_LOOP_STOP, 0);
}

void KRPaneFilmGrain::on_resetButton_clicked() { send(DM_GRAIN_RESET_BUTTON_PRESSED, 0); }
