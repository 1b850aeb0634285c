/*
 * Creates a whole settings form in code and fills in the words its users have in common.
 * buildOverlayForm makes the widgets from top to bottom, adds each row to formLayout as it goes,
 * and leaves the widgets in the public members for the deriving form. retranslateOverlayForm sets
 * texts through those same members, so it needs a finished build before it and can run again for
 * another language. The Look passed in decides object names, style buttons, starting size and
 * whether the fit image row exists.
 */
#include "ZRCorePaneOverlayForm.h"

#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelColorPickerButton.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGradientSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>
#include <ZRWidgets/MavrelTransformButtons.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QSpacerItem>

namespace {

// Returns the container and hands its layout back through `layout`, so the caller can go on
// filling it. The container owns the layout. With no margins and no spacing, gaps in the row come
// only from the spacers the caller adds.
QWidget* MakeRowWidget(QWidget* parent, const char* name, const char* layoutName, QHBoxLayout*& layout) {
  auto* row = new QWidget(parent);
  row->setObjectName(QString::fromLatin1(name));
  layout = new QHBoxLayout(row);
  layout->setObjectName(QString::fromLatin1(layoutName));
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  return row;
}

MavrelComboBox* MakeAssetCombo(QWidget* parent, const char* name) {
  auto* combo = paneforms::MakeField<MavrelComboBox>(parent, name);
  combo->setMinimumHeight(22);
  combo->setIconSize(QSize(16, 16));
  // QComboBox::setIconSize passes its size on to the popup view, so the view's larger size has to
  // be set after it. In the other order the list would show 16-pixel icons too.
  combo->view()->setIconSize(QSize(64, 64));
  return combo;
}

MavrelCheckBox* MakeCheck(QWidget* parent, const char* name) {
  auto* check = new MavrelCheckBox(parent);
  check->setObjectName(QString::fromLatin1(name));
  check->setMinimumHeight(22);
  return check;
}

void SetSmallFont(QWidget* widget) {
  QFont font = widget->font();
  font.setPointSize(11);
  widget->setFont(font);
}

}  // namespace

// Rows appear in the order of the addRow calls, so moving a block moves its row. Call it once per
// object: each run makes new widgets and overwrites the members that pointed to the earlier ones.
void ZRCorePaneOverlayForm::buildOverlayForm(QWidget* pane, const Look& look) {
  using namespace paneforms;
  // A name the pane already has is kept; the one in `look` is only a fallback.
  if (pane->objectName().isEmpty()) pane->setObjectName(QString::fromLatin1(look.paneName));
  pane->resize(look.width, look.height);
  formLayout = MakePaneForm(pane, "formLayout");

  StyleRowLook styleLook;
  styleLook.checkable = true;
  styleLook.minimumRowHeight = 0;
  styleGroupWidget = MakeStyleRow(pane, look.styles, look.styleCount, styleLook);
  if (auto* row = styleGroupWidget->layout()) row->setObjectName(QStringLiteral("horizontalLayout_4"));
  // addRow with a single widget spans the label and field columns; the separator lines and the
  // colorize group are added the same way.
  formLayout->addRow(styleGroupWidget);
  line = MakeLine(pane, "line");
  formLayout->addRow(line);

  QHBoxLayout* importLayout = nullptr;
  widget = MakeRowWidget(pane, "widget", "horizontalLayout", importLayout);
  mLabel_2 = MakeLabel(widget, "mLabel_2");
  mLabel_2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mLabel_2->setMinimumWidth(0);
  importLayout->addWidget(mLabel_2);
  // The expanding spacer takes the spare width, which keeps the label at one end of the row and
  // the button at the other. 40 is only its preferred width, and it may shrink below that.
  importLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  btnImport = MakeButton(widget, "btnImport");
  importLayout->addWidget(btnImport);
  // An empty label text makes QFormLayout create no label, so the widget sits in the field column,
  // in line with the fields of the labelled rows.
  formLayout->addRow(QString(), widget);

  categoryLabel = MakeRowLabel(pane, "categoryLabel");
  categoryComboBox = MakeAssetCombo(pane, "categoryComboBox");
  formLayout->addRow(categoryLabel, categoryComboBox);
  // Only the object names come from `look`; the members are the same for either form.
  // retranslateOverlayForm gives itemLabel no words, so its text has to come from the deriving
  // form.
  itemLabel = MakeRowLabel(pane, look.itemLabelName);
  itemComboBox = MakeAssetCombo(pane, look.itemComboName);
  formLayout->addRow(itemLabel, itemComboBox);
  line_2 = MakeLine(pane, "line_2");
  formLayout->addRow(line_2);

  // modelLabel is the caption of modeComboBox and gets the text "Mode".
  modelLabel = MakeRowLabel(pane, "modelLabel");
  modeComboBox = MakeField<MavrelComboBox>(pane, "modeComboBox");
  modeComboBox->setMinimumHeight(22);
  formLayout->addRow(modelLabel, modeComboBox);
  opacityLabel = MakeRowLabel(pane, "opacityLabel");
  opacitySlider = MakeField<MavrelHSliderEditWidget>(pane, "opacitySlider");
  formLayout->addRow(opacityLabel, opacitySlider);
  line_3 = MakeLine(pane, "line_3");
  formLayout->addRow(line_3);

  mLabel_4 = MakeLabel(pane, "mLabel_4");
  mLabel_4->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mLabel_4->setMinimumHeight(22);
  formLayout->addRow(QString(), mLabel_4);
  brightnessLabel = MakeRowLabel(pane, "brightnessLabel");
  brightnessSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "brightnessSlider");
  formLayout->addRow(brightnessLabel, brightnessSlider);
  saturationLabel = MakeRowLabel(pane, "saturationLabel");
  saturationSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "saturationSlider");
  formLayout->addRow(saturationLabel, saturationSlider);
  hueLabel = MakeRowLabel(pane, "hueLabel");
  hueSlider = MakeField<MavrelGradientSteppedHSliderEditWidget>(pane, "hueSlider");
  formLayout->addRow(hueLabel, hueSlider);
  cbInvert = MakeCheck(pane, "cbInvert");
  formLayout->addRow(QString(), cbInvert);
  line_5 = MakeLine(pane, "line_5");
  formLayout->addRow(line_5);
  cbColorize = MakeCheck(pane, "cbColorize");
  formLayout->addRow(QString(), cbColorize);

  // The colorize rows live in a widget with a form of its own, so hiding or disabling
  // colorizeWidget reaches all of them at once. Its label column is sized apart from the one in
  // formLayout.
  colorizeWidget = new QWidget(pane);
  colorizeWidget->setObjectName(QStringLiteral("colorizeWidget"));
  colorizeFormLayout = new QFormLayout(colorizeWidget);
  colorizeFormLayout->setObjectName(QString::fromLatin1(look.colorizeLayoutName));
  colorizeFormLayout->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  colorizeFormLayout->setHorizontalSpacing(2);
  colorizeFormLayout->setVerticalSpacing(2);
  colorizeFormLayout->setContentsMargins(0, 0, 0, 0);
  colorDropper = new MavrelDropperToolButton(colorizeWidget);
  colorDropper->setObjectName(QStringLiteral("colorDropper"));
  colorDropper->setCheckable(true);
  colorDropper->setIcon(
      QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QStringLiteral(":/ZRWidgets/Cursors/eyedropper_cursor.png")))));
  colorDropper->setIconSize(QSize(20, 20));
  QHBoxLayout* colorLayout = nullptr;
  widget_3 = MakeRowWidget(colorizeWidget, "widget_3", "horizontalLayout_3", colorLayout);
  widget_3->setMinimumSize(154, 32);
  mLabel_3 = MakeLabel(widget_3, "mLabel_3");
  mLabel_3->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mLabel_3->setMinimumWidth(0);
  colorLayout->addWidget(mLabel_3);
  colorLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  colorButton = new MavrelColorPickerButton(widget_3);
  colorButton->setObjectName(QStringLiteral("colorButton"));
  colorButton->setFixedSize(33, 20);
  colorLayout->addWidget(colorButton);
  // This fixed spacer holds the colour button 40 pixels off the end of the row, while the
  // expanding one before it takes up the slack. At the minimum width of 154, the button's 33 and
  // these 40 leave 81 pixels for the label and the first spacer.
  colorLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
  colorizeFormLayout->addRow(colorDropper, widget_3);
  hueColorLabel = MakeRowLabel(colorizeWidget, "hueColorLabel", 11);
  hueColorSlider = MakeField<MavrelGradientHSliderEditWidget>(colorizeWidget, "hueColorSlider");
  colorizeFormLayout->addRow(hueColorLabel, hueColorSlider);
  amountColorLabel = MakeRowLabel(colorizeWidget, "amountColorLabel", 11);
  amountColorSlider = MakeField<MavrelGradientHSliderEditWidget>(colorizeWidget, "amountColorSlider");
  colorizeFormLayout->addRow(amountColorLabel, amountColorSlider);
  SetSmallFont(hueColorLabel);
  SetSmallFont(amountColorLabel);
  formLayout->addRow(colorizeWidget);

  line_4 = MakeLine(pane, "line_4");
  formLayout->addRow(line_4);
  mLabel = MakeLabel(pane, "mLabel");
  mLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  mLabel->setMinimumHeight(22);
  formLayout->addRow(QString(), mLabel);
  thicknessLabel = MakeRowLabel(pane, "thicknessLabel");
  thicknessSlider = MakeField<MavrelHSliderEditWidget>(pane, "thicknessSlider");
  formLayout->addRow(thicknessLabel, thicknessSlider);
  // Without this row both fitImage members stay null, so code that serves both forms must test
  // them before use. retranslateOverlayForm does not set the label's text either.
  if (look.fitImageRow) {
    fitImageLabel = MakeRowLabel(pane, "fitImageLabel");
    fitImageSlider = MakeField<MavrelHSliderEditWidget>(pane, "fitImageSlider");
    formLayout->addRow(fitImageLabel, fitImageSlider);
  }

  QHBoxLayout* lastLayout = nullptr;
  widget_2 = MakeRowWidget(pane, "widget_2", "horizontalLayout_2", lastLayout);
  transformButtons = new MavrelTransformButtons(widget_2);
  transformButtons->setObjectName(QStringLiteral("transformButtons"));
  transformButtons->setMinimumHeight(28);
  transformButtons->setFillVisible(false);
  lastLayout->addWidget(transformButtons);
  lastLayout->addItem(new QSpacerItem(204, 17, QSizePolicy::Expanding, QSizePolicy::Minimum));
  resetButton = new MavrelButton(widget_2);
  resetButton->setObjectName(QStringLiteral("resetButton"));
  resetButton->setMinimumHeight(20);
  resetButton->setButtonStyle(MavrelButton::kTextOnlyStyle);
  lastLayout->addWidget(resetButton);
  formLayout->addRow(QString(), widget_2);

  // No entry until the extras fill them.
  categoryComboBox->setCurrentIndex(-1);
  itemComboBox->setCurrentIndex(-1);
}

void ZRCorePaneOverlayForm::retranslateOverlayForm(const char* context) {
  // The context arrives at run time, so the same English source text can be translated differently
  // for each pane.
  auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
  paneforms::SetStyleTexts(styleGroupWidget, "moreButton", tr("More"), tr("More Styles..."));
  btnImport->setText(tr("Import"));
  btnImport->setToolTip(tr("Open Extras Manager"));
  categoryLabel->setText(tr("Category"));
  modelLabel->setText(tr("Mode"));
  mLabel_4->setText(tr("Tone & Color:"));
  brightnessLabel->setText(tr("Brightness"));
  saturationLabel->setText(tr("Saturation"));
  hueLabel->setText(tr("Hue Shift"));
  cbInvert->setText(tr("Invert"));
  cbColorize->setText(tr("Colorize"));
  colorDropper->setToolTip(tr("Capture colorize color"));
  mLabel_3->setText(tr("Color:"));
  colorButton->setText(QString());
  colorButton->setToolTip(tr("Adjust the colorize color selection"));
  hueColorLabel->setText(tr("Hue Fill"));
  amountColorLabel->setText(tr("Amount"));
  mLabel->setText(tr("Transform:"));
  // The thickness members carry the caption "Scale", so that is the word to look for in the
  // running form.
  thicknessLabel->setText(tr("Scale"));
  resetButton->setText(tr("Reset"));
}
