// The labelled rows the blending and masking forms of the panes are built from: the same
// sizes and spacing wherever the options appear, so the forms line up.
#pragma once

class MavrelButton;
class MavrelHSliderEditWidget;
class MavrelLabel;
class QFormLayout;
class QWidget;

namespace paneforms {

MavrelLabel* MakeLabel(QWidget* parent, const char* name);
// A slider with its edit field; `pointSize` > 0 sets a smaller font for the secondary rows.
MavrelHSliderEditWidget* MakeSlider(QWidget* parent, const char* name, int pointSize = 0);
QFormLayout* MakeForm(QWidget* parent, const char* name);
MavrelButton* MakeButton(QWidget* parent, const char* name);

}  // namespace paneforms
