// FTView: the filter tester's window: the preview of the photo on the left and the control
// column on the right (Ui_FTView); every control calls the controller (FTCtrlr). The
// window wraps the controller's parameter panes in frames of its pane list and keeps them
// in the list's order. Image controls stay disabled until a photo is loaded; the target
// control (Invert Mask) follows the target pane.
//
// Main thread.
#pragma once

#include "FTViewForm.h"

#include <ZRQtView/ZRCoreViewTypes.h>

#include <QWidget>

#include <stdint.h>

class FTCtrlr;
class FTPane;
class MavrelPane;
class MavrelPanes;
class ZRCoreView;

class FTView : public QWidget {
  Q_OBJECT

 public:
  explicit FTView(QWidget* parent = nullptr);
  ~FTView() override;

  // Binds the controls to the controller (borrowed; it outlives the window's use of it).
  void initialize(FTCtrlr* controller);

  MavrelPanes* paneStack() const { return mUi.panesStack; }
  ZRCoreView* previewView() const { return mUi.openGLView; }
  const Ui_FTView& form() const { return mUi; }

  void setImageControlsEnabled(bool enabled);
  void setTargetControlsEnabled(bool enabled);
  // A negative index appends.
  void insertPane(FTPane* pane, int index);
  void appendPane(FTPane* pane) { insertPane(pane, -1); }
  void movePane(FTPane* pane, int index);
  // Takes the pane's frame out of the list and deletes the frame; the pane itself goes
  // back to no parent.
  void removePane(FTPane* pane);
  void ensurePaneVisible();
  // Selects the view mode's entry (nothing when no entry has it).
  void setViewMode(ZRCoreViewMode mode);

 public slots:
  // The preview drew a frame in that many milliseconds: the frame rate it gives.
  void onFrameDraw(float milliseconds);
  void onMipLevelChanged(int32_t mipLevel);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  // The control column keeps its designed width of 325, widened to what its buttons and
  // boxes need in the font in use, so that none of their texts is cut.
  void fitControlColumn();

  void onViewModeChanged(int index);
  MavrelPane* frameOf(FTPane* pane) const;

  Ui_FTView mUi;
  FTCtrlr* mController = nullptr;
};
