// KLPreviewOffOverlay: the "Preview Off" badge that floats over the preview, near its
// bottom edge, while the effect preview is turned off. A frameless tool window of the main
// window that follows the preview's place and size and the preview display mode (in the
// side-by-side modes it sits under the right half, the processed one). Main thread.
#pragma once

#include <ZRImaging/ZRImagingTypes.h>

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

class KLEmitter;
class MavrelMainWindow;
class MavrelPreviewWidget;
class QLabel;
class ZRCoreViewController;

class KLPreviewOffOverlay : public QWidget {
  Q_OBJECT

 public:
  // Either previewer may be null; with neither the badge is never shown. The badge follows
  // the display mode `emitter` announces.
  KLPreviewOffOverlay(KLEmitter& emitter, MavrelMainWindow* mainWindow, MavrelPreviewWidget* preview,
                      ZRCoreViewController* viewController);
  ~KLPreviewOffOverlay() override;

  // Remembers the request; the badge shows only while there is a preview to float over.
  void setVisible(bool visible) override;
  bool requestedVisible() const { return mRequestedVisible; }
  // Forgets the preview widget (its document's tab is going) and hides the badge.
  void clearPreviewer();

  // The preview's rectangle in global coordinates; empty at (0, 0) without a preview.
  QRect previewWidgetGeometry() const;
  // The preview's size; (−1, −1) without a preview.
  QSize previewWidgetSize() const;
  void moveToCenterBottomPos();
  void moveToRightBottomPos();
  // Where the badge of `overlay` size goes for a preview at `preview`: horizontally
  // centred (or centred on the right half), its bottom edge 100 pixels above the
  // preview's. Halves and quarters are truncated toward zero.
  static QPoint calculateCenterBottomPos(const QRect& preview, const QSize& overlay);
  static QPoint calculateRightBottomPos(const QRect& preview, const QSize& overlay);

  QString text() const;

 public slots:
  void updateDisplayMode(uint32_t mode);  // a ZRPreviewDisplayMode
  void updatePosition();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool hasPreview() const;

  QLabel* mLabel = nullptr;
  MavrelMainWindow* mMainWindow;
  QPointer<MavrelPreviewWidget> mPreview;  // the tab may delete it before clearPreviewer
  QPointer<ZRCoreViewController> mViewController;
  ZRPreviewDisplayMode mDisplayMode = 0;
  bool mRequestedVisible = false;
};
