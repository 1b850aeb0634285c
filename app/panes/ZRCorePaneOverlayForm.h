// ZRCorePaneOverlayForm: the form the Textures and Borders panes share: style buttons, the
// Import row, the category and item combos, mode and opacity, tone and colour, the
// colorize group (dropper, colour chooser, hue fill, amount), scale and the transform
// buttons with Reset. The two forms differ in the names of the item row, the colorize
// group's layout, the style buttons and the Borders pane's Fit Image row; each pane's form
// class derives from this one and names its own widgets.
#pragma once

class MavrelButton;
class MavrelCheckBox;
class MavrelColorPickerButton;
class MavrelComboBox;
class MavrelDropperToolButton;
class MavrelGradientHSliderEditWidget;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class MavrelTransformButtons;
class QFormLayout;
class QFrame;
class QWidget;

namespace paneforms {
struct StyleButton;
}

class ZRCorePaneOverlayForm {
 public:
  // What tells the two forms apart.
  struct Look {
    const char* paneName;             // object name of the pane
    int width, height;                // initial size
    const paneforms::StyleButton* styles;
    int styleCount;
    const char* itemLabelName;        // "textureLabel", "borderLabel"
    const char* itemComboName;        // "textureComboBox", "borderComboBox"
    const char* colorizeLayoutName;   // "formLayout_2", "colorizeLayout"
    bool fitImageRow;                 // the Borders pane's "Fit Image"
  };

  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  QFrame* line = nullptr;
  QWidget* widget = nullptr;
  MavrelLabel* mLabel_2 = nullptr;
  MavrelButton* btnImport = nullptr;
  MavrelLabel* categoryLabel = nullptr;
  MavrelComboBox* categoryComboBox = nullptr;
  MavrelLabel* itemLabel = nullptr;
  MavrelComboBox* itemComboBox = nullptr;
  QFrame* line_2 = nullptr;
  MavrelLabel* modelLabel = nullptr;
  MavrelComboBox* modeComboBox = nullptr;
  MavrelLabel* opacityLabel = nullptr;
  MavrelHSliderEditWidget* opacitySlider = nullptr;
  QFrame* line_3 = nullptr;
  MavrelLabel* mLabel_4 = nullptr;
  MavrelLabel* brightnessLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* brightnessSlider = nullptr;
  MavrelLabel* saturationLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* saturationSlider = nullptr;
  MavrelLabel* hueLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* hueSlider = nullptr;
  MavrelCheckBox* cbInvert = nullptr;
  QFrame* line_5 = nullptr;
  MavrelCheckBox* cbColorize = nullptr;
  QWidget* colorizeWidget = nullptr;
  QFormLayout* colorizeFormLayout = nullptr;
  MavrelDropperToolButton* colorDropper = nullptr;
  QWidget* widget_3 = nullptr;
  MavrelLabel* mLabel_3 = nullptr;
  MavrelColorPickerButton* colorButton = nullptr;
  MavrelLabel* hueColorLabel = nullptr;
  MavrelGradientHSliderEditWidget* hueColorSlider = nullptr;
  MavrelLabel* amountColorLabel = nullptr;
  MavrelGradientHSliderEditWidget* amountColorSlider = nullptr;
  QFrame* line_4 = nullptr;
  MavrelLabel* mLabel = nullptr;
  MavrelLabel* thicknessLabel = nullptr;
  MavrelHSliderEditWidget* thicknessSlider = nullptr;
  MavrelLabel* fitImageLabel = nullptr;         // Borders only
  MavrelHSliderEditWidget* fitImageSlider = nullptr;  // Borders only
  QWidget* widget_2 = nullptr;
  MavrelTransformButtons* transformButtons = nullptr;
  MavrelButton* resetButton = nullptr;

 protected:
  // Builds the rows on the pane (texts are the pane form's retranslateUi); the category
  // and item combos have no current entry.
  void buildOverlayForm(QWidget* pane, const Look& look);
  // The texts both forms share, in the translation context of the pane.
  void retranslateOverlayForm(const char* context);
};
