// KLTrimOptionsBar: the options bar of the trim tool: the box's width and height (typed
// sizes resize the box), a hint, and Cancel and Apply, which are enabled only while the box
// has a width and a height. Main thread only.
#pragma once

#include <ZRWidgets/MavrelToolOptionsBar.h>

#include <ZRCore/ZRGeometry.h>

class KLDocMgr;
class KLEmitter;
class KLLayerToolHost;
class MavrelButton;
class MavrelLabel;
class QSpinBox;

class KLTrimOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  // The current document is asked of `docs`; the bar follows what `emitter` announces and
  // announces there. Both outlive the bar.
  KLTrimOptionsBar(KLEmitter& emitter, KLDocMgr& docs, KLLayerToolHost* host, QWidget* parent = nullptr);
  ~KLTrimOptionsBar() override;

  void updateControls() override;

  QSpinBox* widthField() const { return mWidth; }
  QSpinBox* heightField() const { return mHeight; }
  MavrelButton* cancelButton() const { return mCancel; }
  MavrelButton* applyButton() const { return mApply; }

 public slots:
  // The box moved: its maker connects the host's announcements here.
  void updateControlsWithScene(ZRPreviewScene scene);
  void onWidthChanged(int width);
  void onHeightChanged(int height);
  void onCancelClicked();
  void onApplyClicked();
  void showCancelApply();
  void hideCancelApply();

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QSpinBox* mWidth;
  QSpinBox* mHeight;
  MavrelLabel* mInfo;
  MavrelButton* mCancel;
  MavrelButton* mApply;
  QString mInfoText;
  KLEmitter& mEmitter;
  KLDocMgr& mDocs;
  KLLayerToolHost* mHost;  // not owned
};
