// ZRCoreStackPaneTextures: the Textures pane of the effects personality: a texture from
// the extras laid over the photo. Mode, opacity, tone, invert, colorize, its amount, the
// scale, the category and texture combos and the style buttons are bound through the
// control map; the pane keeps the combos in line with the extras, edits the colorize
// colour (chooser, hue fill, dropper, reset), turns and flips the texture and follows the
// extras manager (ZRCoreStackPaneOverlayEdits). Main thread.
#pragma once

#include "ZRCorePaneOverlayForm.h"
#include "ZRCoreStackPane.h"

#include <memory>

class ZRCoreStackPaneOverlayEdits;

class Ui_ZRCoreStackPaneTextures : public ZRCorePaneOverlayForm {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  MavrelLabel*& textureLabel = itemLabel;
  MavrelComboBox*& textureComboBox = itemComboBox;
};

class ZRCoreStackPaneTextures : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneTextures(QWidget* parent = nullptr);
  ~ZRCoreStackPaneTextures() override;

  void setTabFocusList(QList<QWidget*>& list) override;
  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void bundleInserted() override;
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;
  using ZRCoreStackPane::comboBoxDidHighlight;
  void comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, QString value) override;

  void setTexture(ZRCoreStackBundle* bundle, const QString& category, const QString& name, bool user);
  ZRColor colorizeColor(ZRCoreStackBundle* bundle);
  void updateColorizeControls(const ZRColor& color);
  void updateColorizeWidget();
  void rotateAndFlipTexture(int kind);

  Ui_ZRCoreStackPaneTextures* ui() const { return mUi; }
  ZRCoreStackPaneOverlayEdits* edits() const { return mEdits.get(); }

 public slots:
  void textureAssetsChanged();
  void textureAssetsDlgClosed();

 protected slots:
  void onImportButtonClicked();
  void onColorPickerChanging(const QColor& color);
  void onColorPickerChanged(const QColor& color);
  void onColorPickerCanceled();
  void onColorDropperClickedSlot(bool checked);
  void oneShotToolSessionComplete();
  void colorChanging(const ZRColor& color);
  void colorChanged(const ZRColor& color);
  void onHueColorSliderChanging(int hue);
  void onHueColorSliderChanged(int hue);
  void onHueColorLabelDoubleClicked();
  void onRotate90Clicked();
  void onFlipHorizontalClicked();
  void onFlipVerticalClicked();

 private:
  Ui_ZRCoreStackPaneTextures* mUi;
  std::unique_ptr<ZRCoreStackPaneOverlayEdits> mEdits;
  QList<QMetaObject::Connection> mConnections;
  bool mRegistered = false;
};
