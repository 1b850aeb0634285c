// KLQuickMaskToolCtrlr: the quick mask's segmentation: from keep and drop strokes, a box
// around the subject or the last result it builds the target layer's brush mask. Labels
// live at mip level 2 (a quarter of the width and height) beside an image matrix of the
// layer there; OpenCV's graph cut classifies the cells, the binary result is scaled up into
// the full mask, and the refine-mask manager settles a band along its edge against the
// layer's full-size pixels. Each run that completes pushes one QuickMaskCommand; a run that
// fails (no mask to write, no layer pixels, a failed refinement) leaves the mask and the
// labels as they were and pushes nothing.
//
// Labels are OpenCV's: 0 background, 1 foreground, 2 probable background, 3 probable
// foreground. Stored masks keep their own encoding; a trimask pixel counts as set only above
// the trimask's unknown level.
//
// Main thread, except the graph cut and GenerateMasksForUndoRedo, which run on the
// "QuickMaskMgr" queue while the main thread waits for them (IsInModalState is true then).
#pragma once

#include "KLToolServices.h"

#include <HBX/HBXBrushToolCtrlrBase.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <opencv2/core.hpp>

#include <QList>

class KLQuickMaskBrushOverlayToolCtrlr;
class KLQuickMaskOptionsBar;
class KLQuickMaskTrimOverlayToolCtrlr;
class QuickMaskToolCommandFactory;

class KLQuickMaskToolCtrlr : public HBXBrushToolCtrlrBase {
  Q_OBJECT

 public:
  static constexpr HBXPreviewerToolName kToolID = HBXFourCC("PTqm");
  // The unknown level of the trimap handed to the refinement, per depth.
  static constexpr uint8_t kTrimapUnknown8 = 63;
  static constexpr uint16_t kTrimapUnknown16 = 16383;
  static constexpr float kTrimapUnknown32 = 0.3f;

  // The tool's settings, its dialogs' parent and its progress window are asked of `services`
  // (copied); its parts and bar are handed it.
  explicit KLQuickMaskToolCtrlr(const KLToolServices& services);

  // Makes the two parts; the brush part is active.
  int32_t Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host, HBXDoc* doc) override;
  int32_t NumCompositeTools() const override { return 1; }
  HBXToolCtrlrBase* GetCompositeToolController(int32_t index) const override;
  HBXPreviewerToolName GetCompositeToolName(int32_t index) const override;
  bool HasModalState() const override { return true; }
  bool IsInModalState() const override;
  bool IsEnabled() const override;
  bool IsVisible() const override;
  void SetEnabled(bool enabled) override;
  void SetVisible(bool visible) override;
  void ResetState() override;
  bool IsBrushTool() const override;
  bool ShouldShowOnEnter() const override { return true; }
  bool ShouldHideOnLeave() const override { return false; }
  void SetBrushSize(int32_t size) override;
  int32_t BrushSize() const override;
  void EmitBeginMaskEditingSignal() override { emit beginMaskEditingSignal(2); }
  // The options bar: made on first use, the tool keeping the only reference; SetTOB keeps a
  // KLQuickMaskOptionsBar (any other bar is not kept) and lends the bar this tool.
  MavrelToolOptionsBar* ToolOptionBar() override;
  void SetTOB(MavrelToolOptionsBar* bar) override;
  void RefreshTOB() override;

  ZRBrushMode BrushMode() const;
  void SetBrushMode(ZRBrushMode mode);
  KLQuickMaskBrushOverlayToolCtrlr* BrushPart() const { return mBrushPart; }
  KLQuickMaskTrimOverlayToolCtrlr* BoxPart() const { return mBoxPart; }
  bool BoxPartActive() const;
  // Brush part <-> box part; the document's tool manager follows ('PTqb' / 'PTqm').
  void ToggleController();
  // The subject button: to the box part (asking first when that would replace a brush
  // mask, unless the warning is off) or back to the brush part.
  void TOBSubjectToolToggle();
  // Reset and Invert as one undo step each with the Layers controller's mask commands.
  void TOBResetMask();
  void TOBInvertAllMasks();

  int32_t TargetImageLayerID() const override { return mTargetImageLayerID; }
  void SetTargetImageLayerID(int32_t layerID) override;
  int32_t OriginalImageLayerID() const override { return mOriginalImageLayerID; }
  void SetOriginalImageLayerID(int32_t layerID) override;
  // Whether runs show the modal progress window (true at construction).
  void SetShowProgress(bool show) { mShowProgress = show; }

  // ---- The matrices ----
  bool InitializeCVImage();
  bool InitializeCVMask();
  bool CVImageInitialized() const { return mImageReady; }
  bool CVMaskInitialized() const { return mLabelsReady; }
  cv::Mat& ImageMatrix() { return mImage; }
  cv::Mat& MaskMatrix() { return mLabels; }
  cv::Rect LastBox() const { return mLastBox; }
  void ReleaseCVImage();
  void ReleaseCVMask();
  void ReleaseCVMatrices();
  // Drops matrices that no longer fit the target layer (its size at mip 2, its brush mask).
  void CheckLayerVitals();

  // ---- The runs (main thread) ----
  // Keep ('ptIN') or drop ('pOUT') strokes, each an 8-bit coverage image in canvas pixels
  // (lent), over `strokeRect`. 0 or the failure.
  int32_t ApplyStrokes(const QList<__ZRImage*>& strokeImages, ZRRect strokeRect, ZRBrushMode mode);
  // The subject inside `canvasBox`. 0 or the failure.
  int32_t ApplyBox(ZRRect canvasBox);
  // One more graph cut over the last box with the kept colour models; nothing without
  // labels. 0 or the failure.
  int32_t TOBGrowMask();

  // ---- The steps (on the queue's worker during a run) ----
  // mode 0 starts from `rect` (widened to at least 3 x 3 cells and kept as the last box),
  // 1 from the labels, 2 goes on with the kept models; 1 and 2 need both kinds of label.
  void GrabCut(cv::Rect rect, int iterations, int mode);
  // Writes the labels into the brush mask and refines its edge. `before` receives a copy of
  // the mask as it was (none when the run made the mask), `after` a copy of the result.
  // 0, or the failure (then the mask is as it was and both stay null).
  int32_t GenerateMasksForUndoRedo(const cv::Mat& image, const cv::Mat& labels, __ZRImage** before,
                                   __ZRImage** after);

  // Pushes the run's command (which takes over the images' references it needs). 0, 1005
  // without an undo stack or document.
  int32_t HandleUndoRedo(__ZRImage* before, __ZRImage* after, cv::Mat& beforeLabels, cv::Mat& afterLabels,
                         bool wasReady, bool keepMaskOnUndo);
  // From the command's undo and redo: the labels and their readiness.
  void UpdateUndoRedo(bool undo, const cv::Mat& labels, bool ready);

  // ---- Conversions ----
  // Packed mask values (rect.width x rect.height, 8, 16 or 32 bits) into the label cells at
  // rect: set (above 0.5, above the unknown level for a trimask) and not set become
  // 3 / 0, or with strokeMode 1 / 2, or with strokeMode and invert 0 / 3. 1004 for another
  // depth, the labels unchanged.
  static int32_t ConvertMasktoCVMask(const unsigned char* pixels, cv::Mat& labels, ZRRect rect, int depth,
                                     bool invert, bool trimask, bool strokeMode);
  // Packed RGBA pixels into the 8-bit blue-green-red cells of `out` (already sized). 1004.
  static int32_t ConvertRGBAtoRGB(const unsigned char* pixels, cv::Mat& out, int depth);
  // Every non-zero byte becomes the depth's full value. 1004.
  static int32_t ConvertBinaryMaskToTriMask(const unsigned char* in, unsigned char* out, int count, int depth);
  // 0 when every cell is 0, 1 when every cell is 1, -1 otherwise.
  static int CVMaskIsAllBackgroundOrForeground(const cv::Mat& labels);
  // 0 <-> 1 and 2 <-> 3. Answers 0.
  static int InvertCVMask(cv::Mat& labels);
  // Foreground (1 or 3) as 1 / 0, and as 255 / 0.
  static void CreateBinaryMask(const cv::Mat& labels, cv::Mat& out);
  static void CreateNormalMask(const cv::Mat& labels, cv::Mat& out);
  // 0 in a band along the edge of a 0 / 255 mask, 255 elsewhere.
  static void StrokeAlongMaskEdge(const cv::Mat& in, cv::Mat& out);
  // +1: a copy of the one-plane mask with the band's cells (0 in `band`) at the unknown
  // level; null for another depth.
  static __ZRImage* CreateTriMap(const cv::Mat& band, __ZRImage* mask, int depth);

 public slots:
  // Another target layer: the matrices describe the old one and go (after the run, when one
  // is running).
  void onTargetLayerChanged(void* layer);

 signals:
  void growMaskIterateSignal();
  void resetQuickMaskSignal();
  void invertQuickMaskSignal();

 protected:
  ~KLQuickMaskToolCtrlr() override;

 private:
  const KLToolServices mServices;

  // The layer a run edits: the target image layer, else the document's target layer.
  int32_t TargetLayer() const;
  // Runs one job on the queue with the run's progress, holding drawing and document edits.
  int32_t RunSegmentation(cv::Rect rect, int mode, __ZRImage** before, __ZRImage** after);

  int32_t mTargetImageLayerID = -1;
  int32_t mOriginalImageLayerID = -1;
  cv::Mat mImage;   // 8-bit BGR of the layer at mip 2
  cv::Mat mLabels;  // 8-bit labels, same size
  cv::Rect mLastBox;
  cv::Mat mBackgroundModel;
  cv::Mat mForegroundModel;
  bool mShowProgress = true;
  bool mImageReady = false;
  bool mLabelsReady = false;
  bool mRunning = false;
  bool mReleaseAfterRun = false;  // the target layer changed during a run
  KLQuickMaskOptionsBar* mBar = nullptr;                   // one reference
  KLQuickMaskBrushOverlayToolCtrlr* mBrushPart = nullptr;  // one reference
  KLQuickMaskTrimOverlayToolCtrlr* mBoxPart = nullptr;     // one reference
  HBXToolCtrlrBase* mActivePart = nullptr;                 // one of the two, or null before Init
};
