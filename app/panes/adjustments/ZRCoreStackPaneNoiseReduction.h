// ZRCoreStackPaneNoiseReduction: the Noise Reduction pane: how strongly luminance and
// colour noise are reduced and how much detail is kept, limited to a tonal or colour range
// ("Apply to:" with a Range slider, which "All" disables) or to a colour picked on the
// preview with the blend dropper (ZRCoreStackPaneColorDropper), which adds "Custom" to the
// list. Holding alt while dragging Luminance shows the luminance alone, while dragging
// Detail the edges; the view goes off at the release, at the next step without alt, and
// when the pane is hidden, and is never archived or part of an undo entry. Showing the
// stored apply type never makes a command. Offered by both personalities. Main thread.
#pragma once

#include "ZRCorePaneMapRows.h"
#include "ZRCoreStackPane.h"

#include <ZRCore/ZRColor.h>

#include <memory>

class MavrelButton;
class MavrelComboBox;
class MavrelDropperToolButton;
class MavrelGradientHSliderEditWidget;
class MavrelHSliderEditWidget;
class MavrelLabel;
class MavrelToolButtonGroup;
class QFormLayout;
class ZRCoreStackBundleNoiseReduction;
class ZRCoreStackPaneColorDropper;

class Ui_ZRCoreStackPaneNoiseReduction {
 public:
  void setupUi(QWidget* widget);
  void retranslateUi(QWidget* widget);

  ZRCorePaneMapRows rows;  // the labelled rows, built from the control map
  QFormLayout* formLayout = nullptr;
  MavrelToolButtonGroup* styleGroupWidget = nullptr;
  MavrelLabel* luminanceLabel = nullptr;
  MavrelGradientHSliderEditWidget* luminanceSlider = nullptr;
  MavrelLabel* colorLabel = nullptr;
  MavrelGradientHSliderEditWidget* colorSlider = nullptr;
  MavrelLabel* detailLabel = nullptr;
  MavrelGradientHSliderEditWidget* detailSlider = nullptr;
  MavrelDropperToolButton* dropButton = nullptr;
  QWidget* applyToWidget = nullptr;
  MavrelLabel* applyToLabel = nullptr;
  MavrelComboBox* applyToComboBox = nullptr;
  MavrelLabel* rangeLabel = nullptr;
  MavrelHSliderEditWidget* rangeSlider = nullptr;
  QWidget* widget_2 = nullptr;
  MavrelButton* resetButton = nullptr;
};

class ZRCoreStackPaneNoiseReduction : public ZRCoreStackPane {
  Q_OBJECT

 public:
  static const char kAllStr[];     // "All"
  static const char kCustomStr[];  // "Custom"
  static constexpr int kCustomApplyType = 13;

  explicit ZRCoreStackPaneNoiseReduction(QWidget* parent = nullptr);
  ~ZRCoreStackPaneNoiseReduction() override;

  int32_t initialize(ZRCoreStackPaneParams& params) override;
  int32_t reload() override;
  virtual void addCustomBlendingApplyOption(bool add);
  void updateRange(int applyType);

  Ui_ZRCoreStackPaneNoiseReduction* ui() const { return mUi; }
  ZRCoreStackPaneColorDropper* dropper() const { return mDropper.get(); }

 public slots:
  void onBlendDropperButtonClicked();
  void blendDropperChanging(const ZRColor& color);
  void blendDropperChanged(const ZRColor& color);
  void oneShotToolSessionComplete();
  void onApplyToComboBoxCurrentIndexChanged(int index);
  void onLuminanceSliderReleased();
  void onDetailSliderReleased();
  void sliderValueChanging(ZRCoreStackPaneItemDesc* inDesc) override;

 protected:
  // Whether alt is held now (the keyboard's state, not the last event's).
  virtual bool altKeyHeld() const;
  void hideEvent(QHideEvent* event) override;

 private:
  ZRCoreStackBundleNoiseReduction* noiseReduction() const;
  int customIndex() const;
  void render();

  Ui_ZRCoreStackPaneNoiseReduction* mUi;
  ZRCoreStackBundleNoiseReduction* mNoiseReduction = nullptr;  // lent: the base's bundle
  std::unique_ptr<ZRCoreStackPaneColorDropper> mDropper;
};
