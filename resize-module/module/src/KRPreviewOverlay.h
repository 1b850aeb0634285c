// The binding of one of the scale dialog's drawings (fold lines, tile grid) to the preview:
// a custom preview overlay registered with the document's preview widget, whose draw message
// hands over the preview's drawer. The widget belongs to the document and may go first: the
// binding watches it and only leaves a view that still exists.
#pragma once

#include <ZRImaging/ZRPreviewOverlay.h>

#include <ZRCore/ZRGeometry.h>

#include <QObject>
#include <QPointer>

#include <functional>

class HBXDoc;
class MavrelPreviewWidget;
class ScaleDialogModel;

class KRPreviewOverlay : public QObject {
  Q_OBJECT

 public:
  // A canvas point in the drawer's pixels.
  using ToLocal = std::function<ZRPointF(ZRPointF)>;

  KRPreviewOverlay() = default;
  ~KRPreviewOverlay() override;

  // Binds the model and the document (lent) and registers with the document's preview: 0;
  // 1005 (logged) without model or document, or when the document shows no preview widget
  // (the drawing is then never asked for). An overlay the imaging library cannot make is no
  // failure either: nothing is drawn.
  int32_t Init(ScaleDialogModel* model, HBXDoc* doc);
  // Unregisters and forgets the references.
  void Reset();
  // The preview's imaging view, or null.
  __ZRPreviewView* previewViewRef() const;

  // The callback of the imaging view: 'mdrw' draws on the drawer it carries.
  static void HandleMessageCB(ZRMessageParams* params);
  void HandleMessage(ZRMessageParams* params);
  // Draws on `drawer`, mapping canvas points with `toLocal`, lines `lineWidth` wide.
  virtual void Draw(ZRPreviewOverlayDrawer& drawer, const ToLocal& toLocal, float lineWidth) = 0;

 protected:
  ScaleDialogModel* mModel = nullptr;  // lent
  HBXDoc* mDoc = nullptr;              // lent

 private:
  QPointer<MavrelPreviewWidget> mWidget;
  __ZRPreviewOverlay* mOverlay = nullptr;  // one reference
};

// The fold lines of gallery wrap: where the photo ends and the wings begin.
class GalleryWrapOverlay : public KRPreviewOverlay {
  Q_OBJECT

 public:
  void Draw(ZRPreviewOverlayDrawer& drawer, const ToLocal& toLocal, float lineWidth) override;
};

// The grid of tiles, each tile's outline (overlaps included), moved with the crop.
class TilingOverlay : public KRPreviewOverlay {
  Q_OBJECT

 public:
  void Draw(ZRPreviewOverlayDrawer& drawer, const ToLocal& toLocal, float lineWidth) override;
};
