/*
 * Edits the portrait enhancer on the bundle's first stack item: sliders, style buttons and a skin
 * colour. One JSON map serves the sliders twice, first to build their rows in setupUi and then,
 * through initCtrls, to bind them to parameters. The skin colour has no entry in that map and
 * takes its own path: picker and dropper events go to mDropper, whose hooks write the item and
 * repaint the button, while reload copies the stored colour back to the button. The show-skin flag
 * sits among the same filter parameters, which is why a snapshot has to mask it.
 */
#include "ZRCoreStackPaneSkinRetouching.h"

#include "PCBundleSupport.h"
#include "IPaneToolSessions.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackPaneColorDropper.h"

#include <ZRQtStack/ZRCoreFilter.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonItem.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <iterator>

namespace {

// Entry order is layout order: setupUi takes the first four sliders for the block above the skin
// colour and the fifth for the row below it, so a slider inserted here shifts that split and the
// counts 4 and 1 have to follow. The slider names are also the keys for rows.take. The last entry
// has no texts because retranslateUi sets those of the style buttons.
const char kControlMap[] = R"([
  {"widget": "blemishesSlider", "label": "blemishesLabel", "stack_item": "ZRCoreFilterPortraitEnhancer", "key": "PortraitEnhancerBlemishes", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Blemishes", "tip": "Reduces blemishes like acne, pores and fine lines like concealer"},
  {"widget": "smoothingSlider", "label": "smoothingLabel", "stack_item": "ZRCoreFilterPortraitEnhancer", "key": "PortraitEnhancerSmoothing", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Smoothing", "tip": "Smoothes the skin like foundation"},
  {"widget": "shineSlider", "label": "shineLabel", "stack_item": "ZRCoreFilterPortraitEnhancer", "key": "PortraitEnhancerShine", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Shine", "tip": "Reduces shine like powder"},
  {"widget": "evennessSlider", "label": "evennessLabel", "stack_item": "ZRCoreFilterPortraitEnhancer", "key": "PortraitEnhancerEvenness", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Evenness", "tip": "Evens out the hue of the skin to reduce red blotches or green shadows"},
  {"widget": "skinColorRangeSlider", "label": "skinColorRangeLabel", "stack_item": "ZRCoreFilterPortraitEnhancer", "key": "PortraitEnhancerSkinRange", "item_type": "sliderFloat", "range": "Automatic",
   "text": "Range", "tip": "Adjust the range of the skin color selection"},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterPortraitEnhancer", "item_type": "groupButtons"}
])";

const CFStringRef kSkinColorKey = CFSTR(ZRPARAM_PortraitEnhancerSkinColor);
const CFStringRef kShowSkinKey = CFSTR(ZRPARAM_PortraitEnhancerShowSkin);

const paneforms::StyleButton kStyles[] = {
    {"subtleButton", ":/ZRWidgets/PresetButtons/SkinRetouching/Subtle.png"},
    {"moderateButton", ":/ZRWidgets/PresetButtons/SkinRetouching/Moderate.png"},
    {"strongButton", ":/ZRWidgets/PresetButtons/SkinRetouching/Strong.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/More.png"},
};

// The Ui class is no QObject and has no tr of its own. The context equals the one given to
// ZRCorePaneMapRows, which keeps all texts of the pane under one translation context.
QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneSkinRetouching", text); }

// Alpha is dropped: QColor(200, 150, 120, 128) becomes ZRColor(200, 150, 120, 255).
ZRColor colorOf(const QColor& color) { return ZRColor(color.red(), color.green(), color.blue(), 255); }

}  // namespace

void Ui_ZRCoreStackPaneSkinRetouching::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneSkinRetouching"));
  pane->resize(246, 261);
  formLayout = MakePaneForm(pane, "formLayout");
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)));
  if (auto* subtle = styleGroupWidget->findChild<MavrelToolButtonItem*>(QStringLiteral("subtleButton"))) {
    QFont font = subtle->font();
    font.setPointSize(10);
    subtle->setFont(font);
  }
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line1"));
  rows = ZRCorePaneMapRows(kControlMap, "Ui_ZRCoreStackPaneSkinRetouching");
  ZRCorePaneMapRows::Look rowLook;
  // Adds the first four map entries. The take calls hand out the label and slider of a row by
  // name, so they come after the addRows call that covers it.
  rows.addRows(pane, formLayout, 4);
  rows.take("blemishesSlider", blemishesLabel, blemishesSlider);
  rows.take("smoothingSlider", smoothingLabel, smoothingSlider);
  rows.take("shineSlider", shineLabel, shineSlider);
  rows.take("evennessSlider", evennessLabel, evennessSlider);
  smoothingSlider->setMaximum(100);
  shineSlider->setMinimum(0);
  evennessSlider->setMinimum(0);
  formLayout->addRow(MakeLine(pane, "line2"));

  // The dropper goes in the form's label column, pushed right by the spacer before it, and the
  // colour button goes in the field column, held left by the spacer after it.
  skinColorDropperWidget = new QWidget(pane);
  skinColorDropperWidget->setObjectName(QStringLiteral("skinColorDropperWidget"));
  skinColorDropperWidget->setMinimumWidth(78);
  auto* dropperRow = new QHBoxLayout(skinColorDropperWidget);
  dropperRow->setSpacing(0);
  dropperRow->setContentsMargins(8, 0, 0, 0);
  dropperRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  skinColorDropperButton = new MavrelDropperToolButton(skinColorDropperWidget);
  skinColorDropperButton->setObjectName(QStringLiteral("skinColorDropperButton"));
  skinColorDropperButton->setButtonStyle(2);
  skinColorDropperButton->setIcon(
      QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Cursors/eyedropper_cursor.png")))));
  skinColorDropperButton->setCheckable(true);
  dropperRow->addWidget(skinColorDropperButton);
  skinColorWidget = new QWidget(pane);
  skinColorWidget->setObjectName(QStringLiteral("skinColorWidget"));
  skinColorWidget->setMinimumSize(154, 32);
  auto* colorRow = new QHBoxLayout(skinColorWidget);
  colorRow->setSpacing(2);
  colorRow->setContentsMargins(0, 0, 0, 0);
  skinColorLabel = new MavrelLabel(skinColorWidget);
  skinColorLabel->setObjectName(QStringLiteral("skinColorLabel"));
  colorRow->addWidget(skinColorLabel);
  skinColorButton = new MavrelColorPickerButton(skinColorWidget);
  skinColorButton->setObjectName(QStringLiteral("skinColorButton"));
  skinColorButton->setFixedSize(30, 20);
  colorRow->addWidget(skinColorButton);
  colorRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  formLayout->addRow(skinColorDropperWidget, skinColorWidget);
  rowLook.labelPointSize = 11;
  // Adds the one slider entry that is left, skinColorRangeSlider, this time with 11 point label
  // text.
  rows.addRows(pane, formLayout, 1, rowLook);
  rows.take("skinColorRangeSlider", skinColorRangeLabel, skinColorRangeSlider);
  skinColorRangeSlider->setRange(0, 200);

  resetWidget = MakeResetRow(pane, "resetWidget", resetButton);
  formLayout->addRow(resetWidget);
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneSkinRetouching::retranslateUi(QWidget* pane) {
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Skin Retouching"));
  SetStyleTexts(styleGroupWidget, "subtleButton", tr("Subtle"), tr("A subtle natural retouch that reduces blemishes"));
  SetStyleTexts(styleGroupWidget, "moderateButton", tr("Moderate"), tr("Reduces blemishes and smoothes the skin"));
  SetStyleTexts(styleGroupWidget, "strongButton", tr("Strong"),
                tr("Heavy smoothing and blemish reduction with reduced shine"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  skinColorDropperButton->setToolTip(tr("Capture a Skin Color"));
  skinColorLabel->setText(tr("Skin Color:"));
  skinColorButton->setToolTip(tr("Adjust the skin color selection"));
  rows.retranslate();
  resetButton->setText(tr("Reset"));
}

// setupUi runs first, as the dropper and the connections take pointers to its widgets. The hooks
// call bundle() at the moment of use, so the dropper can be created before initialize has supplied
// a bundle.
ZRCoreStackPaneSkinRetouching::ZRCoreStackPaneSkinRetouching(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneSkinRetouching) {
  mUi->setupUi(this);
  ZRCoreStackPaneColorDropper::Hooks hooks;
  hooks.write = [this](const ZRColor& color) { setPortraitEnhancerSkinColor(bundle(), color); };
  hooks.showColor = [this](const ZRColor& color) { updateColorButton(color); };
  mDropper = std::make_unique<ZRCoreStackPaneColorDropper>(this, mUi->skinColorDropperButton,
                                                           IPaneToolSessions::kToolColorDropper, hooks);
  mConnections = {
      connect(mUi->skinColorDropperButton, &QAbstractButton::clicked, this,
              &ZRCoreStackPaneSkinRetouching::onDropperColorClicked),
      connect(mUi->skinColorButton, &MavrelColorPickerButton::colorChanging, this,
              &ZRCoreStackPaneSkinRetouching::onColorPickerChanging),
      connect(mUi->skinColorButton, &MavrelColorPickerButton::colorChanged, this,
              &ZRCoreStackPaneSkinRetouching::onColorPickerChanged),
      connect(mUi->skinColorRangeSlider, &MavrelHSliderEditWidgetBase::sliderPressed, this,
              &ZRCoreStackPaneSkinRetouching::onSkinColorRangeSliderPressed),
      connect(mUi->skinColorRangeSlider, &MavrelHSliderEditWidgetBase::sliderReleased, this,
              &ZRCoreStackPaneSkinRetouching::onSkinColorRangeSliderReleased),
      // A cancelled chooser leaves the colour and the history as they were.
      connect(mUi->skinColorButton, &MavrelColorPickerButton::colorPickerCanceled, this,
              [this] { mDropper->chooserCanceled(); }),
  };
  mUi->skinColorRangeSlider->lineEdit()->installEventFilter(this);
}

// The widgets are children of the pane and outlive this body, so the event filter and the signals
// are detached while mUi and mDropper still exist; a late signal would otherwise reach a slot that
// uses a deleted object. Deleting mUi frees the struct of pointers, not the widgets.
ZRCoreStackPaneSkinRetouching::~ZRCoreStackPaneSkinRetouching() {
  mUi->skinColorRangeSlider->lineEdit()->removeEventFilter(this);
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  mDropper.reset();
  delete mUi;
}

// The base class takes in params first, because bundle() is used right after. initCtrls binds the
// controls before reload fills them. A failing step returns its code and skips the rest.
int32_t ZRCoreStackPaneSkinRetouching::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

// The colour button is not in the control map, so its value is fetched here. If the base reload
// fails, the button keeps the colour it had.
int32_t ZRCoreStackPaneSkinRetouching::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  if (result != kZRNoErr) return PC_LOGGED(result);
  updateColorButton(portraitEnhancerSkinColor(bundle()));
  return kZRNoErr;
}

// Opaque black stands for a missing bundle or first item, so a caller cannot tell that case from a
// stored black.
ZRColor ZRCoreStackPaneSkinRetouching::portraitEnhancerSkinColor(ZRCoreStackBundle* bundle) {
  ZRCoreStackItem* item = bundle ? bundle->stackItemAtIndex(0) : nullptr;
  return item ? pcbundle::colorParam(item, kSkinColorKey) : ZRColor(0, 0, 0, 255);
}

// Without a bundle or a first item the colour is dropped, and the caller is not told.
void ZRCoreStackPaneSkinRetouching::setPortraitEnhancerSkinColor(ZRCoreStackBundle* bundle, const ZRColor& color) {
  if (ZRCoreStackItem* item = bundle ? bundle->stackItemAtIndex(0) : nullptr)
    pcbundle::setColorParam(item, kSkinColorKey, color);
}

// The blocker stops any signal setColor might emit, which would send a colour that is merely being
// displayed through mDropper as if the user had chosen it.
void ZRCoreStackPaneSkinRetouching::updateColorButton(const ZRColor& color) {
  const QSignalBlocker blocker(mUi->skinColorButton);
  // A stored value above 1 reads back above 255: the button shows the nearest colour.
  auto shown = [](int value) { return qBound(0, value, 255); };
  // QColor::setRgb makes the colour invalid when a component lies outside 0 to 255, hence the
  // clamp: (300, 128, 0) is shown as (255, 128, 0).
  QColor qcolor;
  qcolor.setRgb(shown(color.red()), shown(color.green()), shown(color.blue()), 255);
  mUi->skinColorButton->setColor(qcolor);
}

// Masks the flag around the base snapshot. With the Range slider held the flag is true: it is set
// to false, the base class records the bundle, and then it is set to true again, so the view goes
// on while the snapshot holds false. An early return between the two writes would leave the view
// switched off. Without a filter the base snapshot is taken as it is.
void ZRCoreStackPaneSkinRetouching::createInfoUndo(CFMutableDictionaryRef& info) {
  ZRCoreStackItem* item = bundle() ? bundle()->stackItemAtIndex(0) : nullptr;
  ZRCoreFilter* filter = item ? item->filter() : nullptr;
  const bool showing = filter && filter->paramBool(kShowSkinKey);
  if (filter) filter->setParamBool(kShowSkinKey, false);
  ZRCoreStackPane::createInfoUndo(info);
  if (filter) filter->setParamBool(kShowSkinKey, showing);
}

// The flag is written before stackChanged, so whoever reacts to the notice finds the new value.
// Without a first item neither happens; without a controller the flag is still stored.
void ZRCoreStackPaneSkinRetouching::showSkin(bool show) {
  ZRCoreStackItem* item = bundle() ? bundle()->stackItemAtIndex(0) : nullptr;
  if (!item) return;
  item->setParamBool(kShowSkinKey, show);
  if (ZRCoreStackCtrlr* stack = stackCtrlr()) stack->stackChanged(false);
}

// Press and release set the flag outright and keep no count, as do the focus events below, so the
// latest of them decides what is shown.
void ZRCoreStackPaneSkinRetouching::onSkinColorRangeSliderPressed() { showSkin(true); }

void ZRCoreStackPaneSkinRetouching::onSkinColorRangeSliderReleased() { showSkin(false); }

// Watches focus without consuming it: QObject::eventFilter returns false, so the field still
// handles the event itself. mUi is read for each incoming event, which is why the destructor
// removes the filter before deleting it.
bool ZRCoreStackPaneSkinRetouching::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mUi->skinColorRangeSlider->lineEdit()) {
    if (event->type() == QEvent::FocusIn)
      showSkin(true);
    else if (event->type() == QEvent::FocusOut)
      showSkin(false);
  }
  return QObject::eventFilter(watched, event);
}

void ZRCoreStackPaneSkinRetouching::onColorPickerChanging(const QColor& inColor) {
  mDropper->colorChanging(colorOf(inColor));
}

// The true argument sets a chooser result apart from a dropper pick, which onDropperColorChanged
// passes on without it.
void ZRCoreStackPaneSkinRetouching::onColorPickerChanged(const QColor& inColor) {
  mDropper->colorChanged(colorOf(inColor), true);
}

void ZRCoreStackPaneSkinRetouching::onDropperColorClicked(bool) { mDropper->buttonClicked(); }

// The dropper slots receive a ZRColor already, so unlike the chooser slots they skip colorOf and
// pass the alpha on as it came.
void ZRCoreStackPaneSkinRetouching::onDropperColorChanging(const ZRColor& color) { mDropper->colorChanging(color); }

void ZRCoreStackPaneSkinRetouching::onDropperColorChanged(const ZRColor& color) { mDropper->colorChanged(color); }

void ZRCoreStackPaneSkinRetouching::onClearOneShotToolSession() { mDropper->sessionCleared(); }
