// ScaleDialog: the view half of the resize settings. It has no window: the panes live in the
// host's panel area and the preview is the host document's view. It writes the settings
// model into the panes (with the controller's message gate closed, so the writes do not
// come back as edits), keeps the host document's preview in step with the target size
// (canvas size, magnification, preview centre, tool, crop rectangle), follows the crop
// tool's scene while the user drags the crop, and keeps the preview's cursor.
//
// The pane widgets are the panes' own; until they hand the view their image-size label the
// size line is only computed (ImageSizeText).
//
// Main thread only. Bindings are lent.
#pragma once

#include "KRPreviewOverlay.h"
#include "PublishSubscribe.h"
#include "VTCursor.h"

#include <ResizeEngine/VTScene.h>

#include <ZRCore/ZRGeometry.h>

#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

#include <cstdint>

class HBXDoc;
class HBXHost;
class KRPaneAlgorithm;
class KRPaneFilmGrain;
class KRPaneGalleryWrap;
class KRPaneSharpening;
class KRPaneTiling;
class MavrelComboBox;
class MavrelDoubleLineEdit;
class ScaleDialogModel;
class VTAction;

class ScaleDialog : public DialogBase {
  Q_OBJECT

 public:
  ScaleDialog();
  ~ScaleDialog() override;

  using DialogBase::Init;
  // 0, or 1005 (logged) for a document without a composite. The document's deferred-draw
  // image is a stand-in while tiles render: a document that refuses it is logged, not failed.
  int Init(HBXHost* host, HBXDoc* doc, ScaleDialogModel* model, PublishSubscribe* controller, VTAction* action);
  void SetModel(ScaleDialogModel* model) { mModel = model; }
  void SetAction(VTAction* action) { mAction = action; }
  void Destroy() override;
  int DoModal() override { return 0; }
  void Reset();

  void RefreshFromModel(bool rebuildPreview, bool refreshView, bool rewriteSizes);
  // 0 resolution, 1 document width, 2 document height, 3 pixel width, 4 pixel height.
  void RefreshDimensionsFromModel(int fieldBeingEdited);
  void RefreshImageSize();
  // The size line: bytes rounded, bit depth 8 below 5 bytes per pixel else 16, and the
  // width in percent (truncated).
  static QString ImageSizeText(double bytes, int32_t bytesPerPixel, double percent);
  bool ResizePreview();
  void RefreshPreviewFromModel(bool rebuild, bool resized);
  void RefreshCrop();
  void SetPreviewMode(int mode);
  void UpdateModel();

  void cropTOB(bool take) { mTakeCropBounds = take; }
  void cropTOB();
  void setValidateTextFields(bool on);
  void onTimer();
  QPoint currentMouse() const;
  QRect previewViewFrame() const;
  bool DoBatchDialog();
  void onCustomSizePresetsDialogBegin();
  void onCustomSizePresetsDialogEnd() { mBusy = false; }

  void setImageSizeLabel(QLabel* label) { mImageSizeLabel = label; }
  // The panes the dialog writes the model into (lent; each watched, so a pane that goes is
  // left out).
  void setFilmGrainPane(KRPaneFilmGrain* pane);
  void setSharpeningPane(KRPaneSharpening* pane);
  void setAlgorithmPane(KRPaneAlgorithm* pane);
  void setGalleryWrapPane(KRPaneGalleryWrap* pane);
  void setTilingPane(KRPaneTiling* pane);
  // The Document Size pane's fields: width, height and resolution with their unit menus.
  void setDocumentSizeFields(MavrelDoubleLineEdit* width, MavrelDoubleLineEdit* height, MavrelDoubleLineEdit* resolution,
                             MavrelComboBox* widthUnits, MavrelComboBox* heightUnits, MavrelComboBox* resolutionUnits);
  // The Pixel Dimensions pane's size line and its two size fields.
  void setPixelDimensionFields(QLabel* fileSize, MavrelDoubleLineEdit* width, MavrelDoubleLineEdit* height);
  MavrelDoubleLineEdit* pixelWidthEdit() const;
  MavrelDoubleLineEdit* pixelHeightEdit() const;
  ScaleDialogModel* model() const { return mModel; }
  GalleryWrapOverlay& galleryWrapOverlay() { return mGalleryWrapOverlay; }
  TilingOverlay& tilingOverlay() { return mTilingOverlay; }
  QString imageSizeText() const { return mImageSizeText; }
  VTCursor& cursor() { return mCursor; }
  bool busy() const { return mBusy; }
  // A mouse position to use instead of the pointer's (tests); null goes back to the pointer.
  void setMouseForTests(const QPoint* position);

 public slots:
  void onCropSceneUpdated(ZRPreviewScene scene);
  void onFinalCropSceneUpdated(ZRPreviewScene scene);

 private:
  // The image source's scene: its magnifications with its crop (or its whole image).
  VTScene sourceScene() const;
  void gate(bool open);
  // The values every refresh writes: grain, sharpening, algorithm.
  void refreshEnginePanes();
  // The gallery-wrap controls, after the preview.
  void refreshGalleryWrapPane();
  // The preview notice: the switches now against those the panes show (no tiling pane:
  // tiling off).
  void warnAboutPreview(bool wrapNow, bool tilingNow);
  // The pixel fields, but the one being edited (3 width, 4 height; anything else none).
  void refreshPixelFields(int fieldBeingEdited);
  // The document size fields but the one being edited (1 width, 2 height), and their menus.
  void refreshDocumentFields(int fieldBeingEdited);
  void refreshResolution();

  HBXHost* mHost = nullptr;
  HBXDoc* mDoc = nullptr;
  ScaleDialogModel* mModel = nullptr;
  PublishSubscribe* mController = nullptr;
  VTAction* mAction = nullptr;
  QPointer<QLabel> mImageSizeLabel;
  GalleryWrapOverlay mGalleryWrapOverlay;
  TilingOverlay mTilingOverlay;
  QPointer<KRPaneFilmGrain> mFilmGrainPane;
  QPointer<KRPaneSharpening> mSharpeningPane;
  QPointer<KRPaneAlgorithm> mAlgorithmPane;
  QPointer<KRPaneGalleryWrap> mGalleryWrapPane;
  QPointer<KRPaneTiling> mTilingPane;
  QPointer<MavrelDoubleLineEdit> mDocWidth;
  QPointer<MavrelDoubleLineEdit> mDocHeight;
  QPointer<MavrelDoubleLineEdit> mResolutionField;
  QPointer<MavrelComboBox> mWidthUnits;
  QPointer<MavrelComboBox> mHeightUnits;
  QPointer<MavrelComboBox> mResolutionUnits;
  QPointer<MavrelDoubleLineEdit> mPixelWidth;
  QPointer<MavrelDoubleLineEdit> mPixelHeight;
  QString mImageSizeText;
  VTCursor mCursor;
  float mMagH = 1.0f;
  float mMagV = 1.0f;
  bool mGalleryWrapShown = false;
  bool mBusy = false;
  bool mDragging = false;
  VTScene mDragStartScene;
  double mDragStartWidth = 0;
  double mDragStartHeight = 0;
  bool mTakeCropBounds = false;
  bool mHasTestMouse = false;
  QPoint mTestMouse;
};
