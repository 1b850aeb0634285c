/*
 * Builds the gallery wrap controls and forwards their changes to the controller as messages,
 * keeping no wrap setting itself. Init reads the model's wrap switch to enable or grey the
 * controls, keeps the dialog and controller, and paints the colour swatch. The swatch is the one
 * control painted here from the model's settings, so the colour and reset handlers send their
 * message first and then repaint it. Texts and combo entries come from one function that runs at
 * construction and again on a language change.
 */
#include "KRPaneGalleryWrap.h"

#include "DialogMessage.h"
#include "KRPaneSupport.h"
#include "KRPlugin.h"
#include "PublishSubscribe.h"
#include "ScaleDialog.h"

#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelDoubleLineEdit.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelGroupLabel.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

KRPaneGalleryWrap::KRPaneGalleryWrap(KRPlugin* plugin, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mPlugin(plugin) {
  auto* main = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  main->addLayout(top);
  mTypeLabel = KRPaneSupport::makeLabel("typeLabel", this);
  mType = new MavrelComboBox(this);
  mType->setObjectName(QStringLiteral("typeComboBox"));
  top->addRow(mTypeLabel, mType);
  mThicknessLabel = KRPaneSupport::makeLabel("thicknessLabel", this);
  mThickness = new MavrelDoubleLineEdit(this);
  mThickness->setObjectName(QStringLiteral("thicknessEdit"));
  mThicknessUnits = new MavrelComboBox(this);
  mThicknessUnits->setObjectName(QStringLiteral("thicknessComboBox"));
  mThicknessUnits->setMinimumSize(76, 22);
  auto* thicknessRow = new QHBoxLayout();
  thicknessRow->addWidget(mThickness);
  thicknessRow->addWidget(mThicknessUnits);
  top->addRow(mThicknessLabel, thicknessRow);

  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  main->addWidget(line);
  auto* overlay = new QFormLayout();
  main->addLayout(overlay);
  mOverlayHeading = new MavrelGroupLabel(this);
  mOverlayHeading->setObjectName(QStringLiteral("wrapOverlayLabel"));
  overlay->addRow(mOverlayHeading);
  mColorLabel = new MavrelLabel(this);
  mColorLabel->setObjectName(QStringLiteral("overlayColorLabel"));
  mColorLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mColorLabel->setMinimumWidth(94);
  mColor = new MavrelButton(this);
  mColor->setObjectName(QStringLiteral("colorButton"));
  mColor->setFixedSize(30, 20);
  QFont small = mColor->font();
  small.setPointSize(11);
  mColor->setFont(small);
  mColor->setIconSize(QSize(30, 20));
  overlay->addRow(mColorLabel, mColor);
  mOpacityLabel = KRPaneSupport::makeLabel("opacityLabel", this);
  mOpacity = new MavrelHSliderEditWidget(this);
  mOpacity->setObjectName(QStringLiteral("opacitySlider"));
  mOpacity->setRange(0, 100);
  overlay->addRow(mOpacityLabel, mOpacity);
  mNewLayer = new MavrelCheckBox(this);
  mNewLayer->setObjectName(QStringLiteral("addToNewLayerCheckBox"));
  // Ticked before the signals are connected below, so this starting state sends no message.
  mNewLayer->setChecked(true);
  overlay->addRow(mNewLayer);
  mReset = new MavrelButton(this);
  mReset->setObjectName(QStringLiteral("resetButton"));
  auto* resetRow = new QHBoxLayout();
  resetRow->addStretch(1);
  resetRow->addWidget(mReset);
  overlay->addRow(resetRow);
  // This also fills the two combo boxes, so it needs the widgets created above; the signals are
  // connected only at the end of the constructor.
  retranslateUi();
  setTabOrder(mType, mThickness);
  setTabOrder(mThickness, mThicknessUnits);
  setTabOrder(mThicknessUnits, mColor);
  setTabOrder(mColor, mNewLayer);

  setTabFocusChildrenOnly(true);
  MavrelFont::setFont(MavrelFont::kFont, this);
  mThickness->setStyleSheet(ZRWidgetsGetStyleSheet(QStringLiteral(":/ZRWidgets/StyleSheets/MavrelLineEditBorder.stylesheet")));
  // The lower limit is just above zero, so a thickness of exactly 0 is outside the range,
  // whichever unit is chosen.
  mThickness->setRange(0.0001, 30000);
  setOnOffVisible(true);
  mReset->setButtonStyle(MavrelButton::kTextOnlyStyle);
  mType->setToolTip(tr("Set how the gallery wrap wings should look"));
  mThickness->setToolTip(tr("Set the thickness of the wings. This is all the way around the photo."));
  mThicknessUnits->setToolTip(tr("Select from inches, cm, percent or pixels"));
  mColor->setToolTip(tr("If you want to use a solid color for the wings, set it here"));
  mOpacity->setToolTip(tr("Set the opacity of the color selected above. Use 100% for solid color, zero for no color"));
  mNewLayer->setToolTip(tr("Puts the gallery wrap wings on their own layer above the photo"));
  mReset->setToolTip(tr("Resets the Gallery Wrap options"));
  // The minimum is 0 from setRange above, so the default opacity means no overlay colour. Changing
  // the range's lower end moves this default with it.
  mOpacity->setDefaultValue(mOpacity->minimum());
  mOpacity->linkLabel(mOpacityLabel);

  connect(mType, qOverload<int>(&QComboBox::currentIndexChanged), this, &KRPaneGalleryWrap::on_typeComboBox_currentIndexChanged);
  connect(mThickness, &MavrelDoubleLineEditBase::valueChanged, this, &KRPaneGalleryWrap::on_thicknessEdit_valueChanged);
  connect(mThicknessUnits, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &KRPaneGalleryWrap::on_thicknessComboBox_currentIndexChanged);
  connect(mOpacity, &MavrelHSliderEditWidgetBase::valueChanged, this, &KRPaneGalleryWrap::on_opacitySlider_valueChanged);
  connect(mColor, &MavrelButton::clicked, this, &KRPaneGalleryWrap::on_colorButton_clicked);
  connect(mNewLayer, &QCheckBox::stateChanged, this, &KRPaneGalleryWrap::on_addToNewLayerCheckBox_stateChanged);
  connect(mReset, &MavrelButton::clicked, this, &KRPaneGalleryWrap::on_resetButton_clicked);
}

// Undoes linkLabel from the constructor while slider and label are both still alive; the base
// class deletes them as children after this body.
KRPaneGalleryWrap::~KRPaneGalleryWrap() { mOpacity->unlinkLabel(); }

void KRPaneGalleryWrap::retranslateUi() {
  setWindowTitle(tr("Gallery Wrap"));
  mTypeLabel->setText(tr("Type"));
  mThicknessLabel->setText(tr("Thickness"));
  mOverlayHeading->setText(tr("Wrap Overlay:"));
  mColorLabel->setText(tr("Overlay Color"));
  mOpacityLabel->setText(tr("Opacity"));
  mNewLayer->setText(tr("Add To New Layer"));
  mReset->setText(tr("Reset"));
  // A refill must not reach the model as a choice of the first entry.
  KRPaneSupport::refill(mType, {tr("Reflect"), tr("Reflect Soft"), tr("Stretch"), tr("Stretch Soft")});
  // The order of the entries matters, because the handlers send the bare index: choosing inches
  // sends 2, whatever the language. Moving or inserting an entry changes what the receiver of the
  // message gets.
  KRPaneSupport::refill(mThicknessUnits, {tr("pixels"), tr("percent"), tr("inches"), tr("cm")});
}

void KRPaneGalleryWrap::Init(ScaleDialog* dialog, PublishSubscribe* controller) {
  ScaleDialogModel* model = dialog ? dialog->model() : nullptr;
  const VTSettingsSource* source = model ? model->DataSource() : nullptr;
  // Any missing link in the chain from dialog to settings source counts as switched off, so the
  // controls are greyed.
  setControlState(source && source->galleryWrapOn());
  // Has to be set before setWingColor below, which reaches the settings through this member and
  // not through the parameter.
  mDialog = dialog;
  mController = controller;
  if (dialog) dialog->setGalleryWrapPane(this);
  setWingColor();
}

// Greys or enables the controls together with their labels. The header's on/off switch is not in
// the list, so it stays usable for turning the wrap back on. A new control has to be added here to
// follow the switch.
void KRPaneGalleryWrap::setControlState(bool on) {
  for (QWidget* w : std::initializer_list<QWidget*>{mType, mThicknessUnits, mThickness, mColor, mOpacity, mNewLayer, mReset,
                                                    mTypeLabel, mThicknessLabel, mOverlayHeading, mColorLabel,
                                                    mOpacityLabel})
    w->setEnabled(on);
}

// Repaints the colour button from the overlay colour in the model's settings. Without a dialog,
// model or source it returns early and the button keeps the icon it had.
void KRPaneGalleryWrap::setWingColor() {
  ScaleDialogModel* model = mDialog ? mDialog->model() : nullptr;
  const VTSettingsSource* source = model ? model->DataSource() : nullptr;
  if (source == nullptr) return;
  // Scales a channel from 0..1 to 0..255, and the cast cuts off the fraction: 0.5 gives 127.5 and
  // so 127, while 1.0 gives 255. QColor accepts only 0 to 255, so a channel of 1.01, which gives
  // 257, would make the colour invalid.
  const auto channel = [source](int i) { return static_cast<int>(source->overlay(i) * 255.0f); };
  QPixmap swatch(mColor->size());
  // Alpha is fixed at 255, so the swatch shows the plain colour whatever the opacity slider says.
  swatch.fill(QColor(channel(0), channel(1), channel(2), 255));
  mColor->setIcon(QIcon(swatch));
}

// Like writeSettings, this only passes the group name to the shared helper; the controls are
// neither filled nor read here.
void KRPaneGalleryWrap::readSettings() { KRPaneSupport::touchGroup(mPlugin, "GalleryWrap"); }
void KRPaneGalleryWrap::writeSettings() { KRPaneSupport::touchGroup(mPlugin, "GalleryWrap"); }

void KRPaneGalleryWrap::changeEvent(QEvent* event) {
  MavrelPaneControlsWidget::changeEvent(event);
  if (event->type() == QEvent::LanguageChange) retranslateUi();
}

// A whole number or index travels in value and a fraction in real. Nothing is sent while the
// controller is null, which is the case before Init and after its destruction.
void KRPaneGalleryWrap::send(int message, long value, double real) {
  if (mController) mController->SendMessage(message, value, real);
}

void KRPaneGalleryWrap::onOnOffChanged(bool on) {
  send(DM_GALLERYWRAP_ENABLED_CHANGED, on ? 1 : 0);
  setControlState(on);
  // The pan tool is selected only on switching on; switching off leaves the current tool alone.
  // This comes after the message, so the controller hears of the switch first.
  if (on && mPlugin) mPlugin->SelectPanTool();
}

void KRPaneGalleryWrap::on_typeComboBox_currentIndexChanged(int index) { send(DM_GALLERYWRAP_METHOD_POPUP_CHANGED, index); }
void KRPaneGalleryWrap::on_thicknessEdit_valueChanged(double value) {
  // The thickness goes in the real argument with value left at 0, since a long would cut 1.5 down
  // to 1.
  send(DM_GALLERYWRAP_THICKNESS_TEXT_CHANGED, 0, value);
}
void KRPaneGalleryWrap::on_thicknessComboBox_currentIndexChanged(int index) {
  send(DM_GALLERYWRAP_THICKNESS_POPUP_CHANGED, index);
}
void KRPaneGalleryWrap::on_opacitySlider_valueChanged(int value) {
  // The opacity goes out as the slider's whole number, 0 to 100, and the loop stop follows each
  // change.
  send(DM_GALLERYWRAP_OVERLAY_OPACITY_SLIDER_CHANGED, value);
  send(DM_SCROLL_LOOP_STOP, 0);
}
void KRPaneGalleryWrap::on_colorButton_clicked() {
  send(DM_GALLERYWRAP_OVERLAY_COLOR_BUTTON_PRESSED, 0);
  // Reads the colour back from the settings after the message has gone out; painting before it
  // would show the previous colour.
  setWingColor();
}
void KRPaneGalleryWrap::on_addToNewLayerCheckBox_stateChanged(int state) {
  // Qt reports a check state, 0 for unchecked and 2 for checked, so it is reduced to 0 or 1 for
  // the message.
  send(DM_GALLERYWRAP_APPLY_TO_NEW_LAYER_CHECKBOX_CHANGED, state != 0 ? 1 : 0);
}
void KRPaneGalleryWrap::on_resetButton_clicked() {
  send(DM_GALLERYWRAP_RESET_BUTTON_PRESSED, 0);
  // A reset can change the overlay colour too, so the swatch is read again once the message is
  // sent.
  setWingColor();
}
