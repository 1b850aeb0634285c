/*
 * Builds the Details form from a control map and binds it to the bundle, while the alt views go
 * straight to the parent bundle and not through the map. The constructor makes the form;
 * initialize() finds the parent bundle, lets the base set itself up, binds the controls and loads
 * their values. During a drag sliderValueChanging() switches one of three views, chosen by the
 * slider and the alt key. A release or a hide ends in viewsOff(), and the stack is told when a
 * view was on. mColorTone links these steps and may be null, in which case no view is touched.
 */
#include "ZRCoreStackPaneDetails.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleChild.h"
#include "ZRCoreStackBundleColorTone.h"

#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHideEvent>

#include <iterator>

namespace {

// The text is read twice: setupUi() builds the labelled rows from it and initialize() binds the
// controls with it. The order of the entries is the order of the rows, which setupUi() draws two
// at a time, so a moved entry lands under another heading. The widget names must match those
// passed to rows.take().
const char kControlMap[] = R"([
  {"widget": "sharpnessSlider", "label": "sharpnessLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeSharpnessKey", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Amount", "tip": "Adjust the amount of sharpening. Hold alt to see the luminance.", "field_tip": false},
  {"widget": "maskingSlider", "label": "maskingLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeMaskingKey", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Masking", "tip": "Controls the threshold mask to reduce sharpening on areas of low detail. Hold alt to see the edges.", "field_tip": false},
  {"widget": "lumaNoiseSlider", "label": "lumaNoiseLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeDenoiseLuminanceKey", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Luminance", "tip": "Adjusts the amount of noise reduction to the luminance or detail. Hold alt to see the luminance.", "field_tip": false},
  {"widget": "lumaNoiseRadiusSlider", "label": "lumaNoiseRadiusLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeDenoiseLumaRadiusKey", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Detail", "tip": "Adjusts the radius of noise reduction in the luminance. Hold alt to see the luminance.", "field_tip": false},
  {"widget": "chromaNoiseSlider", "label": "chromaNoiseLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeDenoiseChromaKey", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Color", "tip": "Adjusts the amount of noise reduction to the colors. Hold alt to see the color mask.", "field_tip": false},
  {"widget": "chromaNoiseRadiusSlider", "label": "chromaNoiseRadiusLabel", "stack_item": "ZRCoreFilterRAWDecodeStage2", "key": "RAWDecodeDenoiseChromaRadiusKey", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Detail", "tip": "Adjusts the radius of noise reduction in the colors. Hold alt to see the color mask.", "field_tip": false},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterRAWDecodeStage2", "item_type": "groupButtons"}
])";

// The first string is the object name by which retranslateUi() addresses the button, so a renamed
// entry needs the same change there.
const paneforms::StyleButton kStyles[] = {
    {"defaultButton", ":/ZRWidgets/PresetButtons/Details/Default.png"},
    {"lowButton", ":/ZRWidgets/PresetButtons/Details/Low.png"},
    {"highButton", ":/ZRWidgets/PresetButtons/Details/High.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// Ui_ZRCoreStackPaneDetails is not a QObject and has no tr() of its own, so its methods reach this
// one, which fixes the context under which the texts are looked up.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneDetails", text); }

}  // namespace

void Ui_ZRCoreStackPaneDetails::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneDetails"));
  pane->resize(246, 298);
  formLayout = MakePaneForm(pane, "formLayout");
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)));
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line"));
  mLabel = new MavrelLabel(pane);
  mLabel->setObjectName(QStringLiteral("mLabel"));
  mLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  formLayout->addRow(new QWidget(pane), mLabel);
  // rows keeps its place between calls: the three addRows() calls with 2 give amount and masking,
  // then the two luminance rows, then the two colour rows.
  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneDetails");
  ZRCorePaneMapRows::Look rowLook;
  rowLook.labelPointSize = 11;
  rows.addRows(pane, formLayout, 2, rowLook);
  // take() fills the typed members by widget name, so it has to follow the addRows() call that
  // made the row.
  rows.take("sharpnessSlider", sharpnessLabel, sharpnessSlider);
  rows.take("maskingSlider", maskingLabel, maskingSlider);
  formLayout->addRow(MakeLine(pane, "line2"));
  mLabelNoise = new MavrelLabel(pane);
  mLabelNoise->setObjectName(QStringLiteral("mLabelNoise"));
  formLayout->addRow(new QWidget(pane), mLabelNoise);
  rows.addRows(pane, formLayout, 2, rowLook);
  rows.take("lumaNoiseSlider", lumaNoiseLabel, lumaNoiseSlider);
  rows.take("lumaNoiseRadiusSlider", lumaNoiseRadiusLabel, lumaNoiseRadiusSlider);
  formLayout->addRow(MakeLine(pane, "line21"));
  rows.addRows(pane, formLayout, 2, rowLook);
  rows.take("chromaNoiseSlider", chromaNoiseLabel, chromaNoiseSlider);
  rows.take("chromaNoiseRadiusSlider", chromaNoiseRadiusLabel, chromaNoiseRadiusSlider);
  widget = MakeResetRow(pane, "widget", resetButton);
  formLayout->addRow(widget);
  // Comes after the widgets, since retranslateUi() uses the labels, the style row and the reset
  // button through their pointers.
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneDetails::retranslateUi(QWidget* pane) {
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Details"));
  SetStyleTexts(styleGroupWidget, "defaultButton", tr("Default"), tr("Default Style"));
  SetStyleTexts(styleGroupWidget, "lowButton", tr("Low"), tr("Low Style"));
  SetStyleTexts(styleGroupWidget, "highButton", tr("High"), tr("High Style"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  mLabel->setText(tr("Sharpening:"));
  mLabelNoise->setText(tr("Noise Reduction:"));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneDetails::ZRCoreStackPaneDetails(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneDetails) {
  mUi->setupUi(this);
  // One handler serves all six sliders: it turns off all three views, so it need not know which
  // slider was let go.
  for (MavrelHSliderEditWidget* slider : {mUi->sharpnessSlider, mUi->maskingSlider, mUi->lumaNoiseSlider,
                                          mUi->lumaNoiseRadiusSlider, mUi->chromaNoiseSlider,
                                          mUi->chromaNoiseRadiusSlider})
    connect(slider, &MavrelHSliderEditWidgetBase::sliderReleased, this, &ZRCoreStackPaneDetails::onSliderReleased);
}

// Frees the struct of pointers; the widgets have the pane as their parent and go with it.
ZRCoreStackPaneDetails::~ZRCoreStackPaneDetails() { delete mUi; }

int32_t ZRCoreStackPaneDetails::initialize(ZRCoreStackPaneParams& params) {
  // A bundle that is no child, or whose parent is of another type, leaves mColorTone null; the
  // set-up still goes on, without the alt views. A failing step returns its logged code at once,
  // so values are not loaded into unbound controls.
  auto* child = dynamic_cast<ZRCoreStackBundleChild*>(params.bundle);
  mColorTone = child ? dynamic_cast<ZRCoreStackBundleColorTone*>(child->parentBundle()) : nullptr;
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

int32_t ZRCoreStackPaneDetails::reload() { return ZRCoreStackPane::reload(); }

bool ZRCoreStackPaneDetails::altKeyHeld() const {
  return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

void ZRCoreStackPaneDetails::sliderValueChanging(ZRCoreStackPaneItemDesc* inDesc) {
  // This method sets the view flag and nothing else: it drops the setters' results and does not
  // call stackChanged() itself, as the release does.
  if (!inDesc || !mColorTone) return;
  QWidget* widget = inDesc->widget();
  // Read at every step: the view follows the key during the drag.
  if (widget == mUi->sharpnessSlider || widget == mUi->lumaNoiseSlider || widget == mUi->lumaNoiseRadiusSlider)
    mColorTone->setShowLumaOnly(altKeyHeld());
  else if (widget == mUi->chromaNoiseSlider || widget == mUi->chromaNoiseRadiusSlider)
    mColorTone->setShowChromaOnly(altKeyHeld());
  else if (widget == mUi->maskingSlider)
    mColorTone->setShowEdgesOnly(altKeyHeld());
}

bool ZRCoreStackPaneDetails::viewsOff() {
  if (!mColorTone) return false;
  // Each of the three goes off: a drag of one row may have followed another's without a
  // release in between.
  const bool luma = mColorTone->setShowLumaOnly(false);
  const bool chroma = mColorTone->setShowChromaOnly(false);
  const bool edges = mColorTone->setShowEdgesOnly(false);
  // The results are joined after the three calls. Chained directly with ||, a true first result
  // would skip the other two and leave their views on.
  return luma || chroma || edges;
}

void ZRCoreStackPaneDetails::onSliderReleased() {
  // With no view on, as after a drag without alt, viewsOff() gives false and the release causes no
  // stackChanged() call here.
  if (viewsOff())
    if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

void ZRCoreStackPaneDetails::hideEvent(QHideEvent* event) {
  ZRCoreStackPane::hideEvent(event);
  // A pane hidden in mid-drag may not see the release, so the hide runs the same clean-up. With
  // the views already off it has no effect.
  onSliderReleased();
}
