/*
 * Builds the form of the masking and blending options and turns its clicks into signals, without
 * touching a bundle itself. setupUi creates the widgets under fixed object names, and kCtrlsR
 * lists those names with the parameters they edit, so that a pane can find and bind them. Once a
 * bound control has a new value, updateItem brings the apply-to combo's extra entry and the range
 * row into line with it. Showing the widget for the first time closes both sections; later shows
 * leave them as they are.
 */
#include "ZRCoreStackOptionsWidget.h"

#include "ZRCorePaneFormParts.h"
#include "ZRCoreStackPaneItemDesc.h"

#include <ZRWidgets/MavrelBlendModeComboBox.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelLines.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

// The "widget" and "label" values must equal the object names set in setupUi, because the pane
// finds the controls by name and its set-up fails on a name it cannot find. Renaming a control
// therefore means changing both places. "Automatic" makes the pane take a slider's limits from the
// filter's own parameter description.
const char ZRCoreStackOptionsWidget::kCtrlsR[] = R"([
  {"widget": "blendingOptionsOpacitySlider", "label": "blendingOptionsOpacityLabel", "stack_item": "blending_options",
   "key": "BlendingOptionsOpacity", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "blendingOptionsBlendingComboBox", "label": "blendingOptionsBlendingTypeLabel",
   "stack_item": "blending_options", "key": "BlendingOptionsBlendMode", "item_type": "blendModeCombo"},
  {"widget": "blendingOptionsApplyToComboBox", "label": "blendingOptionsApplyToLabel", "stack_item": "blending_options",
   "key": "BlendingOptionsApplyType", "item_type": "combo"},
  {"widget": "blendingOptionsRangeSlider", "label": "blendingOptionsRangeLabel", "stack_item": "blending_options",
   "key": "BlendingOptionsApplyRange", "item_type": "sliderFloat", "range": "Automatic"},
  {"widget": "blendingOptionsHighlightsSlider", "label": "blendingOptionsHighlightsLabel",
   "stack_item": "blending_options", "key": "BlendingOptionsProtectHighlights", "item_type": "sliderInt",
   "range": "Automatic"},
  {"widget": "blendingOptionsShadowsSlider", "label": "blendingOptionsShadowsLabel", "stack_item": "blending_options",
   "key": "BlendingOptionsProtectShadows", "item_type": "sliderInt", "range": "Automatic"},
  {"widget": "blendingOptionsSkinSlider", "label": "blendingOptionsSkinLabel", "stack_item": "blending_options",
   "key": "BlendingOptionsProtectSkin", "item_type": "sliderFloat", "range": "Automatic"}
])";

using namespace paneforms;

namespace {

// The context under which translations of this form are looked up. With a different string, the
// existing translations would no longer be found and the English text would show.
const char kContext[] = "ZRCoreStackOptionsWidget";

QString Tr(const char* text) { return QCoreApplication::translate(kContext, text); }

}  // namespace

// Creates the widgets, gives them their object names and puts them in three containers, one below
// the other. Qt's parent links own all of them; the members here are plain pointers for later
// access. To be called once, on a widget that has no layout yet.
void Ui_ZRCoreStackOptionsWidget::setupUi(QWidget* widget) {
  if (widget->objectName().isEmpty()) widget->setObjectName(QStringLiteral("ZRCoreStackOptionsWidget"));
  auto* layout = new QVBoxLayout(widget);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);

  // Opacity has a container of its own, so hiding boWidget or moWidget leaves this row in view.
  ooWidget = new QWidget(widget);
  ooWidget->setObjectName(QStringLiteral("ooWidget"));
  QFormLayout* ooForm = MakeForm(ooWidget, "formLayout_2");
  blendingOptionsOpacityLabel = MakeLabel(ooWidget, "blendingOptionsOpacityLabel");
  blendingOptionsOpacitySlider = MakeSlider(ooWidget, "blendingOptionsOpacitySlider");
  ooForm->setWidget(0, QFormLayout::LabelRole, blendingOptionsOpacityLabel);
  ooForm->setWidget(0, QFormLayout::FieldRole, blendingOptionsOpacitySlider);
  layout->addWidget(ooWidget);

  boWidget = new QWidget(widget);
  boWidget->setObjectName(QStringLiteral("boWidget"));
  QFormLayout* boForm = MakeForm(boWidget, "formLayout");
  mLabel = new MavrelLabel(boWidget);
  mLabel->setObjectName(QStringLiteral("mLabel"));
  mLabel->setMinimumHeight(22);
  boForm->setWidget(2, QFormLayout::FieldRole, mLabel);
  blendingOptionsBlendingTypeLabel = MakeLabel(boWidget, "blendingOptionsBlendingTypeLabel");
  blendingOptionsBlendingComboBox = new MavrelBlendModeComboBox(boWidget);
  blendingOptionsBlendingComboBox->setObjectName(QStringLiteral("blendingOptionsBlendingComboBox"));
  boForm->setWidget(3, QFormLayout::LabelRole, blendingOptionsBlendingTypeLabel);
  boForm->setWidget(3, QFormLayout::FieldRole, blendingOptionsBlendingComboBox);
  auto* line1 = new MavrelHThinLine(boWidget);
  line1->setObjectName(QStringLiteral("line1"));
  boForm->setWidget(4, QFormLayout::SpanningRole, line1);
  blendingOptionsRangeDropperButton = new MavrelDropperToolButton(boWidget);
  blendingOptionsRangeDropperButton->setObjectName(QStringLiteral("blendingOptionsRangeDropperButton"));
  // The pane reads the checked state to tell starting a colour pick from giving it up, so the
  // button has to be checkable.
  blendingOptionsRangeDropperButton->setCheckable(true);
  // The form's field column takes one widget per row, so the label and the combo are stacked
  // inside this one, beside the dropper button.
  blendingOptionsApplyToWidget = new QWidget(boWidget);
  blendingOptionsApplyToWidget->setObjectName(QStringLiteral("blendingOptionsApplyToWidget"));
  auto* applyLayout = new QVBoxLayout(blendingOptionsApplyToWidget);
  applyLayout->setObjectName(QStringLiteral("verticalLayout_2"));
  applyLayout->setSpacing(2);
  applyLayout->setContentsMargins(0, 0, 0, 0);
  blendingOptionsApplyToLabel = new MavrelLabel(blendingOptionsApplyToWidget);
  blendingOptionsApplyToLabel->setObjectName(QStringLiteral("blendingOptionsApplyToLabel"));
  blendingOptionsApplyToLabel->setMinimumHeight(22);
  blendingOptionsApplyToComboBox = new MavrelComboBox(blendingOptionsApplyToWidget);
  blendingOptionsApplyToComboBox->setObjectName(QStringLiteral("blendingOptionsApplyToComboBox"));
  blendingOptionsApplyToComboBox->setMinimumHeight(22);
  blendingOptionsApplyToComboBox->setMaxVisibleItems(50);
  // The entries are blank here and get their text in retranslateUi, whose table also has 13 names.
  // The position matters more than the text: the pane stores an entry's index as the parameter
  // value unless the combo carries a property that says otherwise, so "Reds" is 4. Reordering
  // entries changes what stored values mean.
  for (int i = 0; i < 13; ++i) blendingOptionsApplyToComboBox->addItem(QString());
  applyLayout->addWidget(blendingOptionsApplyToLabel);
  applyLayout->addWidget(blendingOptionsApplyToComboBox);
  boForm->setWidget(5, QFormLayout::LabelRole, blendingOptionsRangeDropperButton);
  boForm->setWidget(5, QFormLayout::FieldRole, blendingOptionsApplyToWidget);
  blendingOptionsRangeLabel = MakeLabel(boWidget, "blendingOptionsRangeLabel");
  blendingOptionsRangeSlider = MakeSlider(boWidget, "blendingOptionsRangeSlider", 11);
  boForm->setWidget(7, QFormLayout::LabelRole, blendingOptionsRangeLabel);
  boForm->setWidget(7, QFormLayout::FieldRole, blendingOptionsRangeSlider);
  auto* line2 = new MavrelHThinLine(boWidget);
  line2->setObjectName(QStringLiteral("line2"));
  boForm->setWidget(8, QFormLayout::SpanningRole, line2);
  blendingOptionsHighlightsLabel = MakeLabel(boWidget, "blendingOptionsHighlightsLabel");
  blendingOptionsHighlightsSlider = MakeSlider(boWidget, "blendingOptionsHighlightsSlider", 11);
  boForm->setWidget(9, QFormLayout::LabelRole, blendingOptionsHighlightsLabel);
  boForm->setWidget(9, QFormLayout::FieldRole, blendingOptionsHighlightsSlider);
  blendingOptionsShadowsLabel = MakeLabel(boWidget, "blendingOptionsShadowsLabel");
  blendingOptionsShadowsSlider = MakeSlider(boWidget, "blendingOptionsShadowsSlider", 11);
  boForm->setWidget(10, QFormLayout::LabelRole, blendingOptionsShadowsLabel);
  boForm->setWidget(10, QFormLayout::FieldRole, blendingOptionsShadowsSlider);
  blendingOptionsSkinLabel = MakeLabel(boWidget, "blendingOptionsSkinLabel");
  blendingOptionsSkinSlider = MakeSlider(boWidget, "blendingOptionsSkinSlider", 11);
  boForm->setWidget(11, QFormLayout::LabelRole, blendingOptionsSkinLabel);
  boForm->setWidget(11, QFormLayout::FieldRole, blendingOptionsSkinSlider);
  auto* resetRow = new QWidget(boWidget);
  resetRow->setObjectName(QStringLiteral("blendingOptionsResetButtonWidget"));
  auto* resetLayout = new QHBoxLayout(resetRow);
  resetLayout->setObjectName(QStringLiteral("horizontalLayout_4"));
  resetLayout->setSpacing(0);
  resetLayout->setContentsMargins(0, 0, 0, 0);
  // The stretching spacer takes the free width and pushes the Reset button to the end of the row.
  resetLayout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
  blendingOptionsResetButton = new MavrelButton(resetRow);
  blendingOptionsResetButton->setObjectName(QStringLiteral("blendingOptionsResetButton"));
  blendingOptionsResetButton->setButtonStyle(MavrelButton::kTextOnlyStyle);
  resetLayout->addWidget(blendingOptionsResetButton);
  boForm->setWidget(12, QFormLayout::SpanningRole, resetRow);
  layout->addWidget(boWidget);

  moWidget = new QWidget(widget);
  moWidget->setObjectName(QStringLiteral("moWidget"));
  auto* moGrid = new QGridLayout(moWidget);
  moGrid->setObjectName(QStringLiteral("gridLayout_2"));
  moGrid->setContentsMargins(6, 0, 6, 0);
  moGrid->setVerticalSpacing(2);
  auto* line3 = new MavrelHThinLine(moWidget);
  line3->setObjectName(QStringLiteral("line3"));
  moGrid->addWidget(line3, 0, 0, 1, 2);
  maskingOptionsThumbnail = new QLabel(moWidget);
  maskingOptionsThumbnail->setObjectName(QStringLiteral("maskingOptionsThumbnail"));
  // The pane asks for this size, through maskingOptionsThumbnailSize, to decide how large it
  // renders the mask.
  maskingOptionsThumbnail->setFixedSize(64, 64);
  maskingOptionsThumbnail->setAlignment(Qt::AlignCenter);
  moGrid->addWidget(maskingOptionsThumbnail, 1, 0);
  auto* buttons = new QWidget(moWidget);
  buttons->setObjectName(QStringLiteral("maskingOptionsButtonsWidget"));
  auto* buttonGrid = new QGridLayout(buttons);
  buttonGrid->setObjectName(QStringLiteral("gridLayout"));
  buttonGrid->setHorizontalSpacing(8);
  buttonGrid->setVerticalSpacing(4);
  buttonGrid->setContentsMargins(0, 0, 0, 0);
  maskingOptionsResetButton = MakeButton(buttons, "maskingOptionsResetButton");
  maskingOptionsCopyButton = MakeButton(buttons, "maskingOptionsCopyButton");
  maskingOptionsInvertButton = MakeButton(buttons, "maskingOptionsInvertButton");
  maskingOptionsPasteButton = MakeButton(buttons, "maskingOptionsPasteButton");
  buttonGrid->addWidget(maskingOptionsResetButton, 0, 0);
  buttonGrid->addWidget(maskingOptionsCopyButton, 0, 1);
  buttonGrid->addWidget(maskingOptionsInvertButton, 1, 0);
  buttonGrid->addWidget(maskingOptionsPasteButton, 1, 1);
  moGrid->addWidget(buttons, 1, 1);
  layout->addWidget(moWidget);

  // This line belongs to the outer widget and not to a section, so it still closes off the form
  // when both sections are collapsed.
  auto* line4 = new MavrelHThinLine(widget);
  line4->setObjectName(QStringLiteral("line4"));
  layout->addWidget(line4);

  // Has to come last: it dereferences the labels, sliders, combos and buttons made above.
  retranslateUi(widget);
}

// Sets the visible texts and tool tips and nothing else, so it can run again after a language
// change without disturbing values or connections. A label and its control share one tip.
void Ui_ZRCoreStackOptionsWidget::retranslateUi(QWidget* widget) {
  widget->setWindowTitle(Tr("Blending Options"));
  const QString opacityTip = Tr("Adjust the opacity or strength of the layer");
  blendingOptionsOpacityLabel->setText(Tr("Opacity"));
  blendingOptionsOpacityLabel->setToolTip(opacityTip);
  blendingOptionsOpacitySlider->setToolTip(opacityTip);
  mLabel->setText(Tr("Blending Options:"));
  const QString modeTip = Tr("Set the layer blending mode");
  blendingOptionsBlendingTypeLabel->setText(Tr("Mode"));
  blendingOptionsBlendingTypeLabel->setToolTip(modeTip);
  blendingOptionsBlendingComboBox->setToolTip(modeTip);
  blendingOptionsRangeDropperButton->setToolTip(Tr("Click to select a color you wish to limit the filter to"));
  const QString applyTip = Tr("Limit the filter to certain color or tonal ranges");
  blendingOptionsApplyToLabel->setText(Tr("Apply To:"));
  blendingOptionsApplyToLabel->setToolTip(applyTip);
  blendingOptionsApplyToComboBox->setToolTip(applyTip);
  static const char* const kApplyTo[] = {"All",  "Highlights", "Midtones", "Shadows",      "Reds",
                                         "Greens", "Blues",    "Magentas", "Cyans",        "Yellows",
                                         "Flesh Colors", "Vivid Colors", "Neutrals"};
  // Renames entries in place, which keeps the current index. A custom entry at index 13 lies
  // beyond the loop and is left alone, and the count test covers a combo with fewer entries.
  for (int i = 0; i < 13 && i < blendingOptionsApplyToComboBox->count(); ++i)
    blendingOptionsApplyToComboBox->setItemText(i, Tr(kApplyTo[i]));
  const QString rangeTip = Tr("Adjust the range of the color or tone to apply to");
  blendingOptionsRangeLabel->setText(Tr("Range"));
  blendingOptionsRangeLabel->setToolTip(rangeTip);
  blendingOptionsRangeSlider->setToolTip(rangeTip);
  const QString highlightsTip = Tr("Reduce the filter effect from the highlights");
  blendingOptionsHighlightsLabel->setText(Tr("Highlights"));
  blendingOptionsHighlightsLabel->setToolTip(highlightsTip);
  blendingOptionsHighlightsSlider->setToolTip(highlightsTip);
  const QString shadowsTip = Tr("Reduce the filter effect from the shadows");
  blendingOptionsShadowsLabel->setText(Tr("Shadows"));
  blendingOptionsShadowsLabel->setToolTip(shadowsTip);
  blendingOptionsShadowsSlider->setToolTip(shadowsTip);
  const QString skinTip = Tr("Reduce the filter effect from the skin colors");
  blendingOptionsSkinLabel->setText(Tr("Skin"));
  blendingOptionsSkinLabel->setToolTip(skinTip);
  blendingOptionsSkinSlider->setToolTip(skinTip);
  blendingOptionsResetButton->setText(Tr("Reset"));
  blendingOptionsResetButton->setToolTip(Tr("Reset the Blending Options"));
  maskingOptionsResetButton->setText(Tr("Reset"));
  maskingOptionsCopyButton->setText(Tr("Copy"));
  maskingOptionsInvertButton->setText(Tr("Invert"));
  maskingOptionsPasteButton->setText(Tr("Paste"));
}

// A function and not a constant, so the translation is looked up at the time of the call.
// updateItem and setApplyToColorCustomEnabled recognise the custom entry by this very text, so it
// must differ from the thirteen range names.
QString ZRCoreStackOptionsWidget::kCustomText() { return QObject::tr("Custom"); }

ZRCoreStackOptionsWidget::ZRCoreStackOptionsWidget(QWidget* parent)
    : MavrelWidget(parent), mUi(new Ui_ZRCoreStackOptionsWidget) {
  mUi->setupUi(this);
  // The five buttons share one slot, which tells them apart by sender. The casts give the list a
  // single element type. The dropper button is absent on purpose: the pane connects to it
  // directly, through rangeDropperButton.
  for (QAbstractButton* button :
       {static_cast<QAbstractButton*>(mUi->blendingOptionsResetButton),
        static_cast<QAbstractButton*>(mUi->maskingOptionsResetButton),
        static_cast<QAbstractButton*>(mUi->maskingOptionsCopyButton),
        static_cast<QAbstractButton*>(mUi->maskingOptionsInvertButton),
        static_cast<QAbstractButton*>(mUi->maskingOptionsPasteButton)})
    connect(button, &QAbstractButton::clicked, this, &ZRCoreStackOptionsWidget::onButtonClicked);
  // Without this policy Qt does not emit customContextMenuRequested for the label.
  mUi->maskingOptionsThumbnail->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(mUi->maskingOptionsThumbnail, &QWidget::customContextMenuRequested, this,
          &ZRCoreStackOptionsWidget::onThumbnailContextMenu);
}

// Frees just the struct of pointers. The widgets it points to are children of this widget and go
// with it.
ZRCoreStackOptionsWidget::~ZRCoreStackOptionsWidget() { delete mUi; }

// Works out the button from sender(), so it has to be reached through a signal; called directly it
// matches no button and emits nothing.
void ZRCoreStackOptionsWidget::onButtonClicked() {
  QObject* source = sender();
  if (source == mUi->blendingOptionsResetButton)
    emit blendingOptionsResetButtonClicked();
  else if (source == mUi->maskingOptionsInvertButton)
    emit maskingOptionsInvertButtonClicked();
  else if (source == mUi->maskingOptionsCopyButton)
    emit maskingOptionsCopyButtonClicked();
  else if (source == mUi->maskingOptionsPasteButton)
    emit maskingOptionsPasteButtonClicked();
  else if (source == mUi->maskingOptionsResetButton)
    emit maskingOptionsResetButtonClicked();
}

void ZRCoreStackOptionsWidget::onThumbnailContextMenu(const QPoint& pos) {
  // The position arrives in the thumbnail's own coordinates, while a popup menu needs screen
  // coordinates.
  emit maskingContextMenu(mUi->maskingOptionsThumbnail->mapToGlobal(pos));
}

// Takes any binding and ignores all but the apply-to combo's, so the pane can call it for each
// control without sorting them first. It reads the combo's current index, so the combo must have
// received its value before the call.
void ZRCoreStackOptionsWidget::updateItem(ZRCoreStackPaneItemDesc* item) {
  if (!item || !item->key() || item->widget() != mUi->blendingOptionsApplyToComboBox) return;
  if (!CFStringHasPrefix(item->key(), CFSTR("BlendingOptions"))) return;
  MavrelComboBox* combo = mUi->blendingOptionsApplyToComboBox;
  const int custom = combo->findText(kCustomText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  const int current = combo->currentIndex();
  // Index 0 is "All", which has no colour or tone whose range could be adjusted. No selection,
  // index -1, counts as a picked colour and enables the row.
  setBlendingOptionsRangeSliderEnabled(current != 0);
  // The equality covers both cases. With a picked colour and no custom entry yet, both are -1, so
  // the entry is added at 13 and selected below. With the custom entry at 13 and "Shadows" chosen,
  // 13 differs from 3 and the entry is removed.
  setApplyToColorCustomEnabled(custom == current);
  // The bound value matched no entry: it is a picked colour, which the new entry stands for.
  if (custom == -1 && current == -1) combo->setCurrentIndex(combo->count() - 1);
}

// Brings the combo to the wanted state from either side: asking twice for the entry adds it once,
// and asking for its removal when there is none does nothing.
void ZRCoreStackOptionsWidget::setApplyToColorCustomEnabled(bool enable) {
  MavrelComboBox* combo = mUi->blendingOptionsApplyToComboBox;
  const int custom = combo->findText(kCustomText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (enable && custom < 0)
    combo->addItem(kCustomText());
  else if (!enable && custom >= 0)
    combo->removeItem(custom);
}

void ZRCoreStackOptionsWidget::setBlendingOptionsRangeSliderEnabled(bool enable) {
  mUi->blendingOptionsRangeLabel->setEnabled(enable);
  mUi->blendingOptionsRangeSlider->setEnabled(enable);
}

void ZRCoreStackOptionsWidget::setBlendingOptionsVisible(bool visible) {
  // isVisibleTo answers whether the section would show if this widget did, so the test also holds
  // while the pane itself is hidden. isVisible would report false for an open section then.
  if (mUi->boWidget->isVisibleTo(this) != visible) mUi->boWidget->setVisible(visible);
}

void ZRCoreStackOptionsWidget::setMaskingOptionsVisible(bool visible) {
  if (mUi->moWidget->isVisibleTo(this) != visible) mUi->moWidget->setVisible(visible);
}

bool ZRCoreStackOptionsWidget::blendingOptionsVisible() const { return mUi->boWidget->isVisibleTo(this); }

bool ZRCoreStackOptionsWidget::maskingOptionsVisible() const { return mUi->moWidget->isVisibleTo(this); }

QAbstractButton* ZRCoreStackOptionsWidget::rangeDropperButton() const {
  return mUi->blendingOptionsRangeDropperButton;
}

void ZRCoreStackOptionsWidget::setPasteButtonEnabled(bool enable) { mUi->maskingOptionsPasteButton->setEnabled(enable); }

// The pane passes a null pixmap when the bundle has no mask, which clears the picture.
void ZRCoreStackOptionsWidget::setMaskingOptionsThumbnail(const QPixmap& pixmap) {
  mUi->maskingOptionsThumbnail->setPixmap(pixmap);
}

QSize ZRCoreStackOptionsWidget::maskingOptionsThumbnailSize() const { return mUi->maskingOptionsThumbnail->size(); }

void ZRCoreStackOptionsWidget::showEvent(QShowEvent* event) {
  MavrelWidget::showEvent(event);
  // The flag limits the collapse to the first show, so a section the user opened stays open when
  // the pane is hidden and shown again. A section opened before the first show is closed by it.
  if (!mFirstShow) return;
  mFirstShow = false;
  // Both sections start collapsed; the pane's header buttons open them.
  setBlendingOptionsVisible(false);
  setMaskingOptionsVisible(false);
}
