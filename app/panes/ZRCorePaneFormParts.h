// The rows the forms of the panes are built from: the same sizes and spacing wherever a
// pane shows them, so the forms line up. Labels of the label column are at least 78 wide
// and right-aligned, sliders at least 154 wide; a style row is a MavrelToolButtonGroup of
// MavrelToolButtonItem buttons; the last row holds the Reset button behind a spacer.
#pragma once

#include <QString>

class MavrelButton;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class MavrelToolButtonItem;
class QFormLayout;
class QFrame;
class QWidget;

namespace paneforms {

MavrelLabel* MakeLabel(QWidget* parent, const char* name);
// A slider with its edit field; `pointSize` > 0 sets a smaller font for the secondary rows.
MavrelHSliderEditWidget* MakeSlider(QWidget* parent, const char* name, int pointSize = 0);
QFormLayout* MakeForm(QWidget* parent, const char* name);
MavrelButton* MakeButton(QWidget* parent, const char* name);

// A pane's form layout: fields grow, spacing 2, margins 6, 0, 6, 0.
QFormLayout* MakePaneForm(QWidget* pane, const char* name);
// A row label with an optional smaller font (`pointSize` > 0).
MavrelLabel* MakeRowLabel(QWidget* parent, const char* name, int pointSize = 0);
// A widget of the field column, at least 154 wide.
template <class Widget>
Widget* MakeField(QWidget* parent, const char* name) {
  auto* widget = new Widget(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setMinimumWidth(154);
  return widget;
}
// A horizontal line across the form.
QFrame* MakeLine(QWidget* parent, const char* name, bool sunken = false);

// One button of a style row: object name, icon resource; the text and tool tip are set by
// the form's retranslateUi.
struct StyleButton {
  const char* name;
  const char* icon;
};
struct StyleRowLook {
  int minimumWidth = 50;
  int height = 40;
  bool checkable = false;
  int spacing = 2;
  int margin = 2;
  int minimumRowHeight = 50;  // 0: none
  bool moreCheckable = true;  // the last ("More") button
};
// The style row with its buttons (the last is the "More" button, checkable unless the
// look says otherwise, and tracking the mouse).
MavrelToolButtonGroup* MakeStyleRow(QWidget* parent, const StyleButton* buttons, int count,
                                    const StyleRowLook& look = StyleRowLook());
// The row of the Reset button: a widget named `name` with a spacer and the text-only
// button "resetButton" of at least 20 high.
QWidget* MakeResetRow(QWidget* parent, const char* name, MavrelButton*& resetButton);

// Text and tool tip of a labelled row (the tool tip on both when given).
void SetRowTexts(MavrelLabel* label, QWidget* field, const QString& text, const QString& tip);
// Text and tool tip of a style button found by its object name in the row.
void SetStyleTexts(MavrelToolButtonGroup* row, const char* name, const QString& text, const QString& tip);

}  // namespace paneforms
