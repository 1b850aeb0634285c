/*
 * Makes the labels, sliders, buttons, lines and rows that pane forms are put together from, with
 * their sizes and margins fixed in one place. Each widget is created under the parent passed in,
 * which owns it, and is returned for the caller to place. Rows and labels are made without text;
 * SetRowTexts and SetStyleTexts fill it in and can run again after a change of language.
 * SetStyleTexts finds its button by the object name MakeStyleRow gave it, so the two must use the
 * same names.
 */
#include "ZRCorePaneFormParts.h"

#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButtonGroup.h>
#include <ZRWidgets/MavrelToolButtonItem.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QFont>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QSpacerItem>

namespace paneforms {

MavrelLabel* MakeLabel(QWidget* parent, const char* name) {
  auto* label = new MavrelLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setMinimumWidth(78);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return label;
}

MavrelHSliderEditWidget* MakeSlider(QWidget* parent, const char* name, int pointSize) {
  auto* slider = new MavrelHSliderEditWidget(parent);
  slider->setObjectName(QString::fromLatin1(name));
  slider->setMinimumWidth(154);
  // A copy of the slider's own font is changed, so family and weight stay. Qt does not accept a
  // point size of 0 or less, so such a value leaves the font alone.
  if (pointSize > 0) {
    QFont font = slider->font();
    font.setPointSize(pointSize);
    slider->setFont(font);
  }
  return slider;
}

// The layout installs itself on the parent, and a widget holds only one layout, so the parent must
// not have one yet. The same goes for MakePaneForm.
QFormLayout* MakeForm(QWidget* parent, const char* name) {
  auto* form = new QFormLayout(parent);
  form->setObjectName(QString::fromLatin1(name));
  form->setHorizontalSpacing(2);
  form->setVerticalSpacing(2);
  form->setContentsMargins(0, 0, 0, 0);
  return form;
}

MavrelButton* MakeButton(QWidget* parent, const char* name) {
  auto* button = new MavrelButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setMinimumHeight(20);
  return button;
}

QFormLayout* MakePaneForm(QWidget* pane, const char* name) {
  auto* form = new QFormLayout(pane);
  form->setObjectName(QString::fromLatin1(name));
  // Qt takes this policy and the form alignment from the platform's style unless they are set;
  // fixing both makes panes look alike everywhere. Only fields with an expanding horizontal size
  // policy take the spare width.
  form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
  form->setFormAlignment(Qt::AlignRight | Qt::AlignTop);
  form->setHorizontalSpacing(2);
  form->setVerticalSpacing(2);
  form->setContentsMargins(6, 0, 6, 0);
  return form;
}

MavrelLabel* MakeRowLabel(QWidget* parent, const char* name, int pointSize) {
  MavrelLabel* label = MakeLabel(parent, name);
  if (pointSize > 0) {
    QFont font = label->font();
    font.setPointSize(pointSize);
    label->setFont(font);
  }
  return label;
}

QFrame* MakeLine(QWidget* parent, const char* name, bool sunken) {
  auto* line = new QFrame(parent);
  line->setObjectName(QString::fromLatin1(name));
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(sunken ? QFrame::Sunken : QFrame::Plain);
  line->setMinimumWidth(50);
  return line;
}

// The array is read only during the call and its strings are copied, so it may be a local of the
// caller. It must hold at least `count` entries.
MavrelToolButtonGroup* MakeStyleRow(QWidget* parent, const StyleButton* buttons, int count, const StyleRowLook& look) {
  auto* row = new MavrelToolButtonGroup(parent);
  // The name is the same for each style row, so a search by name under a parent with two of them
  // cannot tell them apart.
  row->setObjectName(QStringLiteral("styleGroupWidget"));
  if (look.minimumRowHeight > 0) row->setMinimumHeight(look.minimumRowHeight);
  auto* layout = new QHBoxLayout(row);
  layout->setSpacing(look.spacing);
  layout->setContentsMargins(look.margin, look.margin, look.margin, look.margin);
  for (int i = 0; i < count; ++i) {
    auto* button = new MavrelToolButtonItem(row);
    button->setObjectName(QString::fromLatin1(buttons[i].name));
    // A least width, not a minimum size: a minimum would let the row cut the name.
    button->setLeastWidth(look.minimumWidth);
    // Equal least and greatest heights fix the height, while the width may still grow with the
    // text.
    button->setMinimumHeight(look.height);
    button->setMaximumHeight(look.height);
    button->setMouseTracking(true);
    // The last place alone decides: with five buttons it is index 4, and a row of one button
    // treats that one as "More".
    const bool more = i == count - 1;
    button->setCheckable(more ? look.moreCheckable : look.checkable);
    button->setIcon(QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(QString::fromLatin1(buttons[i].icon)))));
    layout->addWidget(button);
  }
  return row;
}

QWidget* MakeResetRow(QWidget* parent, const char* name, MavrelButton*& resetButton) {
  auto* row = new QWidget(parent);
  row->setObjectName(QString::fromLatin1(name));
  auto* layout = new QHBoxLayout(row);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  // The expanding spacer takes the free width and pushes the button to the end of the row. The
  // layout owns the spacer.
  layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  resetButton = new MavrelButton(row);
  resetButton->setObjectName(QStringLiteral("resetButton"));
  resetButton->setMinimumHeight(20);
  resetButton->setButtonStyle(MavrelButton::kTextOnlyStyle);
  layout->addWidget(resetButton);
  return row;
}

// An empty tip leaves the earlier tool tips in place, whereas SetStyleTexts sets an empty tip too
// and so clears the old one. Either pointer may be null.
void SetRowTexts(MavrelLabel* label, QWidget* field, const QString& text, const QString& tip) {
  if (label) {
    label->setText(text);
    if (!tip.isEmpty()) label->setToolTip(tip);
  }
  if (field && !tip.isEmpty()) field->setToolTip(tip);
}

void SetStyleTexts(MavrelToolButtonGroup* row, const char* name, const QString& text, const QString& tip) {
  if (!row) return;
  // A name that no button in the row carries changes nothing and is not reported.
  if (auto* button = row->findChild<MavrelToolButtonItem*>(QString::fromLatin1(name))) {
    button->setText(text);
    button->setToolTip(tip);
  }
}

}  // namespace paneforms
