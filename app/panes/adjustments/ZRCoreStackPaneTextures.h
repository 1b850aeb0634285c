// ZRCoreStackPaneTextures: the Textures pane of the effects personality: a texture from
// the extras laid over the photo. Mode, opacity, tone, invert, colorize, its amount, the
// scale, the category and texture combos and the style buttons are bound through the
// control map; the pane keeps the combos in line with the extras, edits the colorize
// colour (chooser, hue fill, dropper, reset), turns and flips the texture and follows the
// extras manager (ZRCoreStackPaneOverlayEdits). Main thread.
#pragma once

#include "ZRCorePaneOverlayForm.h"
#include "ZRCoreStackPaneOverlay.h"

class Ui_ZRCoreStackPaneTextures : public ZRCorePaneOverlayForm {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  MavrelLabel*& textureLabel = itemLabel;
  MavrelComboBox*& textureComboBox = itemComboBox;
};

class ZRCoreStackPaneTextures : public ZRCoreStackPaneOverlay {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneTextures(QWidget* parent = nullptr);
  ~ZRCoreStackPaneTextures() override;

  void setTexture(ZRCoreStackBundle* bundle, const QString& category, const QString& name, bool user);
  void rotateAndFlipTexture(int kind);

  Ui_ZRCoreStackPaneTextures* ui() const { return mUi; }

 public slots:
  void textureAssetsChanged();
  void textureAssetsDlgClosed();

 private:
  Ui_ZRCoreStackPaneTextures* mUi;
};
