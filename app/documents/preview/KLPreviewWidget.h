// KLPreviewWidget: the preview widget a document tab makes for a document of the old
// previewer. It follows the application's preview settings (background colour,
// compatibility mode) through the signal hub, announces when it has been resized, and ties
// its drawing passes to the deferred-drawing manager: the tiles a pass reads are handed to
// the manager, which loads or has rendered those that are not ready yet. Each pass is
// announced (drawingPassStarted, drawingPassFinished) so that the document can tell its
// modules.
// Main thread only, except getCompositeMaskForLayer (see the base).
#pragma once

#include <ZRWidgets/MavrelPreviewWidget.h>

class KLDoc;
class KLDocMgr;
class KLDrawMgr;
class KLEmitter;

class KLPreviewWidget : public MavrelPreviewWidget {
  Q_OBJECT

 public:
  // Follows the preview settings announced on `hub`, asks `docs` for the current document and
  // hands its passes to `drawing`; the three outlive the widget.
  KLPreviewWidget(KLEmitter& hub, KLDocMgr& docs, KLDrawMgr& drawing, QWidget* parent = nullptr);

  // The current document (lent), or null.
  KLDoc* layerDoc() const;

  // With deferred drawing in use, a pass (without the immediate flag) is the manager's;
  // otherwise the base's.
  int32_t drawingStarted(MavrelDrawParams* params) override;
  int32_t drawingFinished() override;
  int32_t drawingHint(BaseTileColumnSet* tiles, ZRPreviewDisplayModeFacet facet) override;
  int32_t getCompositeMaskForLayer(int32_t layerID, ZRQtImageRefMsg message) override;

 public slots:
  // State flag 2 of the current preview model: the preview draws in its compatible way.
  void setCompatibilityMode(bool on);

 signals:
  void afterPreviewResizeEvent();
  // A pass began, and ended, with what it covers.
  void drawingPassStarted(const MavrelDrawParams& params);
  void drawingPassFinished(const MavrelDrawParams& params);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  KLDocMgr& mDocs;
  KLDrawMgr& mDrawing;
  MavrelDrawParams mPass;  // the pass being drawn
};
