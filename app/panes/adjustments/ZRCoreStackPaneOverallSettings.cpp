/*
 * Builds the pane that heads the filter stack and turns its clicks into calls on the registry, the
 * controller and the undo stack. setupUi stacks five parts: opacity, a button row, the filter
 * list, blending options and masking options. The first show closes the last three, and the row's
 * toggles then open at most one at a time. One initialize takes the flags and the registry; for a
 * bound pane it calls the other, which ties the blending rows to the bundle through kCtrlsR.
 * Opening or closing a part resizes the pane by the difference in height.
 */
#include "ZRCoreStackPaneOverallSettings.h"

#include "ZRCorePaneFormParts.h"
#include "PCBundleSupport.h"
#include "IPaneController.h"
#include "IPaneToolSessions.h"
#include "ZRCoreStackBundleOverallSettings.h"
#include "ZRCoreStackFiltersTableView.h"
#include "ZRCoreStackOptionsWidget.h"
#include "ZRCoreStackPaneCtrlr.h"

#include <HBX/HBXUndoStack.h>

#include <ZRWidgets/MavrelBlendModeComboBox.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelLines.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/ZRTheme.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCmdBundleChange.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>

#include <ZRCore/ZRErrors.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

// The face of the head row's Reset All button: a turning arrow. The button is 21 pixels
// wide, so without a face the tool button would draw its text "Reset All" cut to a few
// letters. Drawn at twice the icon size for high-density screens; the disabled face is
// the style's own dimming of it.
QIcon resetAllFace(const QColor& color) {
  constexpr int kSide = 32;
  QPixmap pixmap(kSide, kSide);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QPen pen(color, 3.0, Qt::SolidLine, Qt::RoundCap);
  painter.setPen(pen);
  // The ring spans 6 to 26 both ways, so the 3 pixel pen stays inside the pixmap. Qt counts angles
  // in sixteenths of a degree, counterclockwise from three o'clock: the arc starts at 90, the top,
  // and its span of -290 ends at -200, which is 160 degrees, leaving a gap of 70 at the upper
  // left.
  const QRectF ring(6, 6, kSide - 12, kSide - 12);
  // Most of a ring, run against the clock from the upper left round to the top, where the
  // head points on into the gap.
  painter.drawArc(ring, 90 * 16, -290 * 16);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  // With a side of 32 the points are (17, 0), (10, 6) and (17, 12): a triangle whose tip points
  // left at y = 6, the height of the ring's top, so the head sits on the open end of the arc.
  const QPointF head[] = {QPointF(kSide / 2.0 + 1, 0), QPointF(kSide / 2.0 - 6, 6), QPointF(kSide / 2.0 + 1, 12)};
  painter.drawPolygon(head, 3);
  // The painter has to let go of the pixmap before the pixmap is copied into the icon.
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

// The map of the rows that initCtrls binds to the bundle, one entry for each value. The widget and
// label strings repeat the object names given in setupUi, so a rename has to be made in both
// places. The dropper, the reset buttons and the masking controls have no entry here; the
// constructor connects them by hand.
const char ZRCoreStackPaneOverallSettings::kCtrlsR[] = R"([
  {"widget": "blendingOptionsOpacitySlider", "label": "blendingOptionsOpacityLabel",
   "stack_item": "ZRCoreFilterBlendingOptions", "key": "BlendingOptionsOpacity", "item_type": "sliderFloat",
   "range": "Automatic"},
  {"widget": "blendingOptionsBlendingComboBox", "label": "blendingOptionsBlendingTypeLabel",
   "stack_item": "ZRCoreFilterBlendingOptions", "key": "BlendingOptionsBlendMode", "item_type": "blendModeCombo"},
  {"widget": "blendingOptionsApplyToComboBox", "label": "blendingOptionsApplyToLabel",
   "stack_item": "ZRCoreFilterBlendingOptions", "key": "BlendingOptionsApplyType", "item_type": "combo"},
  {"widget": "blendingOptionsRangeSlider", "label": "blendingOptionsRangeLabel",
   "stack_item": "ZRCoreFilterBlendingOptions", "key": "BlendingOptionsApplyRange", "item_type": "sliderFloat",
   "range": "Automatic"},
  {"widget": "blendingOptionsHighlightsSlider", "label": "blendingOptionsHighlightsLabel",
   "stack_item": "ZRCoreFilterBlendingOptions", "key": "BlendingOptionsProtectHighlights", "item_type": "sliderInt",
   "range": "Automatic"},
  {"widget": "blendingOptionsShadowsSlider", "label": "blendingOptionsShadowsLabel",
   "stack_item": "ZRCoreFilterBlendingOptions", "key": "BlendingOptionsProtectShadows", "item_type": "sliderInt",
   "range": "Automatic"},
  {"widget": "blendingOptionsSkinSlider", "label": "blendingOptionsSkinLabel",
   "stack_item": "ZRCoreFilterBlendingOptions", "key": "BlendingOptionsProtectSkin", "item_type": "sliderFloat",
   "range": "Automatic"}
])";

using namespace paneforms;

namespace {

// The translation context under which Tr looks up each text. Changing it detaches the texts from
// translations filed under the old name, and they then show in English.
const char kContext[] = "ZRCoreStackPaneOverallSettings";

// Looks the text up at the time of the call and returns the source text itself when no translation
// is found, so a label is not left blank by a missing entry.
QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

// Creates the parts from top to bottom, all of them in the layout and none hidden; closing those
// that start closed is left to showEvent. Each widget gets a parent inside the pane and is deleted
// with it, so the pointers kept here are plain references.
void Ui_ZRCoreStackPaneOverallSettings::setupUi(QWidget* widget) {
  if (widget->objectName().isEmpty()) widget->setObjectName(QStringLiteral("ZRCoreStackPaneOverallSettings"));
  paneLayout = new QVBoxLayout(widget);
  paneLayout->setObjectName(QStringLiteral("paneLayout"));
  paneLayout->setSpacing(0);
  paneLayout->setContentsMargins(6, 4, 6, 4);

  boOpacityWidget = new QWidget(widget);
  boOpacityWidget->setObjectName(QStringLiteral("boOpacityWidget"));
  QFormLayout* opacityForm = MakeForm(boOpacityWidget, "boOpacityWidgetLayout");
  blendingOptionsOpacityLabel = MakeLabel(boOpacityWidget, "blendingOptionsOpacityLabel");
  blendingOptionsOpacitySlider = MakeSlider(boOpacityWidget, "blendingOptionsOpacitySlider");
  opacityForm->addRow(blendingOptionsOpacityLabel, blendingOptionsOpacitySlider);
  paneLayout->addWidget(boOpacityWidget);

  addWidget = new QWidget(widget);
  addWidget->setObjectName(QStringLiteral("addWidget"));
  // The add button is centred by a stretch on each side and by two side widgets of the same
  // minimum width. On the right, buttons of 20 and 21 pixels need only 41 of the 55, so the
  // unequal contents do not push the middle button aside. Inside each side widget a further
  // stretch pushes the buttons to the outer edge.
  auto* row = new QHBoxLayout(addWidget);
  row->setObjectName(QStringLiteral("horizontalLayout"));
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 4);
  auto* leftWidget = new QWidget(addWidget);
  leftWidget->setObjectName(QStringLiteral("leftWidget"));
  leftWidget->setMinimumWidth(55);
  auto* leftLayout = new QHBoxLayout(leftWidget);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  auto* leftControls = new QWidget(leftWidget);
  leftControls->setObjectName(QStringLiteral("leftControlsWidget"));
  auto* leftControlsLayout = new QHBoxLayout(leftControls);
  leftControlsLayout->setContentsMargins(0, 0, 0, 0);
  leftControlsLayout->setSpacing(0);
  savePresetButton = new MavrelToolButton(leftControls);
  savePresetButton->setObjectName(QStringLiteral("savePresetButton"));
  savePresetButton->setFixedSize(18, 22);
  savePresetButton->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Save.png")));
  maskingOptionsButton = new MavrelMaskToolButton(leftControls);
  maskingOptionsButton->setObjectName(QStringLiteral("maskingOptionsButton"));
  maskingOptionsButton->setCheckable(true);
  leftControlsLayout->addWidget(savePresetButton);
  leftControlsLayout->addWidget(maskingOptionsButton);
  leftControlsLayout->addStretch();
  leftLayout->addWidget(leftControls);
  row->addWidget(leftWidget);
  row->addStretch();
  addButton = new MavrelToolButton(addWidget);
  addButton->setObjectName(QStringLiteral("addButton"));
  addButton->setFixedSize(50, 50);
  addButton->setIconSize(QSize(50, 50));
  addButton->setPopupMode(QToolButton::InstantPopup);
  addButton->setCheckable(true);
  addButton->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/OverallSettings/AddButtonEffects.png")));
  row->addWidget(addButton);
  row->addStretch();
  auto* rightWidget = new QWidget(addWidget);
  rightWidget->setObjectName(QStringLiteral("rightWidget"));
  rightWidget->setMinimumWidth(55);
  auto* rightLayout = new QHBoxLayout(rightWidget);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  auto* rightControls = new QWidget(rightWidget);
  rightControls->setObjectName(QStringLiteral("rightControlsWidget"));
  auto* rightControlsLayout = new QHBoxLayout(rightControls);
  rightControlsLayout->setContentsMargins(0, 0, 0, 0);
  rightControlsLayout->setSpacing(0);
  rightControlsLayout->addStretch();
  blendingOptionsButton = new MavrelBlendToolButton(rightControls);
  blendingOptionsButton->setObjectName(QStringLiteral("blendingOptionsButton"));
  blendingOptionsButton->setFixedSize(20, 22);
  blendingOptionsButton->setIconSize(QSize(16, 16));
  blendingOptionsButton->setCheckable(true);
  resetButton = new MavrelResetToolButton(rightControls);
  resetButton->setObjectName(QStringLiteral("resetButton"));
  resetButton->setFixedSize(21, 22);
  resetButton->setIconSize(QSize(16, 16));
  resetButton->setCheckable(false);
  resetButton->setProperty("textOnlyButtonStyle", false);
  resetButton->setIcon(resetAllFace(ZRTheme::TEXT_COLOR));
  rightControlsLayout->addWidget(blendingOptionsButton);
  rightControlsLayout->addWidget(resetButton);
  rightLayout->addWidget(rightControls);
  row->addWidget(rightWidget);
  paneLayout->addWidget(addWidget);

  filtersTableView = new ZRCoreStackFiltersTableView(widget);
  filtersTableView->setObjectName(QStringLiteral("filtersTableView"));
  filtersTableView->setMinimumHeight(30);
  paneLayout->addWidget(filtersTableView);

  boWidget = new QWidget(widget);
  boWidget->setObjectName(QStringLiteral("boWidget"));
  QFormLayout* boForm = MakeForm(boWidget, "formLayout_4");
  blendingOptionsBlendingTypeLabel = MakeLabel(boWidget, "blendingOptionsBlendingTypeLabel");
  blendingOptionsBlendingComboBox = new MavrelBlendModeComboBox(boWidget);
  blendingOptionsBlendingComboBox->setObjectName(QStringLiteral("blendingOptionsBlendingComboBox"));
  boForm->addRow(blendingOptionsBlendingTypeLabel, blendingOptionsBlendingComboBox);
  boForm->addRow(new MavrelHThinLine(boWidget));
  blendingOptionsRangeDropperButton = new MavrelDropperToolButton(boWidget);
  blendingOptionsRangeDropperButton->setObjectName(QStringLiteral("blendingOptionsRangeDropperButton"));
  blendingOptionsRangeDropperButton->setCheckable(true);
  auto* applyTo = new QWidget(boWidget);
  applyTo->setObjectName(QStringLiteral("blendingOptionsApplyToWidget"));
  auto* applyLayout = new QVBoxLayout(applyTo);
  applyLayout->setObjectName(QStringLiteral("verticalLayout_3"));
  applyLayout->setSpacing(2);
  applyLayout->setContentsMargins(0, 0, 0, 0);
  blendingOptionsApplyToLabel = new MavrelLabel(applyTo);
  blendingOptionsApplyToLabel->setObjectName(QStringLiteral("blendingOptionsApplyToLabel"));
  blendingOptionsApplyToComboBox = new MavrelComboBox(applyTo);
  blendingOptionsApplyToComboBox->setObjectName(QStringLiteral("blendingOptionsApplyToComboBox"));
  blendingOptionsApplyToComboBox->setMaxVisibleItems(50);
  // Reserves indices 0 to 12 with empty texts, which retranslateUi fills in. The count has to
  // agree with kApplyTo there. A Custom entry is not made here; when one is appended it lands at
  // index 13.
  for (int i = 0; i < 13; ++i) blendingOptionsApplyToComboBox->addItem(QString());
  applyLayout->addWidget(blendingOptionsApplyToLabel);
  applyLayout->addWidget(blendingOptionsApplyToComboBox);
  // The dropper button takes the label column of this row, so the label and its combo box are
  // stacked together in the field column.
  boForm->addRow(blendingOptionsRangeDropperButton, applyTo);
  blendingOptionsRangeLabel = MakeLabel(boWidget, "blendingOptionsRangeLabel");
  blendingOptionsRangeSlider = MakeSlider(boWidget, "blendingOptionsRangeSlider");
  boForm->addRow(blendingOptionsRangeLabel, blendingOptionsRangeSlider);
  boForm->addRow(new MavrelHThinLine(boWidget));
  blendingOptionsHighlightsLabel = MakeLabel(boWidget, "blendingOptionsHighlightsLabel");
  blendingOptionsHighlightsSlider = MakeSlider(boWidget, "blendingOptionsHighlightsSlider");
  boForm->addRow(blendingOptionsHighlightsLabel, blendingOptionsHighlightsSlider);
  blendingOptionsShadowsLabel = MakeLabel(boWidget, "blendingOptionsShadowsLabel");
  blendingOptionsShadowsSlider = MakeSlider(boWidget, "blendingOptionsShadowsSlider");
  boForm->addRow(blendingOptionsShadowsLabel, blendingOptionsShadowsSlider);
  blendingOptionsSkinLabel = MakeLabel(boWidget, "blendingOptionsSkinLabel");
  blendingOptionsSkinSlider = MakeSlider(boWidget, "blendingOptionsSkinSlider");
  boForm->addRow(blendingOptionsSkinLabel, blendingOptionsSkinSlider);
  auto* resetRow = new QWidget(boWidget);
  auto* resetLayout = new QHBoxLayout(resetRow);
  resetLayout->setContentsMargins(0, 0, 0, 0);
  resetLayout->addStretch();
  blendingOptionsResetButton = MakeButton(resetRow, "blendingOptionsResetButton");
  blendingOptionsResetButton->setButtonStyle(MavrelButton::kTextOnlyStyle);
  resetLayout->addWidget(blendingOptionsResetButton);
  // A row added as a single widget spans both columns, which lets the stretch push the Reset
  // button to the right edge of the whole form.
  boForm->addRow(resetRow);
  paneLayout->addWidget(boWidget);

  moWidget = new QWidget(widget);
  moWidget->setObjectName(QStringLiteral("moWidget"));
  auto* moGrid = new QGridLayout(moWidget);
  moGrid->setObjectName(QStringLiteral("gridLayout_2"));
  maskingOptionsThumbnail = new QLabel(moWidget);
  maskingOptionsThumbnail->setObjectName(QStringLiteral("maskingOptionsThumbnail"));
  // A fixed size, since maskingOptionsThumbnailSize reports this label's size to whoever prepares
  // the picture.
  maskingOptionsThumbnail->setFixedSize(64, 64);
  maskingOptionsThumbnail->setAlignment(Qt::AlignCenter);
  moGrid->addWidget(maskingOptionsThumbnail, 0, 0);
  auto* buttons = new QWidget(moWidget);
  buttons->setObjectName(QStringLiteral("maskingOptionsButtonsWidget"));
  auto* buttonGrid = new QGridLayout(buttons);
  buttonGrid->setContentsMargins(0, 0, 0, 0);
  maskingOptionsResetButton = MakeButton(buttons, "maskingOptionsResetButton");
  maskingOptionsCopyButton = MakeButton(buttons, "maskingOptionsCopyButton");
  maskingOptionsInvertButton = MakeButton(buttons, "maskingOptionsInvertButton");
  maskingOptionsPasteButton = MakeButton(buttons, "maskingOptionsPasteButton");
  buttonGrid->addWidget(maskingOptionsResetButton, 0, 0);
  buttonGrid->addWidget(maskingOptionsCopyButton, 0, 1);
  buttonGrid->addWidget(maskingOptionsInvertButton, 1, 0);
  buttonGrid->addWidget(maskingOptionsPasteButton, 1, 1);
  moGrid->addWidget(buttons, 0, 1);
  paneLayout->addWidget(moWidget);

  // Has to come last: it sets texts through the pointers filled in above, and the combo box
  // entries must already exist.
  retranslateUi(widget);
}

// Sets texts and tips and creates nothing, so it can run again after a change of language without
// adding rows or entries.
void Ui_ZRCoreStackPaneOverallSettings::retranslateUi(QWidget* widget) {
  widget->setWindowTitle(Tr("Overall Settings"));
  const QString opacityTip = Tr("Adjusts the opacity of the combined filter stack");
  blendingOptionsOpacityLabel->setText(Tr("Opacity"));
  blendingOptionsOpacityLabel->setToolTip(opacityTip);
  blendingOptionsOpacitySlider->setToolTip(opacityTip);
  savePresetButton->setToolTip(Tr("Save Preset"));
  resetButton->setText(Tr("Reset All"));
  resetButton->setToolTip(Tr("Reset All"));
  const QString modeTip = Tr("Set the layer blending mode");
  blendingOptionsBlendingTypeLabel->setText(Tr("Mode"));
  blendingOptionsBlendingTypeLabel->setToolTip(modeTip);
  blendingOptionsBlendingComboBox->setToolTip(modeTip);
  blendingOptionsRangeDropperButton->setToolTip(Tr("Click to select a color you wish to limit the filter to"));
  const QString applyTip = Tr("Limit the filter to certain color or tonal ranges");
  blendingOptionsApplyToLabel->setText(Tr("Apply To:"));
  blendingOptionsApplyToLabel->setToolTip(applyTip);
  blendingOptionsApplyToComboBox->setToolTip(applyTip);
  static const char* const kApplyTo[] = {"All",   "Highlights", "Midtones", "Shadows",      "Reds",
                                         "Greens", "Blues",     "Magentas", "Cyans",        "Yellows",
                                         "Flesh Colors", "Vivid Colors", "Neutrals"};
  // Renames the fixed entries only. A Custom entry at index 13 is out of reach of the loop and
  // keeps its text, and the check on count() stops the loop early if the list is shorter than the
  // table.
  for (int i = 0; i < 13 && i < blendingOptionsApplyToComboBox->count(); ++i)
    blendingOptionsApplyToComboBox->setItemText(i, Tr(kApplyTo[i]));
  blendingOptionsRangeLabel->setText(Tr("Range"));
  blendingOptionsRangeLabel->setToolTip(Tr("Adjust the range of the color or tone to apply to"));
  blendingOptionsHighlightsLabel->setText(Tr("Highlights"));
  blendingOptionsHighlightsLabel->setToolTip(Tr("Reduce the filter effect from the highlights"));
  blendingOptionsShadowsLabel->setText(Tr("Shadows"));
  blendingOptionsShadowsLabel->setToolTip(Tr("Reduce the filter effect from the shadows"));
  blendingOptionsSkinLabel->setText(Tr("Skin"));
  blendingOptionsSkinLabel->setToolTip(Tr("Reduce the filter effect from the skin colors"));
  blendingOptionsResetButton->setText(Tr("Reset"));
  blendingOptionsResetButton->setToolTip(Tr("Reset the Blending Options"));
  maskingOptionsResetButton->setText(Tr("Reset"));
  maskingOptionsCopyButton->setText(Tr("Copy"));
  maskingOptionsInvertButton->setText(Tr("Invert"));
  maskingOptionsPasteButton->setText(Tr("Paste"));
}

// Builds the widgets first, since the connections need them, and ends by setting the enabled
// states. The masking buttons go straight to slots of the base class; the others go through this
// class.
ZRCoreStackPaneOverallSettings::ZRCoreStackPaneOverallSettings(QWidget* parent)
    : ZRCoreStackPane(parent), mUi(new Ui_ZRCoreStackPaneOverallSettings) {
  mUi->setupUi(this);
  mDevelopIcon = ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/OverallSettings/AddButtonDevelop.png"));
  mEffectsIcon = ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/OverallSettings/AddButtonEffects.png"));
  mLocalIcon = ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/OverallSettings/AddButtonLocal.png"));
  connect(mUi->filtersTableView, &ZRCoreStackFiltersTableView::pressedBundleClassID, this,
          &ZRCoreStackPaneOverallSettings::onAddFilter);
  // The three toggles share one slot, which tells them apart by sender(). It listens to clicked,
  // which setChecked does not emit, so unchecking a toggle in code does not run the slot again.
  for (QAbstractButton* toggle : {static_cast<QAbstractButton*>(mUi->addButton),
                                  static_cast<QAbstractButton*>(mUi->maskingOptionsButton),
                                  static_cast<QAbstractButton*>(mUi->blendingOptionsButton)})
    connect(toggle, &QAbstractButton::clicked, this, &ZRCoreStackPaneOverallSettings::onAddOrMaskingOrBlendingButtonClicked);
  connect(mUi->savePresetButton, &QAbstractButton::clicked, this, &ZRCoreStackPaneOverallSettings::onSavePresetButtonClicked);
  connect(mUi->resetButton, &QAbstractButton::clicked, this, &ZRCoreStackPaneOverallSettings::onResetButtonClicked);
  connect(mUi->blendingOptionsResetButton, &QAbstractButton::clicked, this,
          &ZRCoreStackPaneOverallSettings::onBlendingOptionsResetButtonClicked);
  connect(mUi->blendingOptionsRangeDropperButton, &QAbstractButton::clicked, this,
          &ZRCoreStackPaneOverallSettings::onBlendingOptionsRangeDropperClicked);
  connect(mUi->maskingOptionsInvertButton, &QAbstractButton::clicked, this,
          &ZRCoreStackPane::onMaskingOptionsInvertButtonClicked);
  connect(mUi->maskingOptionsCopyButton, &QAbstractButton::clicked, this,
          &ZRCoreStackPane::onMaskingOptionsCopyButtonClicked);
  connect(mUi->maskingOptionsPasteButton, &QAbstractButton::clicked, this,
          &ZRCoreStackPane::onMaskingOptionsPasteButtonClicked);
  connect(mUi->maskingOptionsResetButton, &QAbstractButton::clicked, this,
          &ZRCoreStackPane::onMaskingOptionsResetButtonClicked);
  // Without this policy the label would not emit customContextMenuRequested, and the connection
  // below would stay silent.
  mUi->maskingOptionsThumbnail->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mUi->maskingOptionsThumbnail, &QWidget::customContextMenuRequested, this,
          &ZRCoreStackPaneOverallSettings::onMaskingThumbnailContextMenu);
  enableDisableControls();
}

ZRCoreStackPaneOverallSettings::~ZRCoreStackPaneOverallSettings() {
  // The widgets go with the pane; their connections go with them.
  delete mUi;
}

// Takes over the flags and the controller, then stops early with no error if there is no registry
// yet. A later call with a registry completes the setup. The flags are replaced on each call, so
// that later call has to carry them all.
int32_t ZRCoreStackPaneOverallSettings::initialize(const ZRCoreStackPaneOverallSettingsParams& params) {
  mModulePane = params.modulePane;
  mSavePreset = params.savePreset;
  mMasking = params.masking;
  mBound = params.bound;
  mCheckMarks = params.checkMarks;
  mEffects = params.effects;
  ZRCoreStackPaneParams paneParams;
  paneParams.controller = params.controller;
  ZRCoreStackPane::reinitialize(paneParams);  // keeps the controller and its emitter
  if (!params.registry) {
    enableDisableControls();
    return kZRNoErr;
  }
  mRegistry = params.registry;
  // The list may change height when it is filled, and the pane grows or shrinks by the same
  // amount. For example, a list going from 30 to 90 adds 60 to the pane. The new height is kept in
  // mListHeight so that showEvent can add just what has changed since.
  const int before = mUi->filtersTableView->height();
  mUi->filtersTableView->initialize(mRegistry);
  mListHeight = mUi->filtersTableView->height();
  autoResizeHeightIncrement(mListHeight - before);
  // Outside the module pane the add button does not open the list but presses its first entry. Qt
  // runs slots in the order they were connected, so the toggle slot from the constructor goes
  // first. The unique connection keeps a repeated initialize from adding a filter twice for one
  // click.
  if (!mModulePane)
    connect(mUi->addButton, &QAbstractButton::clicked, this, &ZRCoreStackPaneOverallSettings::onAddSingleFilter,
            Qt::UniqueConnection);
  // A bound pane edits a bundle of its own, so it goes through the second initialize as well. An
  // unbound pane skips this, has no rows tied to a bundle, and loses its opacity row at the first
  // show.
  if (mBound) {
    ZRCoreStackPaneParams bound;
    bound.bundle = params.bundle;
    bound.stackCtrlr = params.stackCtrlr;
    bound.undoStack = params.undoStack;
    bound.controller = params.controller;
    initialize(bound);
  }
  // mEffects counts only in a module pane: there it chooses between the effects and develop icons,
  // while any other pane shows the local icon whatever mEffects says.
  mUi->addButton->setIcon(mModulePane ? (mEffects ? mEffectsIcon : mDevelopIcon) : mLocalIcon);
  enableDisableControls();
  return kZRNoErr;
}

// The steps depend on one another: the base takes the bundle, initCtrls ties the rows to it, and
// reload then shows its values. The first error skips the remaining steps and is the one returned.
int32_t ZRCoreStackPaneOverallSettings::initialize(ZRCoreStackPaneParams& params) {
  int32_t result = ZRCoreStackPane::initialize(params);
  if (result == kZRNoErr) result = initCtrls(bundle(), kCtrlsR);
  if (result == kZRNoErr) result = reload();
  return PC_LOGGED(result);
}

// The refresh goes on even if the base reports an error, so the Custom entry and the enabled
// states are still brought up to date; the base's result is returned at the end.
int32_t ZRCoreStackPaneOverallSettings::reload() {
  const int32_t result = ZRCoreStackPane::reload();
  updateApplyToComboBoxState();
  // The pane stays usable when the overall bundle is off: its add button never depends on it.
  setEnabled(true);
  enableDisableControls();
  return PC_LOGGED(result);
}

// The controls that act on the stack as a whole work only when there is a registry holding at
// least one pane; the add button and the list stay on, since they are how an empty stack gets its
// first filter. Enabling boWidget does not undo the Range row's own disabled state, because Qt
// leaves explicitly disabled children alone.
void ZRCoreStackPaneOverallSettings::enableDisableControls() {
  const bool enable = mRegistry && mRegistry->panesCount() > 0;
  for (QWidget* widget : {static_cast<QWidget*>(mUi->resetButton), static_cast<QWidget*>(mUi->savePresetButton),
                          static_cast<QWidget*>(mUi->blendingOptionsButton),
                          static_cast<QWidget*>(mUi->maskingOptionsButton), mUi->moWidget, mUi->boOpacityWidget,
                          mUi->boWidget})
    widget->setEnabled(enable);
  mUi->addButton->setEnabled(true);
  mUi->filtersTableView->setEnabled(true);
}

// Does nothing when the pane was set up without check marks, so callers need not test the flag
// first.
void ZRCoreStackPaneOverallSettings::setBundleCheckState(const QString& classID, bool checked) {
  if (mCheckMarks) mUi->filtersTableView->setBundleCheckedState(classID, checked);
}

// Acts as a press on the list's first entry, so the choice takes the same way as one made by hand.
void ZRCoreStackPaneOverallSettings::addAdjutmentLayer() { mUi->filtersTableView->simulateItemPressed(0, 0); }

void ZRCoreStackPaneOverallSettings::onAddSingleFilter() { mUi->filtersTableView->simulateItemPressed(0, 0); }

// Keeps a section either shown and in the layout or hidden and out of it, so that a closed one
// takes no room or spacing. An opened section is added at the end, below whatever is open already,
// not at its place from setupUi.
void ZRCoreStackPaneOverallSettings::setSectionVisible(QWidget* section, bool visible) {
  // isVisibleTo asks whether the section would show if the pane did, which gives the right answer
  // even while the pane itself is still hidden. A call that changes nothing returns before any
  // layout or height is touched.
  const bool shown = mUi->paneLayout->indexOf(section) >= 0 && section->isVisibleTo(this);
  if (shown == visible) return;
  if (visible) {
    // A hidden section can still be in the layout, so it is taken out before it is added at the
    // end. For one that is not in the layout this has no effect.
    mUi->paneLayout->removeWidget(section);
    mUi->paneLayout->addWidget(section);
    section->show();
  } else {
    section->hide();
    mUi->paneLayout->removeWidget(section);
  }
  fitHeightToSections();
}

void ZRCoreStackPaneOverallSettings::fitHeightToSections() {
  // The height the pane was first given counted every section, the ones its first show
  // closes too; opening a section needs its room as well.
  const int wanted = mUi->paneLayout->sizeHint().height();
  // Equal minimum and maximum mean that the height is fixed, and that value is used in place of
  // the actual height, which may not have caught up. With 120 fixed and 180 wanted the pane grows
  // by 60; after closing a section the difference is negative and it shrinks.
  const int current = minimumHeight() == maximumHeight() ? minimumHeight() : height();
  if (wanted != current) autoResizeHeightIncrement(wanted - current);
}

void ZRCoreStackPaneOverallSettings::setFiltersWidgetVisible(bool visible) {
  // Read before the section is changed, because the empty slot below may be inserted only when the
  // list goes from closed to open. Asked afterwards, the list would already count as shown; not
  // asked at all, each repeated call with true would insert another slot.
  const bool wasShown = mUi->paneLayout->indexOf(mUi->filtersTableView) >= 0 && mUi->filtersTableView->isVisibleTo(this);
  // The list has the keyboard after the click that chose a filter. Hidden with it, it would
  // hand the keyboard to the pane's next field, and the tool keys typed next (M for the
  // masking bug) would go into that field instead of reaching the window's tool well.
  if (!visible && mUi->filtersTableView->hasFocus()) mUi->filtersTableView->clearFocus();
  setSectionVisible(mUi->filtersTableView, visible);
  // An empty slot waits in the effects stack for the filter the user picks.
  if (visible && !wasShown && mEffects && mRegistry) mRegistry->insertBundle(QStringLiteral("bundle_empty"));
}

void ZRCoreStackPaneOverallSettings::setBlendingOptionsVisible(bool visible) { setSectionVisible(mUi->boWidget, visible); }

void ZRCoreStackPaneOverallSettings::setMaskingOptionsVisible(bool visible) {
  setSectionVisible(mUi->moWidget, visible);
  // Closing the section by any route also releases its button, so the button does not stay pressed
  // over a closed section. The blocker keeps listeners to the button's signals from taking this
  // for a user's action.
  if (!visible) {
    const QSignalBlocker blocker(mUi->maskingOptionsButton);
    mUi->maskingOptionsButton->setChecked(false);
  }
}

void ZRCoreStackPaneOverallSettings::showEvent(QShowEvent* event) {
  ZRCoreStackPane::showEvent(event);
  // The setup below runs once. Later shows leave the sections as they were when the pane was
  // hidden.
  if (!mOverallFirstShow) return;
  mOverallFirstShow = false;
  // Adds only what the list has gained or lost since initialize: if 90 was recorded and the list
  // is now 100, the pane grows by 10. This has to happen before the list is hidden and taken out
  // of the layout.
  const int height = mUi->filtersTableView->height();
  autoResizeHeightIncrement(height - mListHeight);
  mListHeight = height;
  setHeaderVisible(false);
  setFiltersWidgetVisible(false);
  setBlendingOptionsVisible(false);
  setMaskingOptionsVisible(false);
  // With no bundle bound there is no opacity to edit, so the row is hidden and also taken out of
  // the layout, which keeps it from counting in the wanted height.
  if (!mBound) {
    mUi->boOpacityWidget->hide();
    mUi->paneLayout->removeWidget(mUi->boOpacityWidget);
  }
  mUi->savePresetButton->setVisible(mSavePreset);
  mUi->blendingOptionsButton->setVisible(mBound);
  mUi->maskingOptionsButton->setVisible(mMasking);
  // The opacity row was removed directly and not through setSectionVisible, so the height still
  // has to be fitted once more.
  fitHeightToSections();
}

// Makes the three toggles exclusive while still allowing none to be on. With masking open, a click
// on blending unchecks masking, closes its section and opens the blending one; a second click on
// blending leaves all three off and closes everything. It relies on sender(), so it must be run by
// a button's signal: called directly, it would uncheck all three.
void ZRCoreStackPaneOverallSettings::onAddOrMaskingOrBlendingButtonClicked() {
  QObject* source = sender();
  for (QAbstractButton* toggle : {static_cast<QAbstractButton*>(mUi->addButton),
                                  static_cast<QAbstractButton*>(mUi->maskingOptionsButton),
                                  static_cast<QAbstractButton*>(mUi->blendingOptionsButton)})
    if (toggle != source) {
      const QSignalBlocker blocker(toggle);
      toggle->setChecked(false);
    }
  const bool add = mUi->addButton->isChecked();
  const bool masking = mUi->maskingOptionsButton->isChecked();
  const bool blending = mUi->blendingOptionsButton->isChecked();
  // Masking and blending here apply to the overall bundle, so it becomes the controller's target
  // while either is open. Otherwise the target goes back to the bundle of the selected pane, or to
  // null when no pane is selected.
  if (controller()) {
    if (masking || blending) {
      controller()->setTargetBundle(bundle());
    } else {
      ZRCoreStackPane* selected = mRegistry ? mRegistry->getSelectedPane() : nullptr;
      controller()->setTargetBundle(selected ? selected->bundle() : nullptr);
    }
  }
  // The list opens only in a module pane; elsewhere onAddSingleFilter handles the click. All three
  // sections are set each time, which costs nothing for those already in the wanted state.
  setFiltersWidgetVisible(mModulePane && add);
  setBlendingOptionsVisible(blending);
  setMaskingOptionsVisible(masking);
  if (masking) onMaskingButtonClicked(bundle());
  // Whether a mask can be pasted may have changed since the last click, so the button is brought
  // up to date each time.
  enableDisablePasteButton();
}

// Passes the chosen class to the registry and then closes the list. The add button is unchecked
// silently, so the toggle slot does not run and the controller's target is not changed from here.
void ZRCoreStackPaneOverallSettings::onAddFilter(QString classID) {
  if (mRegistry) mRegistry->insertBundle(classID);
  {
    const QSignalBlocker blocker(mUi->addButton);
    mUi->addButton->setChecked(false);
  }
  setFiltersWidgetVisible(false);
}

void ZRCoreStackPaneOverallSettings::onSavePresetButtonClicked() {
  if (controller()) controller()->savePhotoSettingsAsPreset();
}

// Leaves the work to the controller: a module pane asks for reset, any other pane for
// resetAdjustment. No undo command is made here, unlike in onBlendingOptionsResetButtonClicked.
void ZRCoreStackPaneOverallSettings::onResetButtonClicked() {
  if (!controller()) return;
  if (mModulePane)
    controller()->reset();
  else
    controller()->resetAdjustment();
}

void ZRCoreStackPaneOverallSettings::onMaskingThumbnailContextMenu(const QPoint& pos) {
  // The signal gives the position within the thumbnail, while the handler is given a point on the
  // screen.
  onMaskingContextMenu(mUi->maskingOptionsThumbnail->mapToGlobal(pos));
}

QAbstractButton* ZRCoreStackPaneOverallSettings::rangeDropperButton() const {
  return mUi->blendingOptionsRangeDropperButton;
}

// Resets the overall bundle as one undo step. The command has to read the bundle twice, once
// before the reset for the old values and once after it for the new ones, so neither read can be
// moved across the reset.
void ZRCoreStackPaneOverallSettings::onBlendingOptionsResetButtonClicked() {
  if (!bundle()) return;
  auto* command = new ZRCoreStackCmdBundleChange(stackCtrlr(), ZRCoreStackGroupFromBundle(bundle()), bundle());
  command->loadOrigInfoFromBundle(bundle());
  bundle()->reset();
  reload();
  stackChanged(false);
  command->loadInfoFromBundle(bundle());
  // The bundle already holds the new values at this point, and the flag records that in the
  // command before it is pushed.
  command->applied = true;
  // The undo stack takes over the command; without a stack it is deleted here, and the reset
  // stands but cannot be undone.
  if (undoStack())
    undoStack()->push(command);
  else
    delete command;
}

void ZRCoreStackPaneOverallSettings::onBlendingOptionsRangeDropperClicked(bool checked) {
  ZRCoreStackPane::onBlendingOptionsRangeDropperClicked(checked);
}

// Follows the colour under the dropper while it moves. Nothing happens once the dropper button is
// off or if the bundle is of another type; the cast also yields null when there is no bundle.
void ZRCoreStackPaneOverallSettings::onBlendingOptionsRangeDropperChanging(const ZRColor& color) {
  auto* overall = dynamic_cast<ZRCoreStackBundleOverallSettings*>(bundle());
  if (!mUi->blendingOptionsRangeDropperButton->isChecked() || !overall) return;
  // Opened before the colour is written, so the change falls within the command. The command stays
  // pending over the moves, and onBlendingOptionsRangeDropperChanged pushes it at the end, which
  // makes one undo step of the whole pick.
  openPendingCommand();
  overall->setBlendingOptionsApplyColor(color);
  reload();
  stackChanged(false);
}

// Ends the pick: writes the final colour, pushes the pending command and refreshes the rows. The
// tool session is ended whether or not a command was pending, but not when the first check turns
// the call away.
void ZRCoreStackPaneOverallSettings::onBlendingOptionsRangeDropperChanged(const ZRColor& color) {
  auto* overall = dynamic_cast<ZRCoreStackBundleOverallSettings*>(bundle());
  if (!mUi->blendingOptionsRangeDropperButton->isChecked() || !overall) return;
  if (pendingCommand()) {
    overall->setBlendingOptionsApplyColor(color);
    // An exact, case-sensitive search, so a Custom entry that is already there is not added twice.
    // The entry is added before reload, which can then show it as the current one.
    const int custom = mUi->blendingOptionsApplyToComboBox->findText(ZRCoreStackOptionsWidget::kCustomText(),
                                                                     Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (custom < 0) mUi->blendingOptionsApplyToComboBox->addItem(ZRCoreStackOptionsWidget::kCustomText());
    pushPendingCommand();
    reload();
  }
  if (toolController()) toolController()->endOneShotToolSession();
}

// Unchecks the dropper button silently before the base clears its own side. From then on the two
// colour slots above return at once, so a late colour no longer reaches the bundle.
void ZRCoreStackPaneOverallSettings::onBlendingOptionsRangeDropperClear() {
  {
    const QSignalBlocker blocker(mUi->blendingOptionsRangeDropperButton);
    mUi->blendingOptionsRangeDropperButton->setChecked(false);
  }
  ZRCoreStackPane::onBlendingOptionsRangeDropperClear();
}

void ZRCoreStackPaneOverallSettings::itemDescChanged(ZRCoreStackPaneItemDesc* binding) {
  ZRCoreStackPane::itemDescChanged(binding);
  // Run after the base has dealt with the change, and only when the apply type was the row that
  // changed; the other rows affect neither the Range row nor the Custom entry.
  if (binding && binding->widget() == mUi->blendingOptionsApplyToComboBox) updateApplyToComboBoxState();
}

// Keeps the Custom entry in the list only while it is the current choice, and the Range row off
// while All, index 0, is chosen. An index of -1 leaves Range on, because that case ends with
// Custom selected.
void ZRCoreStackPaneOverallSettings::updateApplyToComboBoxState() {
  MavrelComboBox* combo = mUi->blendingOptionsApplyToComboBox;
  const QString customText = ZRCoreStackOptionsWidget::kCustomText();
  const int custom = combo->findText(customText, Qt::MatchExactly | Qt::MatchCaseSensitive);
  const int current = combo->currentIndex();
  mUi->blendingOptionsRangeLabel->setEnabled(current != 0);
  mUi->blendingOptionsRangeSlider->setEnabled(current != 0);
  // The two are equal in two cases. Both at -1 means that nothing is selected and no Custom entry
  // exists, so one is added after the 13 fixed entries and selected at index 13. Both at 13 means
  // that Custom is already current, and nothing changes.
  if (custom == current) {
    if (custom < 0) {
      combo->addItem(customText);
      // Signals are blocked because the entry is selected to show the present state, not because
      // the user chose it.
      combo->setCurrentIndexAndBlockSignals(combo->count() - 1);
    }
  } else if (custom >= 0) {
    // Another entry is current, so Custom goes. With Reds at index 4 and Custom at 13, the removal
    // is behind the current entry and does not shift the selection.
    combo->removeItem(custom);
  }
}

// Without a controller the button is off; otherwise the controller decides whether its mask can be
// pasted into this pane's bundle.
void ZRCoreStackPaneOverallSettings::enableDisablePasteButton() {
  mUi->maskingOptionsPasteButton->setEnabled(controller() && controller()->canPasteMask(bundle()));
}

// Replaces the button's whole icon with a single pixmap for the normal, unchecked state; Qt
// derives the checked and disabled looks from that one.
void ZRCoreStackPaneOverallSettings::setMaskingOptionsThumbnails(const QPixmap& thumbnail, const QPixmap& icon) {
  mUi->maskingOptionsThumbnail->setPixmap(thumbnail);
  QIcon buttonIcon;
  buttonIcon.addPixmap(icon, QIcon::Normal, QIcon::Off);
  mUi->maskingOptionsButton->setIcon(buttonIcon);
}

QSize ZRCoreStackPaneOverallSettings::maskingOptionsThumbnailSize() { return mUi->maskingOptionsThumbnail->size(); }

// Draws the frame around the open section behind the child widgets. The inner block ends this
// painter before the base class paints, since a widget can have only one active painter at a time.
void ZRCoreStackPaneOverallSettings::paintEvent(QPaintEvent* event) {
  {
    QPainter painter(this);
    QPen pen{QColor(ZRTheme::BORDER_COLOR)};
    pen.setWidth(1);
    pen.setStyle(Qt::SolidLine);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter.setPen(pen);
    const QRect add = mUi->addWidget->geometry();
    // Three quarters of the way down the button row: with the row's top at 40 and a height of 54,
    // that is 40 + 27 + 13 = 80, and the line is drawn at 79.
    const int y = add.top() + add.height() / 2 + add.height() / 4;
    const QMargins margins = mUi->paneLayout->contentsMargins();
    const int left = margins.left();
    const int right = width() - margins.right() - 1;
    const bool anyOpen = mUi->addButton->isChecked() || mUi->maskingOptionsButton->isChecked() ||
                         mUi->blendingOptionsButton->isChecked();
    // With everything closed, bottom equals the line's own height, so the sides shrink to nothing
    // and a single horizontal line remains. With a section open, bottom moves to the pane's last
    // pixel row and the lines form a box.
    int bottom = y - 1;
    if (anyOpen) {
      painter.drawLine(left, y - 1, right, y - 1);
      bottom = height() - 1;
    }
    // With masking open the sides and the bottom are left out, so only the top line drawn above
    // remains.
    if (!mUi->maskingOptionsButton->isChecked()) {
      painter.drawLine(left, y - 1, left, bottom);
      painter.drawLine(right, y - 1, right, bottom);
      painter.drawLine(left, bottom, right, bottom);
    }
  }
  ZRCoreStackPane::paintEvent(event);
}
