// ZRCoreStackPaneAntique: the Antique pane of the effects personality. The look is a
// two-colour toning (a highlight and a shadow colour, each with an amount, and the balance
// between them) picked as a set from the thirteen toner presets of the "Color" combo;
// brightness, fade, saturation, film grain and the style buttons are bound through the
// control map.
//
// The combo shows the preset the stored toner values are, and no entry for values of no
// preset, which stay as they are: showing never changes the bundle nor makes a command.
// Moving over the open list previews each preset (the first step opens the undo command
// with the values from before); closing the list without a choice puts those values back
// and drops the command; a choice is one undo entry from the values before the list
// opened. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneColorData.h"
#include "ZRCoreStackPaneDragCommand.h"

#include <QList>
#include <QMetaObject>

class MavrelButton;
class MavrelComboBox;
class MavrelGradientHSliderEditWidget;
class MavrelGradientSteppedHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackItem;

class Ui_ZRCoreStackPaneAntique {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* colorLabel = nullptr;
  MavrelComboBox* colorComboBox = nullptr;
  MavrelLabel* brightnessLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* brightnessSlider = nullptr;
  MavrelLabel* fadeLabel = nullptr;
  MavrelGradientHSliderEditWidget* fadeSlider = nullptr;
  MavrelLabel* saturationLabel = nullptr;
  MavrelGradientSteppedHSliderEditWidget* saturationSlider = nullptr;
  MavrelLabel* filmGrainGroupLabel = nullptr;
  MavrelLabel* filmGrainAmountLabel = nullptr;
  MavrelHSliderEditWidget* filmGrainAmountSlider = nullptr;
  MavrelLabel* filmGrainSizeLabel = nullptr;
  MavrelHSliderEditWidget* filmGrainSizeSlider = nullptr;
  QWidget* widget_2 = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneAntique : public ZRCoreStackPane, public ZRCoreStackPaneColorData {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneAntique(QWidget* parent = nullptr);
  ~ZRCoreStackPaneAntique() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;

  MavrelComboBox* colorComboBox() const override;
  QString resourceUrlPrefix() const override;
  KeyToDisplayNameMap colorKeyToDisplayNameMap() override;

  // Selects the entry of the bundle's toner values, or none.
  void updateColorsComboBox(ZRCoreStackBundle* bundle);
  ZRColor hiliteColor() const;
  ZRColor shadowColor() const;
  void setHiliteColor(const ZRColor& color);
  void setShadowColor(const ZRColor& color);
  // Writes the five toner values of a preset to the pane's bundle.
  void updateAntiqueColor(ZRCoreStackBundle* bundle, const ColorData& data);

  bool isPreviewingPreset() const { return mPreset.isPending(); }
  Ui_ZRCoreStackPaneAntique* ui() const { return mUi; }

 protected slots:
  void onColorComboBoxChanging(int index);
  void onColorComboBoxChanged(int index);

 private:
  ZRCoreStackItem* antiqueItem() const;
  bool recordAt(int index, ColorData& record) const;
  void presetListClosed();
  void render();

  Ui_ZRCoreStackPaneAntique* mUi;
  ZRCoreStackPaneDragCommand mPreset{this};  // open from the first preview to the choice
  QList<QMetaObject::Connection> mConnections;
};
