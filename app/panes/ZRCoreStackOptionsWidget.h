// ZRCoreStackOptionsWidget: the masking and blending options at the top of a filter pane
// whose bundle carries blending options: an opacity row that always shows, a Blending
// Options section (blend mode, apply-to range with a colour dropper, protection of
// highlights, shadows and skin, Reset) and a Masking Options section (the mask thumbnail
// and Reset, Copy, Invert and Paste). Both sections start collapsed; the pane opens them
// from its header buttons.
//
// A passive view: the pane binds its controls to the bundle's blending-options item
// through kCtrlsR and wires its signals; the widget keeps no stack state. The apply-to
// combo lists the thirteen ranges by index; a colour picked with the dropper (an apply
// type no entry stands for) shows as an extra entry kCustomText at the end. Main thread.
#pragma once

#include <ZRWidgets/MavrelWidget.h>

#include <QSize>

class MavrelBlendModeComboBox;
class MavrelButton;
class MavrelComboBox;
class MavrelDropperToolButton;
class MavrelHSliderEditWidget;
class MavrelLabel;
class QAbstractButton;
class QLabel;
class ZRCoreStackPaneItemDesc;

class Ui_ZRCoreStackOptionsWidget {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  QWidget* ooWidget = nullptr;
  MavrelLabel* blendingOptionsOpacityLabel = nullptr;
  MavrelHSliderEditWidget* blendingOptionsOpacitySlider = nullptr;
  QWidget* boWidget = nullptr;
  MavrelLabel* mLabel = nullptr;
  MavrelLabel* blendingOptionsBlendingTypeLabel = nullptr;
  MavrelBlendModeComboBox* blendingOptionsBlendingComboBox = nullptr;
  MavrelDropperToolButton* blendingOptionsRangeDropperButton = nullptr;
  QWidget* blendingOptionsApplyToWidget = nullptr;
  MavrelLabel* blendingOptionsApplyToLabel = nullptr;
  MavrelComboBox* blendingOptionsApplyToComboBox = nullptr;
  MavrelLabel* blendingOptionsRangeLabel = nullptr;
  MavrelHSliderEditWidget* blendingOptionsRangeSlider = nullptr;
  MavrelLabel* blendingOptionsHighlightsLabel = nullptr;
  MavrelHSliderEditWidget* blendingOptionsHighlightsSlider = nullptr;
  MavrelLabel* blendingOptionsShadowsLabel = nullptr;
  MavrelHSliderEditWidget* blendingOptionsShadowsSlider = nullptr;
  MavrelLabel* blendingOptionsSkinLabel = nullptr;
  MavrelHSliderEditWidget* blendingOptionsSkinSlider = nullptr;
  MavrelButton* blendingOptionsResetButton = nullptr;
  QWidget* moWidget = nullptr;
  QLabel* maskingOptionsThumbnail = nullptr;
  MavrelButton* maskingOptionsResetButton = nullptr;
  MavrelButton* maskingOptionsCopyButton = nullptr;
  MavrelButton* maskingOptionsInvertButton = nullptr;
  MavrelButton* maskingOptionsPasteButton = nullptr;
};

class ZRCoreStackOptionsWidget : public MavrelWidget {
  Q_OBJECT

 public:
  // The label of the apply-to entry of a colour picked with the dropper.
  static QString kCustomText();
  // The control map of the seven blending controls (stack item "blending_options").
  static const char kCtrlsR[];

  explicit ZRCoreStackOptionsWidget(QWidget* parent = nullptr);
  ~ZRCoreStackOptionsWidget() override;

  // After the pane loads or changes a bound control: for the apply-to combo, enables the
  // range row unless "All" is current and keeps, removes or adds the custom entry so that
  // it shows exactly when it is current (a value no entry stands for selects it).
  void updateItem(ZRCoreStackPaneItemDesc* item);
  void setApplyToColorCustomEnabled(bool enable);
  void setBlendingOptionsRangeSliderEnabled(bool enable);
  void setBlendingOptionsVisible(bool visible);
  void setMaskingOptionsVisible(bool visible);
  bool blendingOptionsVisible() const;
  bool maskingOptionsVisible() const;
  QAbstractButton* rangeDropperButton() const;
  void setPasteButtonEnabled(bool enable);
  void setMaskingOptionsThumbnail(const QPixmap& pixmap);
  QSize maskingOptionsThumbnailSize() const;

  // The form (lent), for the pane and tests.
  Ui_ZRCoreStackOptionsWidget* ui() const { return mUi; }

 signals:
  void blendingOptionsResetButtonClicked();
  void maskingOptionsResetButtonClicked();
  void maskingOptionsCopyButtonClicked();
  void maskingOptionsInvertButtonClicked();
  void maskingOptionsPasteButtonClicked();
  void maskingContextMenu(const QPoint& globalPos);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void onButtonClicked();
  void onThumbnailContextMenu(const QPoint& pos);

  Ui_ZRCoreStackOptionsWidget* mUi;
  bool mFirstShow = true;
};
