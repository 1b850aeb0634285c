// ZRCoreStackPaneOverlay: what the Borders and Textures panes share, both a picture from
// the extras laid over the photo: the overlay form's wiring (import, the colorize colour's
// chooser, hue fill, dropper and reset, turning and flipping), the extras manager's
// messages, and keeping the combos in line with the extras and the bundle
// (ZRCoreStackPaneOverlayEdits). A pane of one kind builds its form, names its keys and
// control map, and hands them over with setUpOverlay. Main thread.
#pragma once

#include "ZRCoreStackPane.h"
#include "ZRCoreStackPaneOverlayEdits.h"

#include <memory>

class ZRCorePaneOverlayForm;

class ZRCoreStackPaneOverlay : public ZRCoreStackPane {
  Q_OBJECT

 public:
  ~ZRCoreStackPaneOverlay() override;

  void setTabFocusList(QList<QWidget*>& list) override;
  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  void bundleInserted() override;
  void itemDescChanged(ZRCoreStackPaneItemDesc* binding) override;
  using ZRCoreStackPane::comboBoxDidHighlight;
  void comboBoxDidHighlight(ZRCoreStackPaneItemDesc* binding, QString value) override;

  ZRColor colorizeColor(ZRCoreStackBundle* bundle);
  void updateColorizeControls(const ZRColor& color);
  void updateColorizeWidget();

  ZRCoreStackPaneOverlayEdits* edits() const { return mEdits.get(); }

 protected:
  explicit ZRCoreStackPaneOverlay(QWidget* parent);

  // Wires `form` (built on this pane, and kept by it) to the edits of `kind`. The control
  // map and the two slot signatures the extras manager calls (SLOT() form) must outlive
  // the pane: string literals.
  void setUpOverlay(ZRCorePaneOverlayForm& form, ZRCoreStackPaneOverlayEdits::Kind kind,
                    const ZRCoreStackPaneOverlayEdits::Keys& keys, const char* controlMap, const char* changedSlot,
                    const char* closedSlot);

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
  ZRCorePaneOverlayForm* mForm = nullptr;
  std::unique_ptr<ZRCoreStackPaneOverlayEdits> mEdits;
  QList<QMetaObject::Connection> mConnections;
  const char* mControlMap = nullptr;
  const char* mChangedSlot = nullptr;
  const char* mClosedSlot = nullptr;
  bool mRegistered = false;
};
