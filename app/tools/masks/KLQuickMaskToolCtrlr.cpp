/*
 * Cuts a subject out of a layer with OpenCV's grabCut on a quarter-size copy, then refines the
 * result into the layer's full-size mask. Strokes, a box or Grow first prepare the cached image
 * and the label matrix, then go through RunSegmentation(), and finally push one undo step holding
 * the labels and mask images from before and after. The labels outlive a run so that later strokes
 * and Grow can build on them; they are dropped when the target layer changes, a run fails or the
 * sizes stop matching. The running flag keeps a second run from starting while events are
 * processed.
 */
#include "KLQuickMaskToolCtrlr.h"

#include "KLEmitter.h"
#include "KLMaskEditedChild.h"
#include "KLQuickMaskMgr.h"
#include "KLQuickMaskOptionsBar.h"
#include "KLQuickMaskParts.h"
#include "KLSettings.h"
#include "QuickMaskCommand.h"
#include "QuickMaskToolCommandFactory.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXMaskEditedCommand.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>

#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Labels of the graph cut.
constexpr uint8_t kBackground = 0, kForeground = 1, kProbableBackground = 2, kProbableForeground = 3;

// The mip-2 scale (a quarter of the full size) and back.
constexpr ZRAffineTransform kToFull{4, 0, 0, 4, 0, 0};

// Rounds outward so that a partly covered cell counts: x 5 with width 6 spans 5 to 11, which
// becomes cells 1 to 3, so x 1 with width 2. Floor also holds for negative positions, where -1
// goes to cell -1. The right and bottom edges are summed in 64 bits because position plus size can
// exceed 32 bits.
ZRRect quarter(ZRRect r) {
  const int64_t x0 = static_cast<int64_t>(std::floor(r.x / 4.0)), y0 = static_cast<int64_t>(std::floor(r.y / 4.0));
  const int64_t x1 = static_cast<int64_t>(std::ceil((int64_t{r.x} + r.width) / 4.0));
  const int64_t y1 = static_cast<int64_t>(std::ceil((int64_t{r.y} + r.height) / 4.0));
  return ZRRect{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
}

// A layer's pixels at a mip level, as the document lends them: at the layer's own origin,
// wherever the layer lies on the canvas.
ZRRect ownLevelRect(HBXDoc* doc, int32_t layer, int32_t mipLevel) {
  const ZRRect placed = doc->layerBoundsAtMip(layer, mipLevel);
  return ZRRect{0, 0, placed.width, placed.height};
}

// A normalised sample of a packed buffer of `depth` bits.
float sampleAt(const unsigned char* pixels, int depth, size_t i) {
  // Integer depths are scaled to 0..1, while float samples pass as they are and may lie outside
  // that range. Anything but 8 or 16 is read as float, so callers check the depth first.
  if (depth == 8) return pixels[i] / 255.0f;
  if (depth == 16) return reinterpret_cast<const uint16_t*>(pixels)[i] / 65535.0f;
  return reinterpret_cast<const float*>(pixels)[i];
}

// +1: a one-plane image of `depth` over `bounds`, or null.
__ZRImage* createMaskImage(ZRRect bounds, int32_t depth) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(bounds, depth, 1, ZRColorSpaceType(0), 0, ZRImageDataSourceType(0), &image) != 0)
    return nullptr;
  return image;
}

// Accepts null and clears the caller's pointer, so a second call on the same variable does
// nothing.
void release(__ZRImage*& image) {
  if (image != nullptr) ZRImageRelease(image);
  image = nullptr;
}

}  // namespace

KLQuickMaskToolCtrlr::KLQuickMaskToolCtrlr(const KLToolServices& services)
    : HBXBrushToolCtrlrBase(kToolID), mServices(services) {
  connect(&mServices.emitter, &KLEmitter::targetLayerChanged, this,
          &KLQuickMaskToolCtrlr::onTargetLayerChanged);
}

void KLQuickMaskToolCtrlr::onTargetLayerChanged(void*) {
  // The worker reads the matrices until the run ends.
  if (mRunning) {
    // RunSegmentation() sees this flag once the worker is done and drops the matrices then.
    mReleaseAfterRun = true;
    return;
  }
  ReleaseCVMatrices();
}

// The emitter is disconnected first so that no layer change arrives during teardown.
// SetTOB(nullptr) then makes the bar forget this tool before the tool goes, since the bar holds
// only a plain pointer to it.
KLQuickMaskToolCtrlr::~KLQuickMaskToolCtrlr() {
  disconnect(&mServices.emitter, nullptr, this, nullptr);
  SetTOB(nullptr);
  UnregisterUndoRedoCommandFactory();
  if (mBrushPart != nullptr) mBrushPart->Release();
  if (mBoxPart != nullptr) mBoxPart->Release();
}

// May run again: the factory and both parts are made once and kept, while the parts are
// initialised anew each time. An error returns at once and leaves the active part as it was;
// success selects the brush part.
int32_t KLQuickMaskToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                   HBXDoc* doc) {
  int32_t result = HBXBrushToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  if (dynamic_cast<QuickMaskToolCommandFactory*>(UndoRedoCommandFactory()) == nullptr) {
    auto* factory = new QuickMaskToolCommandFactory(mServices.emitter);
    RegisterUndoRedoCommandFactory(factory);
    // Gives up the reference from new, so from here on the factory lives by its registration.
    factory->Release();
  }
  // The box part carries this tool's own id, which is why ToggleController() selects kToolID to
  // show the box.
  if (mBoxPart == nullptr) mBoxPart = new KLQuickMaskTrimOverlayToolCtrlr(this);
  result = mBoxPart->Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  // Under its own id from the start, so the tool manager lists it beside its owner.
  if (mBrushPart == nullptr)
    mBrushPart = new KLQuickMaskBrushOverlayToolCtrlr(mServices, this, kHBXPreviewerToolQuickMaskBrush);
  result = mBrushPart->Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  mActivePart = mBrushPart;
  return kZRNoErr;
}

// Makes the bar on first request. SetTOB() takes its own reference, so the one from new is
// released here and the tool is left holding a single one.
MavrelToolOptionsBar* KLQuickMaskToolCtrlr::ToolOptionBar() {
  if (mBar == nullptr) {
    auto* bar = new KLQuickMaskOptionsBar(mServices, nullptr);
    SetTOB(bar);
    bar->Release();
  }
  return mBar;
}

void KLQuickMaskToolCtrlr::SetTOB(MavrelToolOptionsBar* bar) {
  // A bar of another type casts to null and is treated like a null bar: the bar held so far is let
  // go.
  auto* kept = qobject_cast<KLQuickMaskOptionsBar*>(bar);
  if (kept == mBar) {
    RefreshTOB();
    return;
  }
  // The new bar is referenced before the old one is released, and mBar changes only after the old
  // bar has dropped this controller.
  if (kept != nullptr) kept->AddRef();
  if (mBar != nullptr) {
    // Checked because the bar may already serve another controller, whose link must stay.
    if (mBar->controller() == this) mBar->setController(nullptr);
    mBar->Release();
  }
  mBar = kept;
  HBXBrushToolCtrlrBase::SetTOB(mBar);
  // The controller check here and the same-bar return above keep a repeated call from connecting
  // the bar twice.
  if (mBar != nullptr && mBar->controller() != this) mBar->setController(this);
  RefreshTOB();
}

void KLQuickMaskToolCtrlr::RefreshTOB() {
  if (mBar != nullptr) mBar->updateControls();
}

// Only the brush part is listed as a composite, at index 0. The box part answers under this tool's
// own id.
HBXToolCtrlrBase* KLQuickMaskToolCtrlr::GetCompositeToolController(int32_t index) const {
  return index == 0 ? mBrushPart : nullptr;
}

HBXPreviewerToolName KLQuickMaskToolCtrlr::GetCompositeToolName(int32_t index) const {
  return index == 0 ? kHBXPreviewerToolQuickMaskBrush : kHBXPreviewerToolUnknown;
}

// A run counts as modal whichever part is active, because its progress window lets events through.
bool KLQuickMaskToolCtrlr::IsInModalState() const {
  return mRunning || (mActivePart != nullptr && mActivePart->IsInModalState());
}
bool KLQuickMaskToolCtrlr::IsEnabled() const { return mActivePart != nullptr && mActivePart->IsEnabled(); }
bool KLQuickMaskToolCtrlr::IsVisible() const { return mActivePart != nullptr && mActivePart->IsVisible(); }
void KLQuickMaskToolCtrlr::SetVisible(bool visible) {
  if (mBoxPart != nullptr) mBoxPart->SetVisible(visible);
}
void KLQuickMaskToolCtrlr::ResetState() {
  if (mActivePart != nullptr) mActivePart->ResetState();
}
bool KLQuickMaskToolCtrlr::IsBrushTool() const { return mActivePart != nullptr && mActivePart == mBrushPart; }
bool KLQuickMaskToolCtrlr::BoxPartActive() const { return mActivePart != nullptr && mActivePart == mBoxPart; }

void KLQuickMaskToolCtrlr::SetEnabled(bool enabled) {
  if (mBoxPart != nullptr) mBoxPart->SetEnabled(enabled);
  if (enabled) {
    RefreshTOB();
    return;
  }
  HBXDoc* doc = GetDoc();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  // Leaving the quick mask altogether forgets the labels; anything else returns to the brush.
  if (mLabelsReady && tools != nullptr && tools->CurrentToolName() != kHBXPreviewerToolQuickMaskBrush) {
    ReleaseCVMask();
    return;
  }
  // The next activation therefore starts with the brush, even if the box was showing when the tool
  // was left.
  if (mBrushPart != nullptr) mActivePart = mBrushPart;
}

void KLQuickMaskToolCtrlr::SetBrushSize(int32_t size) {
  if (mBrushPart == nullptr) return;
  mBrushPart->SetBrushSize(size);
  if (HBXDoc* doc = GetDoc()) {
    // Uses the brush rectangle after the size change, so a grown cursor circle is covered in full.
    doc->invalidateCanvasRect(mBrushPart->BrushRect());
    doc->refresh(10);
  }
  // Reads the size back from the brush part, so the bar shows the value in effect and not the one
  // asked for.
  if (mBar != nullptr) mBar->setBrushSizeAndBlockSignals(mBrushPart->BrushSize());
}
int32_t KLQuickMaskToolCtrlr::BrushSize() const { return mBrushPart != nullptr ? mBrushPart->BrushSize() : 0; }
ZRBrushMode KLQuickMaskToolCtrlr::BrushMode() const {
  // Without a brush part the mode reads as paint out.
  return mBrushPart != nullptr ? mBrushPart->BrushMode() : kZRBrushModePaintOut;
}
void KLQuickMaskToolCtrlr::SetBrushMode(ZRBrushMode mode) {
  if (mBrushPart == nullptr) return;
  mBrushPart->SetBrushMode(mode);
  // The cursor colour depends on the mode and is not changed by SetBrushMode() on the part, so it
  // is updated here.
  mBrushPart->UpdateOverlayBrushColor();
  if (HBXDoc* doc = GetDoc()) {
    doc->invalidateCanvasRect(mBrushPart->BrushRect());
    doc->refresh(10);
  }
  if (mBar != nullptr) mBar->setBrushModeAndBlockSignals(mode);
}

void KLQuickMaskToolCtrlr::SetTargetImageLayerID(int32_t layerID) {
  // A negative id lifts the fixed target; TargetLayer() then follows the document's own target
  // layer.
  mTargetImageLayerID = layerID;
  if (mBrushPart != nullptr) mBrushPart->SetTargetImageLayerID(layerID);
  if (mBoxPart != nullptr) mBoxPart->SetTargetImageLayerID(layerID);
}

void KLQuickMaskToolCtrlr::SetOriginalImageLayerID(int32_t layerID) {
  mOriginalImageLayerID = layerID;
  HBXBrushToolCtrlrBase::SetOriginalImageLayerID(layerID);
  if (mBrushPart != nullptr) mBrushPart->SetOriginalImageLayerID(layerID);
  if (mBoxPart != nullptr) mBoxPart->SetOriginalImageLayerID(layerID);
}

void KLQuickMaskToolCtrlr::ToggleController() {
  if (mBrushPart == nullptr || mBoxPart == nullptr) return;
  const bool toBox = mActivePart == mBrushPart;
  // Switched before the tool manager is told, so that IsEnabled(), IsVisible() and the like
  // already answer for the new part during the change.
  mActivePart = toBox ? static_cast<HBXToolCtrlrBase*>(mBoxPart) : mBrushPart;
  HBXDoc* doc = GetDoc();
  if (HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr)
    tools->SetCurrentTool(toBox ? kToolID : kHBXPreviewerToolQuickMaskBrush, 0);
}

// Switches between brush and box. The question comes only on the way to the box, when the layer
// has a mask and the warning is still on; a refusal changes nothing. On the way back the drawn
// rectangle is cleared first, so the next visit to the box starts fresh.
void KLQuickMaskToolCtrlr::TOBSubjectToolToggle() {
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetLayer();
  if (!BoxPartActive() && doc != nullptr && layer >= 0 && doc->maskWithType(layer, 0) != -1 &&
      mServices.settings().warnQuickMaskResetBrushMask() != 0) {
    KLQuickMaskWarningDlg dialog(mServices, mServices.dialogParent());
    if (!dialog.run()) return;
  }
  if (BoxPartActive()) mBoxPart->ResetOverlay();
  ToggleController();
  RefreshTOB();
}

void KLQuickMaskToolCtrlr::TOBResetMask() {
  HBXUndoStack* stack = UndoStack();
  // The macro joins whatever the signal's receivers push with the label step below, so one undo
  // takes back the whole reset.
  if (stack != nullptr) stack->beginMacro(tr("Reset Quick Mask"));
  emit resetQuickMaskSignal();
  const bool wasReady = mLabelsReady;
  // A clone is needed: copying a cv::Mat only shares its cells, and the undo step must keep its
  // own.
  cv::Mat before = wasReady ? mLabels.clone() : cv::Mat();
  mLabels.release();
  mLabelsReady = false;
  cv::Mat after;
  if (stack != nullptr) {
    // Null images mean that this step carries labels only. The empty matrix stands for the state
    // after the reset, in which no labels are ready.
    HandleUndoRedo(nullptr, nullptr, before, after, wasReady, true);
    stack->endMacro();
  }
  RefreshTOB();
}

// The signal leaves the mask pixels to its receivers, while this method swaps the labels so that a
// later stroke or Grow continues from the inverted subject. Without ready labels both matrices
// stay empty and the step still goes into the macro.
void KLQuickMaskToolCtrlr::TOBInvertAllMasks() {
  HBXUndoStack* stack = UndoStack();
  if (stack != nullptr) stack->beginMacro(tr("Invert Quick Mask"));
  emit invertQuickMaskSignal();
  cv::Mat before, after;
  if (mLabelsReady) {
    before = mLabels.clone();
    InvertCVMask(mLabels);
    after = mLabels.clone();
  }
  if (stack != nullptr) {
    HandleUndoRedo(nullptr, nullptr, before, after, mLabelsReady, true);
    stack->endMacro();
  }
}

// An explicitly set layer wins over the document's target; -1 means there is none, and callers
// test for a negative id.
int32_t KLQuickMaskToolCtrlr::TargetLayer() const {
  if (mTargetImageLayerID >= 0) return mTargetImageLayerID;
  HBXDoc* doc = GetDoc();
  return doc != nullptr ? doc->targetLayer() : -1;
}

// ---- Conversions ---------------------------------------------------------------------------

int32_t KLQuickMaskToolCtrlr::ConvertMasktoCVMask(const unsigned char* pixels, cv::Mat& labels, ZRRect rect,
                                                   int depth, bool invert, bool trimask, bool strokeMode) {
  if (depth != 8 && depth != 16 && depth != 32) return kZRUnsupportedDepthAppErr;
  // A trimask's unknown level is not set: only what lies above it is.
  const float threshold = trimask ? 128.0f / 255.0f : 0.5f;
  // In stroke mode a painted cell is certain and the rest of the rectangle is only a guess of the
  // opposite kind. Painting in gives 1 where painted and 2 elsewhere; painting out (invert) gives
  // 0 and 3. For a stored mask, set cells become probable foreground 3 and the others certain
  // background 0, and invert has no effect.
  const uint8_t set = strokeMode ? (invert ? kBackground : kForeground) : kProbableForeground;
  const uint8_t unset = strokeMode ? (invert ? kProbableForeground : kProbableBackground) : kBackground;
  for (int32_t i = 0; i < rect.height; ++i) {
    const int64_t row = int64_t{rect.y} + i;
    // Parts of the rectangle outside the labels are skipped, while the sample index keeps counting
    // from the rectangle's own corner, so the remaining cells still get their own samples.
    if (row < 0 || row >= labels.rows) continue;
    uint8_t* cells = labels.ptr<uint8_t>(static_cast<int>(row));
    for (int32_t j = 0; j < rect.width; ++j) {
      const int64_t column = int64_t{rect.x} + j;
      if (column < 0 || column >= labels.cols) continue;
      const float v = sampleAt(pixels, depth, size_t(i) * size_t(rect.width) + size_t(j));
      // The comparison is strict. An 8-bit sample of 128 is about 0.502, so it is set in a plain
      // mask with limit 0.5 but not in a trimask, whose limit is exactly that level. Every cell of
      // the rectangle is written, painted or not.
      cells[column] = v > threshold ? set : unset;
    }
  }
  return kZRNoErr;
}

// Expects tightly packed RGBA of the size of `out`, which the caller has already created. Alpha is
// ignored.
int32_t KLQuickMaskToolCtrlr::ConvertRGBAtoRGB(const unsigned char* pixels, cv::Mat& out, int depth) {
  if (depth != 8 && depth != 16 && depth != 32) return kZRUnsupportedDepthAppErr;
  size_t i = 0;
  for (int y = 0; y < out.rows; ++y) {
    cv::Vec3b* cells = out.ptr<cv::Vec3b>(y);
    for (int x = 0; x < out.cols; ++x, i += 4) {
      uint8_t rgb[3];
      for (int c = 0; c < 3; ++c) {
        // 16-bit samples keep their high byte. Floats are clamped and rounded, so 0.5 becomes
        // 127.5 + 0.5 = 128 and 1.7 becomes 255.
        if (depth == 8) rgb[c] = pixels[i + size_t(c)];
        else if (depth == 16) rgb[c] = uint8_t(reinterpret_cast<const uint16_t*>(pixels)[i + size_t(c)] >> 8);
        else rgb[c] = uint8_t(std::clamp(reinterpret_cast<const float*>(pixels)[i + size_t(c)], 0.0f, 1.0f) * 255.0f + 0.5f);
      }
      // OpenCV's customary channel order is blue, green, red, hence the reversed indices.
      cells[x] = cv::Vec3b(rgb[2], rgb[1], rgb[0]);
    }
  }
  return kZRNoErr;
}

// Spreads one-byte flags to the full range of the target depth: any non-zero byte becomes 255,
// 65535 or 1.0. The output holds two levels only; CreateTriMap() adds the third. `out` must have
// room for `count` samples of that depth.
int32_t KLQuickMaskToolCtrlr::ConvertBinaryMaskToTriMask(const unsigned char* in, unsigned char* out, int count,
                                                         int depth) {
  if (depth != 8 && depth != 16 && depth != 32) return kZRUnsupportedDepthAppErr;
  for (int i = 0; i < count; ++i) {
    const bool on = in[i] != 0;
    if (depth == 8) out[i] = on ? 255 : 0;
    else if (depth == 16) reinterpret_cast<uint16_t*>(out)[i] = on ? 65535 : 0;
    else reinterpret_cast<float*>(out)[i] = on ? 1.0f : 0.0f;
  }
  return kZRNoErr;
}

// Returns 0 or 1 when each cell carries that same certain label, and -1 otherwise. An empty matrix
// gives -1, and so does one whose first cell is only probable, since such labels still leave the
// cut something to decide.
int KLQuickMaskToolCtrlr::CVMaskIsAllBackgroundOrForeground(const cv::Mat& labels) {
  if (labels.empty()) return -1;
  const uint8_t first = labels.at<uint8_t>(0, 0);
  if (first != kBackground && first != kForeground) return -1;
  for (int y = 0; y < labels.rows; ++y) {
    const uint8_t* cells = labels.ptr<uint8_t>(y);
    for (int x = 0; x < labels.cols; ++x)
      if (cells[x] != first) return -1;
  }
  return first;
}

int KLQuickMaskToolCtrlr::InvertCVMask(cv::Mat& labels) {
  // Swaps 0 with 1 and 2 with 3, so certain cells stay certain and probable ones probable.
  // Applying it twice restores the labels.
  static const uint8_t kSwap[4] = {kForeground, kBackground, kProbableForeground, kProbableBackground};
  for (int y = 0; y < labels.rows; ++y) {
    uint8_t* cells = labels.ptr<uint8_t>(y);
    for (int x = 0; x < labels.cols; ++x)
      if (cells[x] < 4) cells[x] = kSwap[cells[x]];
  }
  return 0;
}

void KLQuickMaskToolCtrlr::CreateBinaryMask(const cv::Mat& labels, cv::Mat& out) {
  out.create(labels.size(), CV_8UC1);
  // The lowest bit separates the two sides: foreground 1 and probable foreground 3 give 1,
  // background 0 and probable background 2 give 0.
  cv::bitwise_and(labels, cv::Scalar(1), out);
}

void KLQuickMaskToolCtrlr::CreateNormalMask(const cv::Mat& labels, cv::Mat& out) {
  CreateBinaryMask(labels, out);
  out *= 255;
}

void KLQuickMaskToolCtrlr::StrokeAlongMaskEdge(const cv::Mat& in, cv::Mat& out) {
  // Marks the border zone with 0 and the rest with 255. For a straight edge whose subject starts
  // at column 10, the 7x7 dilation reaches column 7. The other branch dilates by one to column 9
  // and erodes by three to column 12. The difference, columns 7 to 11, becomes the zone.
  const cv::Mat k = cv::getStructuringElement(cv::MORPH_RECT, cv::Size(7, 7), cv::Point(3, 3));
  cv::Mat grown, shrunk;
  cv::dilate(in, grown, k);
  cv::dilate(in, shrunk, cv::Mat());
  cv::erode(shrunk, shrunk, k);
  cv::subtract(grown, shrunk, out);
  // The threshold is inverted because CreateTriMap() looks for 0 as its mark. It needs input of 0
  // and 255 as CreateNormalMask() makes it: a difference of 1 would not pass the limit.
  cv::threshold(out, out, 1, 255, cv::THRESH_BINARY_INV);
}

// Returns a new image that the caller releases: a copy of `mask` with the zone's cells set to the
// unknown level. Null comes back only for a null mask, an unsupported depth or a failed copy. If
// the buffer or the read fails, the plain copy is returned with no unknown cells.
__ZRImage* KLQuickMaskToolCtrlr::CreateTriMap(const cv::Mat& band, __ZRImage* mask, int depth) {
  if (mask == nullptr || (depth != 8 && depth != 16 && depth != 32)) return nullptr;
  __ZRImage* copy = nullptr;
  if (ZRImageCreateCopy(mask, &copy) != kZRNoErr || copy == nullptr) return nullptr;
  const ZRRect bounds = ZRImageGetBounds(copy);
  const size_t bytes = size_t(depth / 8);
  std::vector<unsigned char> pixels;
  try {
    pixels.resize(size_t(bounds.width) * size_t(bounds.height) * bytes);
  } catch (const std::bad_alloc&) {
    return copy;
  }
  if (ZRImageRead2(copy, bounds, 0, 0, pixels.data(), bounds.width * int32_t(bytes), 0) != kZRNoErr) return copy;
  // Loops over the overlap of both sizes, so a zone matrix smaller or larger than the mask never
  // indexes past either one.
  for (int32_t y = 0; y < std::min<int32_t>(bounds.height, band.rows); ++y) {
    const uint8_t* cells = band.ptr<uint8_t>(y);
    for (int32_t x = 0; x < std::min<int32_t>(bounds.width, band.cols); ++x) {
      if (cells[x] != 0) continue;
      const size_t i = size_t(y) * size_t(bounds.width) + size_t(x);
      if (depth == 8) pixels[i] = kTrimapUnknown8;
      else if (depth == 16) reinterpret_cast<uint16_t*>(pixels.data())[i] = kTrimapUnknown16;
      else reinterpret_cast<float*>(pixels.data())[i] = kTrimapUnknown32;
    }
  }
  ZRImageWrite2(copy, bounds, 0, 0, pixels.data(), bounds.width * int32_t(bytes), 0);
  return copy;
}

// ---- The matrices ---------------------------------------------------------------------------

bool KLQuickMaskToolCtrlr::InitializeCVImage() {
  // Fills the cached image from the target layer at mip 2 and does nothing while it is still
  // valid. A failure leaves the flag off, so the next run tries again.
  if (mImageReady) return true;
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetLayer();
  __ZRImage* source = nullptr;
  if (doc == nullptr || layer < 0 || doc->layerPixels(layer, 2, kHBXPixelOptionRead, source) != kZRNoErr ||
      source == nullptr)
    return false;
  // The graph cut separates the subject by its colours, so it reads the layer's own pixels.
  const ZRRect bounds = ZRImageGetBounds(source);
  std::vector<float> rgba(size_t(bounds.width) * size_t(bounds.height) * 4);
  // Reading into float RGBA brings any source format to one layout, so the conversion below always
  // works at depth 32.
  zreffects::FloatView view{rgba.data(), bounds, 4, int64_t{bounds.width} * 4};
  const int32_t result = zreffects::readPixelsRGBA(source, ZRImageGetNumPlanes(source), view);
  if (result != kZRNoErr) return false;
  mImage.create(bounds.height, bounds.width, CV_8UC3);
  if (ConvertRGBAtoRGB(reinterpret_cast<const unsigned char*>(rgba.data()), mImage, 32) != kZRNoErr) return false;
  mImageReady = true;
  // New pixels: the colour models of the last image say nothing about them.
  mBackgroundModel.release();
  mForegroundModel.release();
  return true;
}

bool KLQuickMaskToolCtrlr::InitializeCVMask() {
  // Existing labels are kept as they are, because they hold the certain cells of earlier strokes
  // that the stored mask cannot give back.
  if (mLabelsReady) return true;
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetLayer();
  if (doc == nullptr || layer < 0) return false;
  const ZRRect levelBounds = ownLevelRect(doc, layer, 2);
  if (levelBounds.width <= 0 || levelBounds.height <= 0) return false;
  mLabels.create(levelBounds.height, levelBounds.width, CV_8UC1);
  // Cells the mask does not cover keep this label. Without a readable mask the whole layer starts
  // as probable foreground, and that counts as ready.
  mLabels.setTo(cv::Scalar(kProbableForeground));
  const int32_t maskID = doc->maskWithType(layer, 0);
  __ZRImage* pixels = nullptr;
  if (maskID < 0 || doc->maskPixels(layer, maskID, 2, kHBXPixelOptionRead, pixels) != kZRNoErr || pixels == nullptr) {
    mLabelsReady = true;
    return true;
  }
  const ZRRect bounds = ZRImageGetBounds(pixels);
  const int32_t depth = ZRImageGetDepth(pixels);
  if (depth != 8 && depth != 16 && depth != 32) {
    ZRImageRelease(pixels);
    return false;
  }
  std::vector<unsigned char> buffer(size_t(bounds.width) * size_t(bounds.height) * size_t(depth / 8));
  int32_t result = ZRImageRead2(pixels, bounds, 0, 0, buffer.data(), bounds.width * (depth / 8), 0);
  ZRImageRelease(pixels);
  if (result == kZRNoErr)
    result = ConvertMasktoCVMask(buffer.data(), mLabels,
                                 ZRRect{bounds.x - levelBounds.x, bounds.y - levelBounds.y, bounds.width, bounds.height},
                                 depth, true, doc->isTrimask(layer, maskID), false);
  // When the read or conversion fails the matrix keeps its cells but is not marked ready, so the
  // next call builds it anew.
  mLabelsReady = result == kZRNoErr;
  return mLabelsReady;
}

void KLQuickMaskToolCtrlr::ReleaseCVImage() {
  if (!mImageReady) return;
  mImage.release();
  mImageReady = false;
}

void KLQuickMaskToolCtrlr::ReleaseCVMask() {
  if (!mLabelsReady) return;
  mLabels.release();
  mLabelsReady = false;
}

void KLQuickMaskToolCtrlr::ReleaseCVMatrices() {
  ReleaseCVImage();
  ReleaseCVMask();
}

// Drops cached matrices whose size no longer matches the layer at mip 2, for example after the
// layer was resized. Runs call it before they look at the ready flags, so that outdated labels are
// not reused or recorded as the earlier state. Labels also go when the layer no longer has a mask.
void KLQuickMaskToolCtrlr::CheckLayerVitals() {
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetLayer();
  if (mImageReady) {
    __ZRImage* pixels = nullptr;
    const bool fits = doc != nullptr && layer >= 0 &&
                      doc->layerPixels(layer, 2, kHBXPixelOptionRead, pixels) == kZRNoErr && pixels != nullptr &&
                      ZRImageGetBounds(pixels).width == mImage.cols && ZRImageGetBounds(pixels).height == mImage.rows;
    if (!fits) ReleaseCVImage();
  }
  if (mLabelsReady) {
    const int32_t maskID = doc != nullptr && layer >= 0 ? doc->maskWithType(layer, 0) : -1;
    __ZRImage* pixels = nullptr;
    const bool fits = maskID > 0 && doc->maskPixels(layer, maskID, 2, kHBXPixelOptionRead, pixels) == kZRNoErr &&
                      pixels != nullptr && ZRImageGetBounds(pixels).width == mLabels.cols &&
                      ZRImageGetBounds(pixels).height == mLabels.rows;
    // The mask image comes with a reference that is given back here; the layer pixels above are
    // only lent and are not released.
    if (pixels != nullptr) ZRImageRelease(pixels);
    if (!fits) ReleaseCVMask();
  }
}

// ---- The steps --------------------------------------------------------------------------------

void KLQuickMaskToolCtrlr::GrabCut(cv::Rect rect, int iterations, int mode) {
  // Mode 0 starts from a rectangle, 1 from the labels as strokes have changed them, and 2
  // continues with the colour models already learned. OpenCV reports bad input by exception; it is
  // caught and logged here so that it does not leave this method.
  try {
    if (mode == 0) {
      // Each side is at least 3 cells, so a box of 2 by 10 is cut as 3 by 10. The widened box is
      // kept and handed in again by Grow.
      mLastBox = cv::Rect(rect.x, rect.y, std::max(rect.width, 3), std::max(rect.height, 3));
      // This start overwrites the labels: cells outside the box become certain background and
      // those inside probable foreground. Earlier strokes therefore do not survive a box.
      cv::grabCut(mImage, mLabels, mLastBox, mBackgroundModel, mForegroundModel, iterations, cv::GC_INIT_WITH_RECT);
      mLabelsReady = true;
      return;
    }
    // A cut needs both kinds of cell.
    if (CVMaskIsAllBackgroundOrForeground(mLabels) >= 0) return;
    // OpenCV reads the rectangle only when starting from one, so in these modes the labels alone
    // decide.
    cv::grabCut(mImage, mLabels, rect, mBackgroundModel, mForegroundModel, iterations,
                mode == 1 ? cv::GC_INIT_WITH_MASK : cv::GC_EVAL);
  } catch (const cv::Exception& e) {
    ZRLogUTF8("cv::grabCut failed() code: %d", e.code);
  }
}

int32_t KLQuickMaskToolCtrlr::GenerateMasksForUndoRedo(const cv::Mat&, const cv::Mat& labels, __ZRImage** before,
                                                       __ZRImage** after) {
  // Turns the labels into the layer's full-size mask: hard mask and trimap at mip 2, both scaled
  // up by 4, then refined against the photo and stored. On success the caller owns the images in
  // `before` and `after`; `before` is null when the layer had no mask.
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetLayer();
  if (doc == nullptr || layer < 0 || labels.empty()) return kZRNotFoundErr;
  int32_t maskID = doc->maskWithType(layer, 0);
  const bool made = maskID < 0;
  __ZRImage* was = nullptr;
  int32_t result = kZRNoErr;
  if (!made) {
    // Copied before anything is written, since this image is what undo shows again. Images opened
    // for reading are not meant to be kept that way.
    result = doc->maskPixels(layer, maskID, 0, kHBXPixelOptionCopy, was);
  } else {
    // The refined result is a soft matte: a mask of plain values holds it.
    result = doc->makeMask(layer, 0, nullptr, maskID, false);
  }
  __ZRImage *full = nullptr, *binary = nullptr, *trimap = nullptr, *trimapFull = nullptr, *result2 = nullptr,
            *photo = nullptr;
  auto fail = [&](int32_t code) {
    // The lambda captures by reference, so it releases whatever exists at the moment of failure.
    // The photo is not in the list because the document only lends it.
    for (__ZRImage** image : {&full, &binary, &trimap, &trimapFull, &result2, &was}) release(*image);
    // A mask the run made goes again: the layer is as it was.
    if (made && maskID >= 0) doc->removeMask(layer, 0);
    ZR_LOG_EVENT(code);
    return code;
  };
  if (result != kZRNoErr || maskID < 0) return fail(result != kZRNoErr ? result : kZRNotFoundErr);
  result = doc->maskPixels(layer, maskID, 0, kHBXPixelOptionRead, full);
  if (result != kZRNoErr || full == nullptr) return fail(result != kZRNoErr ? result : kZRNotFoundErr);
  const ZRRect fullBounds = ZRImageGetBounds(full);
  const int32_t depth = ZRImageGetDepth(full);
  const ZRRect levelBounds = ownLevelRect(doc, layer, 2);
  // The layer may have changed size since the labels were made; scaling labels of another size
  // would put the subject in the wrong place.
  if (levelBounds.width != labels.cols || levelBounds.height != labels.rows) return fail(kZRInvalidDataErr);

  // The labels' result at mip 2, in the mask's depth.
  cv::Mat bits, normal, band;
  CreateBinaryMask(labels, bits);
  binary = createMaskImage(levelBounds, depth);
  if (binary == nullptr) return fail(kZRAllocationErr);
  {
    // The conversion walks one flat run of cells, so rows with gaps between them have to be packed
    // first.
    const cv::Mat packed = bits.isContinuous() ? bits : bits.clone();
    std::vector<unsigned char> samples(size_t(packed.total()) * size_t(depth / 8));
    result = ConvertBinaryMaskToTriMask(packed.data, samples.data(), int(packed.total()), depth);
    if (result == kZRNoErr)
      result = ZRImageWrite2(binary, levelBounds, 0, 0, samples.data(), levelBounds.width * (depth / 8), 0);
    if (result != kZRNoErr) return fail(result);
  }
  CreateNormalMask(labels, normal);
  StrokeAlongMaskEdge(normal, band);
  trimap = CreateTriMap(band, binary, depth);
  if (trimap == nullptr) return fail(kZRAllocationErr);

  // Up to full size: the hard result smoothed, the trimap keeping its three levels.
  if (ZRImageCreateCopy(full, &result2) != kZRNoErr || result2 == nullptr) return fail(kZRAllocationErr);
  // Scaling by 4 makes label cell (10, 5) cover the pixels from 40 to 43 across and 20 to 23 down.
  result = ZREffectsTransformImageWithMethod(binary, result2, fullBounds, nullptr, kZREffectsTransformBicubic, kToFull);
  if (result == kZRNoErr && (ZRImageCreateCopy(result2, &trimapFull) != kZRNoErr || trimapFull == nullptr))
    result = kZRAllocationErr;
  if (result == kZRNoErr)
    result = ZREffectsTransformImageWithMethod(trimap, trimapFull, fullBounds, nullptr, kZREffectsTransformNearest,
                                               kToFull);
  if (result != kZRNoErr) return fail(result);
  // The refinement follows the colours of the original image when one is set, while the mask still
  // belongs to the target layer.
  const int32_t sourceLayer = mOriginalImageLayerID >= 0 ? mOriginalImageLayerID : layer;
  result = doc->layerPixels(sourceLayer, 0, kHBXPixelOptionRead, photo);
  if (result != kZRNoErr || photo == nullptr) return fail(result != kZRNoErr ? result : kZRNotFoundErr);
  result = doc->refineMaskWithTrimap(photo, trimapFull, fullBounds, trimapFull, result2, nullptr, 0, false);
  if (result != kZRNoErr) return fail(result);

  // Only a finished result reaches the layer's mask.
  __ZRImage* stored = nullptr;
  result = doc->maskPixels(layer, maskID, 0, kHBXPixelOptionWrite, stored);
  if (result == kZRNoErr && stored != nullptr) result = ZRImageGetImage(result2, fullBounds, stored);
  if (stored != nullptr) ZRImageRelease(stored);
  if (result != kZRNoErr) return fail(result);
  doc->layerMaskPixelsChanged(layer, maskID, fullBounds, 1);

  // The intermediate images go; the two results pass to the caller, or are released when the
  // caller gave no place for them.
  for (__ZRImage** image : {&full, &binary, &trimap, &trimapFull}) release(*image);
  if (before != nullptr) *before = was;
  else release(was);
  if (after != nullptr) *after = result2;
  else release(result2);
  return kZRNoErr;
}

// ---- Undo ---------------------------------------------------------------------------------------

int32_t KLQuickMaskToolCtrlr::HandleUndoRedo(__ZRImage* before, __ZRImage* after, cv::Mat& beforeLabels,
                                             cv::Mat& afterLabels, bool wasReady, bool keepMaskOnUndo) {
  // Pushes one command with the labels and, after a run, the mask images of both sides. Callers
  // release their images as soon as this returns, so the command must hold references of its own.
  HBXUndoStack* stack = UndoStack();
  HBXDoc* doc = GetDoc();
  if (stack == nullptr || doc == nullptr) return kZRBadArgumentErr;
  const int32_t layer = TargetLayer();
  // The mask's own step over the run's pixels; none without a mask before the run.
  HBXMaskEditedCommand* maskEdited =
      KLMaskEditedChild::make(MaskEditedCommandFactory(), docLink(), layer, doc->maskWithType(layer, 0), before,
                              after, before != nullptr ? ZRImageGetBounds(before) : ZRRect{0, 0, 0, 0});
  QUndoCommand* command = nullptr;
  // If another kind of factory is registered, the command is built directly from the same values.
  if (auto* factory = dynamic_cast<QuickMaskToolCommandFactory*>(UndoRedoCommandFactory())) {
    factory->setTarget(docLink(), layer, this);
    factory->setBeforeTile(before);
    factory->setAfterTile(after);
    factory->setBeforeLabels(beforeLabels);
    factory->setAfterLabels(afterLabels);
    factory->setMaskEditedCommand(maskEdited);
    factory->setWasReady(wasReady);
    factory->setKeepMaskOnUndo(keepMaskOnUndo);
    command = factory->createUndoRedoCommand();
  } else {
    command = new QuickMaskCommand(mServices.emitter, docLink(), layer, this, before, after, beforeLabels, afterLabels, maskEdited,
                                   wasReady, keepMaskOnUndo);
  }
  if (command == nullptr) return kZRNoResultErr;
  stack->push(command);
  // Sent after the push, so receivers that update the layer list or the Edit menu find the new
  // step on the stack.
  mServices.emitter.emitLayersChanged({doc->indexOfLayerWithID(layer)}, true);
  mServices.emitter.emitUpdateEditMenu();
  return kZRNoErr;
}

// Puts a stored label state back. The old matrix is released first so that copyTo() allocates
// fresh cells; later cuts then change neither the stored labels nor any matrix that shared the old
// ones.
void KLQuickMaskToolCtrlr::UpdateUndoRedo(bool, const cv::Mat& labels, bool ready) {
  mLabels.release();
  if (ready) labels.copyTo(mLabels);
  mLabelsReady = ready;
  if (HBXDoc* doc = GetDoc())
    mServices.emitter.emitLayersChanged({doc->indexOfLayerWithID(TargetLayer())}, true);
  RefreshTOB();
}

// ---- The runs -------------------------------------------------------------------------------------

int32_t KLQuickMaskToolCtrlr::RunSegmentation(cv::Rect rect, int mode, __ZRImage** before, __ZRImage** after) {
  HBXDoc* doc = GetDoc();
  // The progress window's loop runs events while the worker changes the mask: no drawing
  // reads it meanwhile, and the tool's modal state keeps edits of the document off.
  const bool drawing = doc != nullptr && doc->isDrawingEnabled();
  // Switched off only if it was on, and restored under the same condition below, so a caller that
  // had already stopped drawing finds it still stopped.
  if (drawing) doc->setDrawingEnabled(false);
  mRunning = true;
  const int32_t result =
      KLQuickMaskMgr::sharedInstance()->applyQuickMask(mServices, this, rect, 1, mode, before, after, mShowProgress);
  // Cleared before the deferred release below, which needs the worker to be finished with the
  // matrices.
  mRunning = false;
  if (drawing) doc->setDrawingEnabled(true);
  if (mReleaseAfterRun) {
    mReleaseAfterRun = false;
    ReleaseCVMatrices();
  }
  if (result != kZRNoErr) {
    // The labels went through a cut whose result never reached the mask.
    ReleaseCVMask();
    // Both pointers are null after a failure, so callers can return the code without cleaning up.
    release(*before);
    release(*after);
  }
  // Grow follows whether there are labels to grow from.
  RefreshTOB();
  return result;
}

int32_t KLQuickMaskToolCtrlr::ApplyStrokes(const QList<__ZRImage*>& strokeImages, ZRRect strokeRect,
                                           ZRBrushMode mode) {
  if (mRunning) return kZRBadArgumentErr;
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetLayer();
  if (doc == nullptr || layer < 0) return kZRNotFoundErr;
  // Comes before the ready flag is read: labels that no longer fit must not count as the earlier
  // state. The flag in turn is read before InitializeCVMask(), which would set it.
  CheckLayerVitals();
  const bool wasReady = CVMaskInitialized();
  if (!InitializeCVImage() || !InitializeCVMask()) return kZRInvalidDataErr;
  // The strokes are painted in the layer's own pixels.
  const ZRRect layerBounds = ownLevelRect(doc, layer, 0);
  const ZRRect levelOrigin = quarter(layerBounds);
  // Taken after the labels exist but before a stroke is written, so undo returns to the state
  // without this stroke.
  cv::Mat beforeLabels = mLabels.clone();
  const ZRAffineTransform toQuarter{0.25, 0, 0, 0.25, 0, 0};
  cv::Rect written;
  bool any = false;
  for (__ZRImage* stroke : strokeImages) {
    if (stroke == nullptr) continue;
    // Clipped to the layer before scaling. In a large layer a stroke at (101, 50) of 40 by 20
    // gives cells x 25 to 36 and y 12 to 18, so an area of 11 by 6.
    const ZRRect area = quarter(zreffects::intersectRects(layerBounds, strokeRect));
    if (zreffects::isEmptyRect(area)) continue;
    ZRImageCreateParams params{};
    __ZRImage* small = nullptr;
    if (ZRImageGetCreateParams(stroke, &params) != kZRNoErr) continue;
    // The small image keeps the stroke's format and changes only its bounds, so the transform
    // needs no conversion.
    params.bounds = area;
    if (ZRImageCreateWithParams3(&params, &small) != kZRNoErr || small == nullptr) continue;
    if (ZREffectsTransformImage(stroke, small, area, nullptr, toQuarter) != kZRNoErr) {
      ZRImageRelease(small);
      continue;
    }
    const int32_t depth = ZRImageGetDepth(small);
    // The lower limit of one byte keeps the buffer usable for a depth under 8. The conversion then
    // refuses that depth and the stroke is skipped.
    std::vector<unsigned char> pixels(size_t(area.width) * size_t(area.height) * size_t(std::max(1, depth / 8)));
    const int32_t read = ZRImageRead2(small, area, 0, 0, pixels.data(), area.width * std::max(1, depth / 8), 0);
    ZRImageRelease(small);
    if (read != kZRNoErr) return read;
    const ZRRect cells{area.x - levelOrigin.x, area.y - levelOrigin.y, area.width, area.height};
    if (ConvertMasktoCVMask(pixels.data(), mLabels, cells, depth, mode == kZRBrushModePaintOut, false, true) !=
        kZRNoErr)
      continue;
    written = cv::Rect(cells.x, cells.y, cells.width, cells.height);
    any = true;
  }
  // With no usable stroke there is nothing new to cut, so no run starts and no undo step is
  // pushed.
  if (!any) return kZRNoResultErr;
  __ZRImage *before = nullptr, *after = nullptr;
  const int32_t result = RunSegmentation(written, 1, &before, &after);
  if (result != kZRNoErr) return result;
  // Cloned after the run because grabCut writes its decision into the labels; the undo step needs
  // those and not the painted ones.
  cv::Mat afterLabels = mLabels.clone();
  HandleUndoRedo(before, after, beforeLabels, afterLabels, wasReady, false);
  release(before);
  release(after);
  return kZRNoErr;
}

int32_t KLQuickMaskToolCtrlr::ApplyBox(ZRRect canvasBox) {
  if (mRunning) return kZRBadArgumentErr;
  HBXDoc* doc = GetDoc();
  const int32_t layer = TargetLayer();
  if (doc == nullptr || layer < 0) return kZRNotFoundErr;
  CheckLayerVitals();
  // Only the image is prepared, since a cut from a rectangle fills the labels itself. The clone
  // below may therefore be empty.
  if (!InitializeCVImage()) return kZRInvalidDataErr;
  // The box arrives in canvas pixels, while labels count from the layer's corner. For a layer at x
  // 400 and a box at x 600, 150 - 100 puts the box at column 50.
  const ZRRect origin = quarter(doc->layerBounds(layer));
  const ZRRect box = quarter(canvasBox);
  cv::Mat beforeLabels = mLabels.clone();
  __ZRImage *before = nullptr, *after = nullptr;
  const int32_t result =
      RunSegmentation(cv::Rect(box.x - origin.x, box.y - origin.y, box.width, box.height), 0, &before, &after);
  if (result != kZRNoErr) return result;
  cv::Mat afterLabels = mLabels.clone();
  HandleUndoRedo(before, after, beforeLabels, afterLabels, false, false);
  release(before);
  release(after);
  return kZRNoErr;
}

// Runs one more pass on the present labels without new input from the user. Labels that did not
// survive the size check are rebuilt from the layer's mask first.
int32_t KLQuickMaskToolCtrlr::TOBGrowMask() {
  if (mRunning) return kZRBadArgumentErr;
  CheckLayerVitals();
  const bool wasReady = CVMaskInitialized();
  if (!InitializeCVImage()) return kZRInvalidDataErr;
  InitializeCVMask();
  // The result of InitializeCVMask() is judged here by the flag it sets, so a failed rebuild ends
  // before the run.
  if (!CVMaskInitialized()) return kZRNoResultErr;
  cv::Mat beforeLabels = mLabels.clone();
  __ZRImage *before = nullptr, *after = nullptr;
  const int32_t result = RunSegmentation(mLastBox, 2, &before, &after);
  if (result != kZRNoErr) return result;
  cv::Mat afterLabels = mLabels.clone();
  // Sent only after a successful run and before the undo step is pushed.
  emit growMaskIterateSignal();
  HandleUndoRedo(before, after, beforeLabels, afterLabels, wasReady, false);
  release(before);
  release(after);
  return kZRNoErr;
}
