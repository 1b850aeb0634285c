/*
 * Binds nine sliders and the style row through a control map and handles by hand what the map does
 * not cover: the Auto button, the curve editor and the exposure range. A slider edit arrives in
 * itemDescChanged, which switches Auto off if the key belongs to the automatic adjustment. An Auto
 * click changes the bundle inside an undo edit, then reloads and notifies the stack. Curve signals
 * go to mEditing, which writes back through updateCurves. In all of this reload is the step that
 * brings the controls back in line with the bundle.
 */
#include "ZRCoreStackPaneToneEnhancer.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleToneEnhancer.h"
#include "ZRCoreStackPaneCurveEditing.h"
#include "ZRCoreStackPaneEdits.h"

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreFilterParamInfo.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelAdvancedWidget.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCurvesWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>

#include <iterator>

namespace {

// Order matters: setupUi takes the labelled rows in runs of 6, 1 and 2, so exposure to blacks form
// the tone section, compression stands alone, and detail and clarity follow the "Detail:" heading.
// An entry moved or added shifts the sections unless those counts change too. Exposure has no
// "range"; setupExposureDefaults supplies it from the filter.
const char kControlMap[] = R"([
  {"widget": "exposureSlider", "label": "exposureLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerExposure", "item_type": "sliderSteppedDouble", "gradient_colors": [[0,0,0],[64,64,64],[255,255,255]],
   "text": "Exposure", "tip": "Adjust the overall brightness"},
  {"widget": "contrastSlider", "label": "contrastLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerContrast", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[128,128,128],[128,128,128]],
   "text": "Contrast", "tip": "Adjust the overall contrast"},
  {"widget": "highlightsSlider", "label": "highlightsLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerHilites", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[128,128,128],[255,255,255]],
   "text": "Highlights", "tip": "Recover details in the bright highlights like clouds"},
  {"widget": "shadowsSlider", "label": "shadowsLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerShadows", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[128,128,128]],
   "text": "Shadows", "tip": "Reveal details in the deep shadows"},
  {"widget": "whitesSlider", "label": "whitesLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerWhites", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[128,128,128],[255,255,255]],
   "text": "Whites", "tip": "Set the amount of pure white"},
  {"widget": "blacksSlider", "label": "blacksLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerBlacks", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[0,0,0],[128,128,128]],
   "text": "Blacks", "tip": "Set the amount of pure black"},
  {"widget": "compressionSlider", "label": "compressionLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerCompression", "item_type": "sliderSteppedFloat", "range": "0To200",
   "text": "Compression", "tip": "Compresses the tonal scale to make the image appear like it did through your eyes"},
  {"widget": "detailSlider", "label": "detailLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerDetail", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100",
   "text": "Detail", "tip": "Increase the small details or local contrast"},
  {"widget": "claritySlider", "label": "clarityLabel", "stack_item": "ZRCoreFilterToneEnhancer", "key": "ToneEnhancerClarity", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Clarity", "tip": "Increase the clarity"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterToneEnhancer", "item_type": "groupButtons"}
])";

// retranslateUi finds the buttons by these object names, so a rename has to be made there as well.
const paneforms::StyleButton kStyles[] = {
    {"autoStyleButton", ":/ZRWidgets/PresetButtons/ToneEnhancer/Auto.png"},
    {"contrastButton", ":/ZRWidgets/PresetButtons/ToneEnhancer/Contrast.png"},
    {"clarityButton", ":/ZRWidgets/PresetButtons/ToneEnhancer/Clarity.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneToneEnhancer", text); }

// Tone keys that a hand-set value takes out of the automatic adjustment; compression,
// detail and clarity are no part of it.
bool endsAuto(CFStringRef key) {
  // A binding without a key, such as one for the style row, whose map entry has none, never ends
  // Auto.
  if (!key) return false;
  const QString name = pcbundle::qstring(key);
  // Works by exclusion: ToneEnhancerContrast gives true, ToneEnhancerClarity gives false, and a
  // key without the prefix gives false. A new ToneEnhancer key therefore ends Auto unless it is
  // excluded here.
  return name.startsWith(QLatin1String("ToneEnhancer")) && name != QLatin1String(ZRPARAM_ToneEnhancerCompression) &&
         name != QLatin1String(ZRPARAM_ToneEnhancerDetail) && name != QLatin1String(ZRPARAM_ToneEnhancerClarity);
}

}  // namespace

void Ui_ZRCoreStackPaneToneEnhancer::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneToneEnhancer"));
  pane->resize(246, 687);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.minimumRowHeight = 0;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);

  // The "Tone:" heading and the Auto button share this one field; the stretch between them pushes
  // the button to the right edge.
  autoLevelsWidget = MakeField<QWidget>(pane, "autoLevelsWidget");
  auto* autoRow = new QHBoxLayout(autoLevelsWidget);
  autoRow->setObjectName(QStringLiteral("horizontalLayout_2"));
  autoRow->setSpacing(0);
  autoRow->setContentsMargins(0, 0, 0, 0);
  toneLabel = new MavrelLabel(autoLevelsWidget);
  toneLabel->setObjectName(QStringLiteral("toneLabel"));
  toneLabel->setMinimumHeight(22);
  autoRow->addWidget(toneLabel);
  autoRow->addStretch();
  autoButton = MakeButton(autoLevelsWidget, "autoButton");
  // Needed for onAutoButtonClicked: clicked(bool) carries the new checked state, and for a button
  // that is not checkable it would be false every time.
  autoButton->setCheckable(true);
  autoButton->setMinimumSize(50, 20);
  autoRow->addWidget(autoButton);
  formLayout->addRow(new QWidget(pane), autoLevelsWidget);

  // Must precede the addRows calls, which draw on it one after another. It stays a member because
  // retranslateUi uses it again for the rows' texts.
  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneToneEnhancer");
  rows.addRows(pane, formLayout, 6);
  rows.take("exposureSlider", exposureLabel, exposureSlider);
  rows.take("contrastSlider", contrastLabel, contrastSlider);
  rows.take("highlightsSlider", highlightsLabel, highlightsSlider);
  rows.take("shadowsSlider", shadowsLabel, shadowsSlider);
  rows.take("whitesSlider", whitesLabel, whitesSlider);
  rows.take("blacksSlider", blacksLabel, blacksSlider);
  formLayout->addRow(MakeLine(pane, "line2", true));
  // Continues after the six rows already added, so this one is compression; each take follows the
  // addRows call that makes its row.
  rows.addRows(pane, formLayout, 1);
  rows.take("compressionSlider", compressionLabel, compressionSlider);
  formLayout->addRow(MakeLine(pane, "line3", true));

  detailGroupLabel = MakeField<MavrelLabel>(pane, "detailGroupLabel");
  detailGroupLabel->setMinimumHeight(22);
  detailGroupLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  formLayout->addRow(new QWidget(pane), detailGroupLabel);
  rows.addRows(pane, formLayout, 2);
  rows.take("detailSlider", detailLabel, detailSlider);
  rows.take("claritySlider", clarityLabel, claritySlider);

  // Only a header: the curve editor is a separate row below it and not its child, so
  // onCurvesWidgetExpanded has to show and hide the editor.
  curvesAdvancedWidget = new MavrelAdvancedWidget(pane);
  curvesAdvancedWidget->setObjectName(QStringLiteral("curvesAdvancedWidget"));
  formLayout->addRow(curvesAdvancedWidget);
  curvesWidget = new MavrelCurvesWidget(pane);
  curvesWidget->setObjectName(QStringLiteral("curvesWidget"));
  formLayout->addRow(curvesWidget);
  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  retranslateUi(pane);
  // Finds only slots named in the on_object_signal pattern. The slots of this pane are named
  // differently, so the constructor connects them explicitly.
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneToneEnhancer::retranslateUi(QWidget* pane) {
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Tone Enhancer"));
  SetStyleTexts(styleGroupWidget, "autoStyleButton", tr("Auto"), tr("Auto Style"));
  SetStyleTexts(styleGroupWidget, "contrastButton", tr("Contrast"), tr("Contrast Style"));
  SetStyleTexts(styleGroupWidget, "clarityButton", tr("Clarity"), tr("Clarity Style"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  toneLabel->setText(tr("Tone:"));
  autoButton->setText(tr("Auto"));
  autoButton->setToolTip(tr("Automatically improve the contrast"));
  detailGroupLabel->setText(tr("Detail:"));
  detailGroupLabel->setToolTip(tr("Automatically set the black and white points"));
  curvesAdvancedWidget->setTitle(tr("Curves"));
  curvesAdvancedWidget->setProperty("text", tr("Curves"));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneToneEnhancer::ZRCoreStackPaneToneEnhancer(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneToneEnhancer) {
  mUi->setupUi(this);
  // Made after setupUi, since it needs the curve widget, and before the connections, since the
  // curve slots use it unchecked. The constructor gets no bundle, so the helper is given a
  // function that looks it up on each call. The explicit return type turns the result into the
  // base class pointer the helper works with.
  mEditing = std::make_unique<ZRCoreStackPaneCurveEditing>(
      this, mUi->curvesWidget, [this]() -> ZRCoreStackBundleCurvesData* { return toneEnhancer(); },
      [this](ZRBezierCurveType type, ZRBezierCurve* curve) {
        // Without a tone enhancer bundle the curve is dropped silently.
        if (ZRCoreStackBundleToneEnhancer* tone = toneEnhancer()) tone->updateCurves(type, curve);
      });
  Ui_ZRCoreStackPaneToneEnhancer* ui = mUi;
  // The handles are kept so that the destructor can cut these connections before it frees anything
  // the slots use.
  mConnections = {
      connect(ui->autoButton, &QAbstractButton::clicked, this, &ZRCoreStackPaneToneEnhancer::onAutoButtonClicked),
      connect(ui->curvesWidget, &MavrelCurvesWidget::curveTypeChanged, this,
              &ZRCoreStackPaneToneEnhancer::onCurveTypeChanged),
      connect(ui->curvesWidget, &MavrelCurvesWidget::curveChanging, this, &ZRCoreStackPaneToneEnhancer::onCurvesChanging),
      connect(ui->curvesWidget, &MavrelCurvesWidget::curveChanged, this, &ZRCoreStackPaneToneEnhancer::onCurvesChanged),
      connect(ui->curvesAdvancedWidget, &MavrelAdvancedWidget::expandedChanged, this,
              &ZRCoreStackPaneToneEnhancer::onCurvesWidgetExpanded),
  };
}

ZRCoreStackPaneToneEnhancer::~ZRCoreStackPaneToneEnhancer() {
  // The order matters: the curve widget lives on until the QWidget base is destroyed, and a signal
  // from it after the reset would reach a slot that uses the freed mEditing. mEditing goes before
  // mUi, the reverse of the order in which they were made.
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  mEditing.reset();
  delete mUi;
}

ZRCoreStackBundleToneEnhancer* ZRCoreStackPaneToneEnhancer::toneEnhancer() const {
  // Gives null both for a missing bundle and for one of another type, so callers have to test the
  // result.
  return dynamic_cast<ZRCoreStackBundleToneEnhancer*>(bundle());
}

int32_t ZRCoreStackPaneToneEnhancer::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Needs the binding that initCtrls makes for the exposure slider, and comes before reload so
  // that the stored value is shown on the final range.
  setupExposureDefaults();
  // An unqualified, virtual call: the override below runs, so the curves and the Auto button are
  // filled in as well as the bound controls.
  return PC_LOGGED(reload());
}

// Takes the exposure limits from the filter's own parameter info, so the slider follows the
// filter. When the binding, item or info is missing, the slider keeps its range and the method
// still reports success, which lets the set-up go on.
int32_t ZRCoreStackPaneToneEnhancer::setupExposureDefaults() {
  ZRCoreStackPaneItemDesc* binding = bindingForWidget(mUi->exposureSlider);
  ZRCoreStackItem* item = binding ? binding->stackItem() : nullptr;
  const ZRCoreFilterParamInfo* info = item ? item->filter()->paramInfo(CFSTR(ZRPARAM_ToneEnhancerExposure)) : nullptr;
  if (!info) return kZRNoErr;
  // Setting a range can move the slider's value; with signals blocked that move is not mistaken
  // for an edit by the user.
  const QSignalBlocker blocker(mUi->exposureSlider);
  populateSliderRange(mUi->exposureSlider, static_cast<float>(info->minimum), static_cast<float>(info->maximum), 0.05);
  return kZRNoErr;
}

int32_t ZRCoreStackPaneToneEnhancer::reload() {
  // The base's result is only held here: the curves and the Auto button are refreshed even if the
  // base fails, and its code is returned at the end.
  const int32_t result = ZRCoreStackPane::reload();
  mEditing->show();
  if (ZRCoreStackBundleToneEnhancer* tone = toneEnhancer()) {
    // setChecked emits toggled when the state changes; blocking it keeps the display of a stored
    // state from looking like a user action.
    const QSignalBlocker blocker(mUi->autoButton);
    mUi->autoButton->setChecked(tone->autoAdjust());
  }
  return result;
}

void ZRCoreStackPaneToneEnhancer::showEvent(QShowEvent* event) {
  ZRCoreStackPane::showEvent(event);
  // The section is collapsed at the first show only; later shows leave it as the user last set it.
  if (!mFirstShowOfCurves) return;
  mFirstShowOfCurves = false;
  mUi->curvesAdvancedWidget->setExpanded(false);
  // A section that was collapsed already emits nothing: the editor follows here too.
  onCurvesWidgetExpanded(mUi->curvesAdvancedWidget->isExpanded());
}

void ZRCoreStackPaneToneEnhancer::onCurvesWidgetExpanded(bool expanded) {
  // isHidden reports the widget's own flag, while isVisible would also be false whenever the pane
  // itself is not on screen. Nothing happens when the state already fits, so the first show can
  // reach this twice, by signal and by direct call, without harm.
  if (expanded && mUi->curvesWidget->isHidden()) mUi->curvesWidget->show();
  if (!expanded && !mUi->curvesWidget->isHidden()) mUi->curvesWidget->hide();
}

void ZRCoreStackPaneToneEnhancer::onAutoButtonClicked(bool checked) {
  ZRCoreStackBundleToneEnhancer* tone = toneEnhancer();
  if (!tone) return;
  // The bundle is changed inside the callback so that the change falls within the undo edit; made
  // before this call, it would lie outside it. The value of checked is the state after the click.
  paneedits::PushLoadFormEdit(this, [&] { tone->setAutoAdjust(checked, true); });
  // Auto can alter several tone values at once, so all controls are read again before the stack is
  // told of the change.
  reload();
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

// Lets a manual edit end Auto. With Auto on, a contrast change passes all tests, switches Auto
// off, updates the undo entry and reloads; a clarity change returns early and Auto stays on. Once
// Auto is off the test on autoAdjust stops here, so further edits, or a call caused by the reload
// itself, do not repeat the work.
void ZRCoreStackPaneToneEnhancer::itemDescChanged(ZRCoreStackPaneItemDesc* binding) {
  ZRCoreStackPane::itemDescChanged(binding);
  ZRCoreStackBundleToneEnhancer* tone = toneEnhancer();
  if (!tone || !binding || !endsAuto(binding->key()) || !tone->autoAdjust()) return;
  // The user's value stands; the automatic values go.
  tone->setAutoAdjust(false, false);
  // The control's command went onto the undo stack with Auto still on.
  paneedits::RefreshLastAfterState(this);
  // Shows the Auto button as off and the other sliders at the values now in the bundle.
  reload();
}

// This slot and the two below only forward to mEditing, which exists for as long as they are
// connected.
void ZRCoreStackPaneToneEnhancer::onCurveTypeChanged(ZRBezierCurveType inCurveType) {
  mEditing->curveTypeChanged(inCurveType);
}

// The curve pointer is passed straight on and not kept by the pane.
void ZRCoreStackPaneToneEnhancer::onCurvesChanging(ZRBezierCurveType inCurveType, ZRBezierCurve* inCurve) {
  mEditing->curveChanging(inCurveType, inCurve);
}

void ZRCoreStackPaneToneEnhancer::onCurvesChanged(ZRBezierCurveType inCurveType, ZRBezierCurve* inCurve) {
  mEditing->curveChanged(inCurveType, inCurve);
}
