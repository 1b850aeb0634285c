// KLMaskBugOptionsBar: the options bar of a mask bug tool (either module's): preset popup
// (entries 0 custom .. 6 with the preset numbers as their data), opacity and feather
// sliders (0 .. 100), shape popup, and the stamp (shown only with the setting
// MaskingBugStampPresetVisible), reset, add and delete buttons. Each control's signal goes
// to the tool's handler of that control while the bar has a tool; the tool shows its
// values through the update operations, which never signal. Reference counted; main thread.
#pragma once

#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRWidgets/MavrelToolOptionsBar.h>

struct KLToolServices;
class KLMaskBugBarTool;
class KLSettings;
class QComboBox;
class QPushButton;
class QSlider;

class KLMaskBugOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  // The stamp button shows as the settings of `services` say.
  KLMaskBugOptionsBar(const KLToolServices& services, QWidget* parent, KLMaskBugBarTool* tool);
  // The stamp button shows as `settings` say.
  KLMaskBugOptionsBar(KLSettings& settings, QWidget* parent, KLMaskBugBarTool* tool);
  ~KLMaskBugOptionsBar() override;

  // The tool is lent: the tool keeps the bar and drops itself from it before it goes (a
  // reference each way would keep both alive for ever).
  void setMaskBugToolCtrlr(KLMaskBugBarTool* tool);
  KLMaskBugBarTool* maskBugToolCtrlr() const { return mTool; }

  void updateButtonStates();
  void updateBugPresetPopup(int preset);
  void updateBugShapePopup(ZRPreviewBugShape shape);
  void updateBugOpacitySlider(int value);
  void updateBugFeatherSlider(int value);

  void setPresetUserData(int index, int preset);
  int presetUserData(int index) const;

  QComboBox* presetPopup() const { return mPresets; }
  QComboBox* shapePopup() const { return mShapes; }
  QSlider* opacitySlider() const { return mOpacity; }
  QSlider* featherSlider() const { return mFeather; }
  QPushButton* stampButton() const { return mStamp; }
  QPushButton* addButton() const { return mAdd; }
  QPushButton* deleteButton() const { return mDelete; }
  QPushButton* resetButton() const { return mReset; }

 signals:
  void bugPresetChangedSignal(int index);
  void opacityChangingSignal(int value);
  void opacityChangedSignal(int value);
  void opacitySliderReleasedSignal();
  void edgeFeatherChangingSignal(int value);
  void edgeFeatherChangedSignal(int value);
  void edgeFeatherSliderReleasedSignal();
  void bugShapeChangingSignal(ZRPreviewBugShape shape);
  void bugShapeChangedSignal(ZRPreviewBugShape shape);
  void stampPresetClickedSignal();
  void resetClickedSignal();
  void addBugSignal();
  void deleteBugSignal();

 public slots:
  void onBugPresetChanged(int index);
  void stampBugPresetClickedSlot();
  void onOpacitySliderChanging(int value);
  void onOpacitySliderChanged(int value);
  void onOpacitySliderReleased();
  void onFeatherSliderChanging(int value);
  void onFeatherSliderChanged(int value);
  void onFeatherSliderReleased();
  void onBugShapePopupChanging(ZRPreviewBugShape shape);
  void onBugShapePopupChanged(ZRPreviewBugShape shape);
  void onResetMaskClickedSlot();
  void onAddBug();
  void onDeleteBug();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  KLMaskBugBarTool* mTool = nullptr;  // lent
  QComboBox* mPresets;
  QSlider* mOpacity;
  QSlider* mFeather;
  QComboBox* mShapes;
  QPushButton* mStamp;
  QPushButton* mReset;
  QPushButton* mAdd;
  QPushButton* mDelete;
};
