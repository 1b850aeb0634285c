// ZRCoreStackPaneSkinRetouching: the Skin Retouching pane: four retouching strengths,
// the skin colour and the width of the skin colour selection. The skin colour is captured
// with the dropper on the preview or chosen with the colour chooser
// (ZRCoreStackPaneColorDropper: one undo entry per pick or choice; a cancelled chooser
// changes nothing). While the Range slider is held, or its field has the focus, the
// preview shows the skin selection instead of the retouched photo; that view is never
// part of an undo entry. Offered by both personalities. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

#include <ZRCore/ZRColor.h>

#include <QColor>

#include <memory>

class MavrelButton;
class MavrelColorPickerButton;
class MavrelDropperToolButton;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackPaneColorDropper;

class Ui_ZRCoreStackPaneSkinRetouching {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* blemishesLabel = nullptr;
  MavrelHSliderEditWidget* blemishesSlider = nullptr;
  MavrelLabel* smoothingLabel = nullptr;
  MavrelHSliderEditWidget* smoothingSlider = nullptr;
  MavrelLabel* shineLabel = nullptr;
  MavrelHSliderEditWidget* shineSlider = nullptr;
  MavrelLabel* evennessLabel = nullptr;
  MavrelHSliderEditWidget* evennessSlider = nullptr;
  QWidget* skinColorDropperWidget = nullptr;
  MavrelDropperToolButton* skinColorDropperButton = nullptr;
  QWidget* skinColorWidget = nullptr;
  MavrelLabel* skinColorLabel = nullptr;
  MavrelColorPickerButton* skinColorButton = nullptr;
  MavrelLabel* skinColorRangeLabel = nullptr;
  MavrelHSliderEditWidget* skinColorRangeSlider = nullptr;
  QWidget* resetWidget = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneSkinRetouching : public ZRCoreStackPane {
  Q_OBJECT

 public:
  explicit ZRCoreStackPaneSkinRetouching(QWidget* parent = nullptr);
  ~ZRCoreStackPaneSkinRetouching() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  // The bundle's snapshot with the skin selection view switched off.
  void createInfoUndo(CFMutableDictionaryRef& info) override;

  static ZRColor portraitEnhancerSkinColor(ZRCoreStackBundle* bundle);
  static void setPortraitEnhancerSkinColor(ZRCoreStackBundle* bundle, const ZRColor& color);
  void updateColorButton(const ZRColor& color);

  Ui_ZRCoreStackPaneSkinRetouching* ui() const { return mUi; }
  ZRCoreStackPaneColorDropper* dropper() const { return mDropper.get(); }

 public slots:
  void onColorPickerChanging(const QColor& inColor);
  void onColorPickerChanged(const QColor& inColor);
  void onDropperColorClicked(bool inChecked);
  void onDropperColorChanging(const ZRColor& color);
  void onDropperColorChanged(const ZRColor& color);
  void onClearOneShotToolSession();
  void onSkinColorRangeSliderPressed();
  void onSkinColorRangeSliderReleased();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void showSkin(bool show);

  Ui_ZRCoreStackPaneSkinRetouching* mUi;
  std::unique_ptr<ZRCoreStackPaneColorDropper> mDropper;
  QList<QMetaObject::Connection> mConnections;
};
