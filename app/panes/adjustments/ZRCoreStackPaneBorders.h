// ZRCoreStackPaneBorders: the Borders pane of the effects personality: a border from the
// extras laid over the photo. Mode, opacity, tone, invert, colorize, its amount, scale and
// fit, the category and border combos and the style buttons are bound through the control
// map; the pane keeps the combos in line with the extras, edits the colorize colour
// (chooser, hue fill, dropper, reset), turns and flips the border and follows the extras
// manager (ZRCoreStackPaneOverlayEdits). Main thread.
#pragma once

#include "ZRCorePaneOverlayForm.h"
#include "ZRCoreStackPaneOverlay.h"

class Ui_ZRCoreStackPaneBorders : public ZRCorePaneOverlayForm {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  MavrelLabel*& borderLabel = itemLabel;
  MavrelComboBox*& borderComboBox = itemComboBox;
};

class ZRCoreStackPaneBorders : public ZRCoreStackPaneOverlay {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneBorders(QWidget* parent = nullptr);
  ~ZRCoreStackPaneBorders() override;

  void setBorder(ZRCoreStackBundle* bundle, const QString& category, const QString& name, bool user);
  void rotateAndFlipBorder(int kind);

  Ui_ZRCoreStackPaneBorders* ui() const { return mUi; }

 public slots:
  void borderAssetsChanged();
  void borderAssetsDlgClosed();

 private:
  Ui_ZRCoreStackPaneBorders* mUi;
};
