// KLRetouchToolCtrlrClone2 ('P2cs'): the clone stamp of the core view. Alt-click chooses
// the source point (the anchor); the first stroke after it fixes the offset from where it
// starts to the anchor, and that stroke and the later ones copy the photo from the same
// distance until a new anchor is chosen. Each stroke is one clone bundle of the retouch
// group, computed on the main thread.
//
// While the tool is current and the pointer is over the view, the brush layer shows the
// source under the brush: a render of the developed photo at the view's magnification (at
// most 100 %), made when missing and again after every change of the stack (the tool is a
// listener of the stack controller while it is installed).
//
// An anchor is a point the user chose: (0, 0) is as good as any other, so whether one is
// chosen, and whether the offset is fixed, are flags of their own.
//
// Main thread only.
#pragma once

#include "KLRetouchToolCtrlrBase2.h"

#include <ZRQtStack/ZRCoreStackListener.h>

#include <ZRCore/ZRGeometry.h>

class QEvent;
class ZRCoreImage;
class ZRCoreViewController;

class KLRetouchToolCtrlrClone2 : public KLRetouchToolCtrlrBase2, public ZRCoreStackListener {
  Q_OBJECT

 public:
  static constexpr int kCloneBrushSizeMax = 1500;

  explicit KLRetouchToolCtrlrClone2(const KLToolServices& services, QObject* parent = nullptr);
  ~KLRetouchToolCtrlrClone2() override;

  // No anchor, no offset, no source image; the pointer counts as outside.
  void reset();
  // Brings the source image and the brush layer's clone state up to date; `force` makes
  // the image again.
  void setCloneImage(bool force);
  // Whether a press at the view point starts a clone stroke (it only chooses the anchor
  // while Alt is held, and warns without an anchor).
  bool startCloneStroke(const QPointF& viewPoint);
  // A clone stroke runs, or the tool is current with the pointer over the view.
  bool isActive() const { return mCloneStroke || (mOrderedIn && mPointerInside); }

  bool hasAnchor() const { return mAnchorSet; }
  ZRPointF anchor() const { return mAnchor; }
  bool hasOffset() const { return mOffsetSet; }
  ZRPointF cloneOffset() const { return mOffset; }
  ZRCoreImage* cloneImage() const { return mCloneImage; }  // lent
  // The view controller whose magnification the source is rendered at (lent; without one
  // the document's).
  void setViewController(ZRCoreViewController* controller) { mViewController = controller; }

  int32_t doApply() override;

  void OrderIn() override;
  void OrderOut() override;
  void updateBrushSize() override;
  void handleMouseDown(QMouseEvent* event) override;
  void handleMouseMove(QMouseEvent* event) override;
  void handleMouseUp(QMouseEvent* event) override;
  void handleTabletPress(QTabletEvent* event) override;
  void handleTabletMove(QTabletEvent* event) override;
  void handleTabletRelease(QTabletEvent* event) override;
  void handleKeyPress(QKeyEvent* event) override;
  void handleKeyRelease(QKeyEvent* event) override;

  void stackModelDidChange(ZRCoreStackChangeMsg* message) override;
  void stackDidChange(bool wholeStack) override;
  void didChangeTargetBundle(ZRCoreStackBundle* bundle) override;
  void stackDidChangeRetouch() override;

 public slots:
  void onRoiChangedRI(ZRRectF rectRI);
  void onEnterEvent(QEvent* event);
  void onLeaveEvent(QEvent* event);

 private:
  ZRCoreViewController* viewController() const;
  void releaseCloneImage();
  void pointerMoved();

  bool mOrderedIn = false;
  bool mPointerInside = false;
  bool mCloneStroke = false;
  bool mAnchorSet = false;
  bool mOffsetSet = false;
  ZRPointF mAnchor = {0, 0};  // world coordinates at 100 %
  ZRPointF mOffset = {0, 0};  // anchor minus the first stroke's start
  ZRCoreImage* mCloneImage = nullptr;                 // one reference
  ZRCoreViewController* mViewController = nullptr;    // lent
};
