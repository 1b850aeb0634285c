#include "ZRCoreStackPaneBlackAndWhite.h"

#include "PCBundleSupport.h"
#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackBundleBlackAndWhite.h"
#include "ZRCoreStackPaneEdits.h"
#include "ZRCoreStackPaneTargetBrightness.h"

#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QSignalBlocker>
#include <QSpacerItem>

#include <iterator>

namespace {

const char kControlMap[] = R"([
  {"widget": "redSlider", "label": "redLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseRed", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[88,19,21],[147,90,91]]},
  {"widget": "yellowSlider", "label": "yellowLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseYellow", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[122,87,17],[176,148,98]]},
  {"widget": "greenSlider", "label": "greenLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseGreen", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[4,68,13],[102,165,98]]},
  {"widget": "aquaSlider", "label": "aquaLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseAqua", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[0,66,53],[0,168,150]]},
  {"widget": "blueSlider", "label": "blueLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseBlue", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[0,81,104],[76,169,182]]},
  {"widget": "magentaSlider", "label": "magentaLabel", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "key": "BlackAndWhiteColorResponseMagenta", "item_type": "sliderSteppedFloat", "range": "minus100ToPlus100", "gradient_colors": [[62,64,62],[128,8,61],[193,86,140]]},
  {"widget": "styleGroupWidget", "stack_item": "ZRCoreFilterBlackAndWhiteColorResponse", "item_type": "groupButtons"},
  {"widget": "filmGrainComboBox", "stack_item": "ZRCoreFilterFilmGrain", "key": "FilmGrainName", "item_type": "combo", "item_value_type": "string"},
  {"widget": "amountSlider", "label": "amountLabel", "stack_item": "ZRCoreFilterFilmGrain", "key": "FilmGrainAmount", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "sizeSlider", "label": "sizeLabel", "stack_item": "ZRCoreFilterFilmGrain", "key": "FilmGrainSize", "item_type": "sliderFloat", "range": "Automatic"}
])";

// The colour response in the order the saved values keep it.
const CFStringRef kResponseKeys[6] = {
    CFSTR(ZRPARAM_BlackAndWhiteColorResponseRed),  CFSTR(ZRPARAM_BlackAndWhiteColorResponseYellow),
    CFSTR(ZRPARAM_BlackAndWhiteColorResponseGreen), CFSTR(ZRPARAM_BlackAndWhiteColorResponseAqua),
    CFSTR(ZRPARAM_BlackAndWhiteColorResponseBlue), CFSTR(ZRPARAM_BlackAndWhiteColorResponseMagenta),
};

const paneforms::StyleButton kStyles[] = {
    {"greenButton", ":/ZRWidgets/PresetButtons/BW/BWFilterGreen.png"},
    {"yellowButton", ":/ZRWidgets/PresetButtons/BW/BWFilterYellow.png"},
    {"redButton", ":/ZRWidgets/PresetButtons/BW/BWFilterRed.png"},
    {"infraredButton", ":/ZRWidgets/PresetButtons/BW/BWFilterInfrared.png"},
    {"moreButton", ":/ZRWidgets/PresetButtons/MoreRound.png"},
};

QString tr(const char* text) { return QCoreApplication::translate("Ui_ZRCoreStackPaneBlackAndWhite", text); }

}  // namespace

void Ui_ZRCoreStackPaneBlackAndWhite::setupUi(QWidget* pane) {
  using namespace paneforms;
  if (pane->objectName().isEmpty()) pane->setObjectName(QStringLiteral("ZRCoreStackPaneBlackAndWhite"));
  pane->resize(246, 420);
  formLayout = MakePaneForm(pane, "formLayout");
  StyleRowLook look;
  look.minimumWidth = 46;
  look.checkable = true;
  look.minimumRowHeight = 0;
  styleGroupWidget = MakeStyleRow(pane, kStyles, int(std::size(kStyles)), look);
  formLayout->addRow(styleGroupWidget);
  formLayout->addRow(MakeLine(pane, "line"));

  dropButton = new MavrelToolButton(pane);
  dropButton->setObjectName(QStringLiteral("dropButton"));
  dropButton->setFixedSize(32, 32);
  dropButton->setIcon(QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/ToolButtons/BWTBT.png")))));
  dropButton->setIconSize(QSize(24, 24));
  // Its click reads the checked state and the end of its session unchecks it.
  dropButton->setCheckable(true);
  widget_3 = new QWidget(pane);
  widget_3->setObjectName(QStringLiteral("widget_3"));
  auto* autoRow = new QHBoxLayout(widget_3);
  autoRow->setSpacing(0);
  autoRow->setContentsMargins(0, 0, 0, 0);
  mLabel_6 = new MavrelLabel(widget_3);
  mLabel_6->setObjectName(QStringLiteral("mLabel_6"));
  autoRow->addWidget(mLabel_6);
  autoRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  autoButton = MakeButton(widget_3, "autoButton");
  autoButton->setCheckable(true);
  autoRow->addWidget(autoButton);
  formLayout->addRow(dropButton, widget_3);

  struct Row {
    MavrelLabel*& label;
    MavrelGradientSteppedHSliderEditWidget*& slider;
    const char* labelName;
    const char* sliderName;
  };
  const Row rows[] = {{redLabel, redSlider, "redLabel", "redSlider"},
                      {yellowLabel, yellowSlider, "yellowLabel", "yellowSlider"},
                      {greenLabel, greenSlider, "greenLabel", "greenSlider"},
                      {aquaLabel, aquaSlider, "aquaLabel", "aquaSlider"},
                      {blueLabel, blueSlider, "blueLabel", "blueSlider"},
                      {magentaLabel, magentaSlider, "magentaLabel", "magentaSlider"}};
  for (const Row& row : rows) {
    row.label = MakeRowLabel(pane, row.labelName);
    row.slider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, row.sliderName);
    formLayout->addRow(row.label, row.slider);
  }
  formLayout->addRow(MakeLine(pane, "line_2"));

  filmGrainLabel = new MavrelLabel(pane);
  filmGrainLabel->setObjectName(QStringLiteral("filmGrainLabel"));
  filmGrainLabel->setMinimumHeight(22);
  formLayout->addRow(new QWidget(pane), filmGrainLabel);
  filmLabel = MakeRowLabel(pane, "filmLabel");
  filmGrainComboBox = MakeField<MavrelComboBox>(pane, "filmGrainComboBox");
  formLayout->addRow(filmLabel, filmGrainComboBox);
  amountLabel = MakeRowLabel(pane, "amountLabel");
  amountSlider = MakeField<MavrelHSliderEditWidget>(pane, "amountSlider");
  formLayout->addRow(amountLabel, amountSlider);
  sizeLabel = MakeRowLabel(pane, "sizeLabel");
  sizeSlider = MakeField<MavrelHSliderEditWidget>(pane, "sizeSlider");
  formLayout->addRow(sizeLabel, sizeSlider);

  widget_2 = MakeResetRow(pane, "widget_2", resetButton);
  formLayout->addRow(widget_2);
  retranslateUi(pane);
  QMetaObject::connectSlotsByName(pane);
}

void Ui_ZRCoreStackPaneBlackAndWhite::retranslateUi(QWidget* pane) {
  using paneforms::SetRowTexts;
  using paneforms::SetStyleTexts;
  pane->setWindowTitle(tr("Black & White"));
  SetStyleTexts(styleGroupWidget, "greenButton", tr("Green"), tr("Green"));
  SetStyleTexts(styleGroupWidget, "yellowButton", tr("Yellow"), tr("Yellow"));
  SetStyleTexts(styleGroupWidget, "redButton", tr("Red"), tr("Red"));
  SetStyleTexts(styleGroupWidget, "infraredButton", tr("Infrared"), tr("Infrared"));
  SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  dropButton->setToolTip(tr("Adjust the brightness of the area"));
  mLabel_6->setText(tr("Color Response:"));
  autoButton->setText(tr("Auto"));
  autoButton->setToolTip(tr("Automatically set the color response"));
  SetRowTexts(redLabel, redSlider, tr("Red"), tr("Lighten or darken the red areas of the original"));
  SetRowTexts(yellowLabel, yellowSlider, tr("Yellow"), tr("Lighten or darken the yellow areas of the original"));
  SetRowTexts(greenLabel, greenSlider, tr("Green"), tr("Lighten or darken the green areas of the original"));
  SetRowTexts(aquaLabel, aquaSlider, tr("Aqua"), tr("Lighten or darken the aqua areas of the original"));
  SetRowTexts(blueLabel, blueSlider, tr("Blue"), tr("Lighten or darken the blue areas of the original"));
  SetRowTexts(magentaLabel, magentaSlider, tr("Magenta"), tr("Lighten or darken the magenta areas of the original"));
  filmGrainLabel->setText(tr("Film Grain:"));
  SetRowTexts(filmLabel, filmGrainComboBox, tr("Film"), tr("Select a film type"));
  SetRowTexts(amountLabel, amountSlider, tr("Amount"), tr("Set the amount of the film grain"));
  SetRowTexts(sizeLabel, sizeSlider, tr("Size"), tr("Set the size of the film grain"));
  resetButton->setText(tr("Reset"));
}

ZRCoreStackPaneBlackAndWhite::ZRCoreStackPaneBlackAndWhite(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneBlackAndWhite) {
  mUi->setupUi(this);
  connect(mUi->autoButton, &QAbstractButton::clicked, this, &ZRCoreStackPaneBlackAndWhite::onAutoButtonClicked);
  connect(mUi->dropButton, &QAbstractButton::clicked, this,
          &ZRCoreStackPaneBlackAndWhite::onTargetBrightnessButtonClicked);
  initColorResponseIndexMap();
  ZRCoreStackPaneTargetBrightness::Config target;
  target.indexKey = CFSTR(ZRPARAM_BlackAndWhiteColorResponseIndex);
  target.keyForRange = [this](int range) { return colorResponseKey(range); };
  mTarget = std::make_unique<ZRCoreStackPaneTargetBrightness>(this, mUi->dropButton, target);
}

ZRCoreStackPaneBlackAndWhite::~ZRCoreStackPaneBlackAndWhite() {
  mTarget.reset();
  delete mUi;
}

void ZRCoreStackPaneBlackAndWhite::initColorResponseIndexMap() {
  mColorResponseKeys.clear();
  for (int i = 0; i < 6; ++i) mColorResponseKeys.insert(i, pcbundle::qstring(kResponseKeys[i]));
}

void ZRCoreStackPaneBlackAndWhite::populateFilmGrainCombo() { populateFilmGrainComboBox(*mUi->filmGrainComboBox); }

ZRCoreStackBundleBlackAndWhite* ZRCoreStackPaneBlackAndWhite::blackAndWhite() const {
  return dynamic_cast<ZRCoreStackBundleBlackAndWhite*>(bundle());
}

int32_t ZRCoreStackPaneBlackAndWhite::initialize(ZRCoreStackPaneParams& params) {
  populateFilmGrainCombo();
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = initCtrls(bundle(), kControlMap);
  if (result != kZRNoErr) return PC_LOGGED(result);
  return PC_LOGGED(reload());
}

int32_t ZRCoreStackPaneBlackAndWhite::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  if (ZRCoreStackBundleBlackAndWhite* bw = blackAndWhite()) {
    const QSignalBlocker blocker(mUi->autoButton);
    mUi->autoButton->setChecked(bw->autoAdjust());
  }
  return result;
}

void ZRCoreStackPaneBlackAndWhite::onAutoButtonClicked() {
  ZRCoreStackBundleBlackAndWhite* bw = blackAndWhite();
  if (!bw) return;
  paneedits::PushSnapshotEdit(this, [&] {
    ZRCoreStackItem* response = bw->stackItemAtIndex(0);
    if (mUi->autoButton->isChecked()) {
      mSavedManual = true;
      for (int i = 0; i < 6; ++i) mManual[i] = response ? response->paramFloat(kResponseKeys[i]) : 0.0f;
      bw->setAutoAdjust(true);
    } else {
      if (mSavedManual) {
        mSavedManual = false;
        for (int i = 0; i < 6 && response; ++i) response->setParamFloat(kResponseKeys[i], mManual[i]);
      }
      bw->setAutoAdjust(false);
    }
  });
}

void ZRCoreStackPaneBlackAndWhite::itemDescChanged(ZRCoreStackPaneItemDesc*) {
  ZRCoreStackBundleBlackAndWhite* bw = blackAndWhite();
  if (!bw || !bw->autoAdjust() || !bw->autoAdjustValues()) return;
  if (!paneedits::ItemDiffersFrom(bw->stackItemAtIndex(0), bw->autoAdjustValues())) return;
  bw->setAutoAdjust(false);
  // The control's command went onto the undo stack with Auto still on.
  paneedits::RefreshLastAfterState(this);
  reload();
}

void ZRCoreStackPaneBlackAndWhite::onTargetBrightnessButtonClicked() { mTarget->buttonClicked(); }

void ZRCoreStackPaneBlackAndWhite::targetBrightnessChangedSlot(int colorResponseColor) {
  mTarget->changed(colorResponseColor);
}

void ZRCoreStackPaneBlackAndWhite::targetBrightnessChangingSlot(ZRPointF inPoint, int colorResponseColor,
                                                                ZRPointF colorResponseValue) {
  mTarget->changing(inPoint, colorResponseColor, colorResponseValue);
}

void ZRCoreStackPaneBlackAndWhite::clearTargetBrightnessButton() { mTarget->sessionCleared(); }
