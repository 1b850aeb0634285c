/*
 * Collects clicks into a polygon, closes it and fills the layer's brush mask on the side that is
 * clicked next. The overlay's messages arrive in OverlayMessage, and OnMouseUp picks the action
 * from mClosed and mCloseReady. Changes to the outline go through the undo stack: a HandleUndoRedo
 * method pushes a command, and that command's redo calls back into AddPolygonPoint, ClosePolygon
 * or CancelPolygon. mCorners is the tool's own record of the outline, and each change to it is
 * also sent to the overlay that draws it. The fill gets its coverage from KLPolygonalMaskMgr,
 * combines it with the old mask and pushes both images as one step.
 */
#include "KLPolygonalMaskToolCtrlr.h"

#include "KLEmitter.h"
#include "KLMaskEditedChild.h"
#include "KLPolygonalMaskCommands.h"
#include "KLPolygonalMaskMgr.h"
#include "KLPolygonalMaskOptionsBar.h"
#include "PolygonalMaskToolCommandFactory.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRImaging/ZRPreviewOverlay.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QCoreApplication>

#include <algorithm>

namespace {

// The overlay's notice whose first parameter, a bool, says whether the next click closes the
// polygon.
constexpr uint32_t kCloseReady = ZRFourCharCode("iscl");

// An empty overlap has both width and height 0, so testing the width alone is enough for callers.
ZRRect intersect(ZRRect a, ZRRect b) {
  const int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
  const int64_t x1 = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return ZRRect{0, 0, 0, 0};
  return ZRRect{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
}

// +1: a one-plane mask image of `depth` over `rect`, or null.
__ZRImage* maskImage(ZRRect rect, int32_t depth) {
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(rect, depth, 1, ZRColorSpaceType(1), 0, ZRImageDataSourceType(0), &image) != 0)
    return nullptr;
  return image;
}

}  // namespace

KLPolygonalMaskToolCtrlr::KLPolygonalMaskToolCtrlr(const KLToolServices& services)
    : HBXBrushToolCtrlrBase(kToolID), mServices(services) {}

KLPolygonalMaskToolCtrlr::~KLPolygonalMaskToolCtrlr() {
  // The bar goes first, because it holds a plain pointer to this tool that SetTOB must clear.
  Clear();
  UnregisterUndoRedoCommandFactory();
}

int32_t KLPolygonalMaskToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                       HBXDoc* doc) {
  const int32_t result = HBXBrushToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  // Init may run again: a factory of the right type is kept, another type is replaced.
  if (dynamic_cast<PolygonalMaskToolCommandFactory*>(UndoRedoCommandFactory()) == nullptr) {
    auto* factory = new PolygonalMaskToolCommandFactory(mServices.emitter);
    RegisterUndoRedoCommandFactory(factory);
    factory->Release();
  }
  return kZRNoErr;
}

MavrelToolOptionsBar* KLPolygonalMaskToolCtrlr::ToolOptionBar() {
  if (!mBar) {
    auto* bar = new KLPolygonalMaskOptionsBar(mServices.emitter, nullptr);
    SetTOB(bar);
    // SetTOB took its own reference, so the creator's is given up here.
    bar->Release();
  }
  return mBar;
}

void KLPolygonalMaskToolCtrlr::SetTOB(MavrelToolOptionsBar* bar) {
  // A bar of another class casts to null and so counts as taking the bar away.
  auto* kept = qobject_cast<KLPolygonalMaskOptionsBar*>(bar);
  if (kept == mBar) {
    RefreshTOB();
    return;
  }
  // The new bar is retained before the old one is released. The old bar loses its controller only
  // if that is still this tool, as another tool may have claimed it meanwhile.
  if (kept) kept->AddRef();
  if (mBar) {
    if (mBar->controller() == this) mBar->setController(nullptr);
    mBar->Release();
  }
  mBar = kept;
  HBXBrushToolCtrlrBase::SetTOB(mBar);
  if (mBar && mBar->controller() != this) mBar->setController(this);
  RefreshTOB();
}

void KLPolygonalMaskToolCtrlr::RefreshTOB() {
  if (mBar) mBar->updateControls();
}

void KLPolygonalMaskToolCtrlr::Clear() { SetTOB(nullptr); }

void KLPolygonalMaskToolCtrlr::TOBBrushModeChanged(ZRBrushMode mode) {
  SetMode(mode);
  if (mBar) mBar->onUpdateBrushMode(mode);
  if (HBXDoc* doc = GetDoc()) doc->refresh(2);
}

int32_t KLPolygonalMaskToolCtrlr::TargetLayer() const {
  // A layer set on the tool itself wins over the document's target layer; -1 means there is no
  // document to ask.
  if (mTargetImageLayerID >= 0) return mTargetImageLayerID;
  HBXDoc* doc = GetDoc();
  return doc != nullptr ? doc->targetLayer() : -1;
}

__ZRPreviewOverlay* KLPolygonalMaskToolCtrlr::CreateOverlay() {
  return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayPolygon);
}

void KLPolygonalMaskToolCtrlr::SetFeather(int32_t feather) {
  // A feather of 130 is stored as 100. The refresh then moves the slider to the stored value with
  // its signals blocked, so a call that came from the slider doesn't loop.
  mPolygonFeather = std::clamp(feather, 0, 100);
  RefreshTOB();
}

void KLPolygonalMaskToolCtrlr::SetMode(ZRBrushMode mode) {
  mPolygonMode = mode;
  // ToolOptionBar makes the bar when there is none, so setting a mode also creates it.
  if (auto* bar = qobject_cast<KLPolygonalMaskOptionsBar*>(ToolOptionBar())) bar->setBrushModeAndBlockSignals(mode);
  if (IsEnabled()) UpdateCursor();
}

void KLPolygonalMaskToolCtrlr::ToggleBrushMode() {
  SetMode(mPolygonMode == kZRBrushModePaintOut ? kZRBrushModePaintIn : kZRBrushModePaintOut);
}

void KLPolygonalMaskToolCtrlr::SendPolygonMessage(uint32_t code, const std::vector<ZRPointF>* points) {
  __ZRPreviewOverlay* overlay = OverlayRef();
  if (overlay == nullptr) return;
  ZRMessageParams* message = ZRMessageParamsCreate(code);
  if (message == nullptr) return;
  // A close sends the corner count, the constant 2 and then each corner, so three corners make
  // five parameters. Other codes carry just the last corner, or nothing when `points` is null.
  if (code == ZRFourCharCode("clsp") && points != nullptr) {
    message->AddParam(ZRVariant(static_cast<int>(points->size())));
    message->AddParam(ZRVariant(2));
    for (const ZRPointF& p : *points) message->AddParam(ZRVariant(p));
  } else if (points != nullptr && !points->empty()) {
    message->AddParam(ZRVariant(points->back()));
  }
  ZRPreviewOverlaySendMessage(overlay, message);
  ZRMessageParamsRelease(message);
}

std::vector<ZRPointF> KLPolygonalMaskToolCtrlr::getPolygon() {
  __ZRPreviewOverlay* overlay = OverlayRef();
  // The overlay writes its corners into the local vector through the container while the message
  // is being sent. Without an overlay or a message the tool's own corners are the answer.
  if (overlay == nullptr) return mCorners;
  std::vector<ZRPointF> corners;
  ZRMessageParams* message = ZRMessageParamsCreate(ZRFourCharCode("gpol"));
  if (message == nullptr) return mCorners;
  auto* container = new ZRVariantPointerContainer(&corners);
  message->AddParam(ZRVariant(static_cast<CBaseCore*>(container)));
  message->SetFlag(true);
  ZRPreviewOverlaySendMessage(overlay, message);
  ZRMessageParamsRelease(message);
  container->Release();
  // An overlay that keeps no corners of its own: the tool's are the polygon.
  return corners.empty() ? mCorners : corners;
}

void KLPolygonalMaskToolCtrlr::RefreshView() {
  if (__ZRPreviewView* view = previewViewRef()) ZRPreviewViewRefresh(view);
}

void KLPolygonalMaskToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (params == nullptr) return;
  HBXDoc* doc = GetDoc();
  const uint32_t code = params->GetCode();
  if (code == kCloseReady) {
    ZRVariant* value = nullptr;
    // The flag is kept until the next notice or until the outline changes; OnMouseUp reads it to
    // tell a closing click from a new corner.
    if (params->ParamAs(0, ZRMessageParams::kBool, &value) == kZRNoErr) mCloseReady = value->boolValue();
    return;
  }
  if (code == kZRMessageKeyUp) {
    ZRPreviewKeyEvent* key = nullptr;
    // Escape cancels an open or a closed outline.
    if (params->ParamObject(0, &key) == kZRNoErr && key != nullptr && key->key == Qt::Key_Escape)
      HandleUndoRedoCancelPolygon();
    if (doc != nullptr) doc->refresh(4);
    return;
  }
  if (code == kZRMessageKeyDown) {
    if (doc != nullptr) doc->refresh(4);
    return;
  }
  if (code == kZRMessageMouseUp) {
    ZRMouse* mouse = nullptr;
    if (params->ParamObject(0, &mouse) != kZRNoErr || mouse == nullptr) return;
    // The overlay reports the pointer in the view's own points; the corners are canvas
    // points (the overlay draws them, and finds the first one, through the view's mapping).
    ZRPointF canvas{float(mouse->point.x), float(mouse->point.y)};
    if (__ZRPreviewView* view = previewViewRef()) ZRPreviewViewLocalToCanvasPoint(view, canvas, &canvas);
    OnMouseUp(canvas);
    if (doc != nullptr) doc->refresh(4);
  }
}

void KLPolygonalMaskToolCtrlr::OrderIn() {
  // mCorners isn't touched here; leaving the tool empties it through the cancel in OrderOut.
  mClosed = false;
  SendPolygonMessage(ZRFourCharCode("clrp"), nullptr);
}

void KLPolygonalMaskToolCtrlr::OrderOut() {
  // An unfinished outline doesn't survive a change of tool: its steps are taken back from the
  // history as well.
  if (!mCorners.empty()) HandleUndoRedoCancelPolygon();
}

void KLPolygonalMaskToolCtrlr::OnMouseUp(const ZRPointF& point) {
  HBXDoc* doc = GetDoc();
  HBXToolManager* tools = doc != nullptr ? doc->toolManager() : nullptr;
  // Only this tool's clicks: none while another tool is the document's current one.
  if (tools != nullptr && tools->CurrentToolName() != kToolID && tools->CurrentToolName() != kHBXPreviewerToolUnknown)
    return;
  // Three states: an open outline takes a corner, an open one that is ready to close is closed,
  // and a closed one is filled on the clicked side. With three corners placed, a click on the
  // first one closes the outline and the click after that fills.
  if (!mClosed && !mCloseReady) {
    HandleUndoRedoPoint(point);
  } else if (!mClosed) {
    // The overlay's corners are taken over before the close, since the command stores a copy of
    // mCorners for its later redos.
    mCorners = getPolygon();
    HandleUndoRedoClosePolygon();
  } else {
    // The copy is needed: the push inside HandleUndoRedoMask runs the fill's redo, which empties
    // mCorners through ClearPolygon. If the fill fails, the outline stays closed and another click
    // can try again.
    const std::vector<ZRPointF> corners = mCorners;
    if (HandleUndoRedoMask(corners, point) == kZRNoErr) {
      SendPolygonMessage(ZRFourCharCode("clrp"), nullptr);
      mClosed = false;
      mCloseReady = false;
    }
  }
}

// ---- Corners ---------------------------------------------------------------------------------

void KLPolygonalMaskToolCtrlr::HandleUndoRedoPoint(ZRPointF point) {
  HBXUndoStack* stack = UndoStack();
  if (stack == nullptr) return;
  // The push runs AddPolygonPoint through the command's redo; adding the corner here too would
  // double it.
  stack->push(new AddPolygonPointCommand(this, point));
  mServices.emitter.emitUpdateEditMenu();
}

void KLPolygonalMaskToolCtrlr::AddPolygonPoint(ZRPointF point) {
  // The corner is stored first because the message sends the last element of mCorners.
  mCorners.push_back(point);
  SendPolygonMessage(ZRFourCharCode("addp"), &mCorners);
  RefreshView();
}

void KLPolygonalMaskToolCtrlr::RemoveLastPolygonPoint() {
  if (!mCorners.empty()) mCorners.pop_back();
  SendPolygonMessage(ZRFourCharCode("rmlp"), nullptr);
  RefreshView();
  // The overlay's last notice was about the longer outline, so the next click must not close on
  // it.
  mCloseReady = false;
}

void KLPolygonalMaskToolCtrlr::HandleUndoRedoClosePolygon() {
  HBXUndoStack* stack = UndoStack();
  if (stack == nullptr) return;
  stack->push(new ClosePolygonCommand(this, mCorners));
  mServices.emitter.emitUpdateEditMenu();
}

void KLPolygonalMaskToolCtrlr::ClosePolygon(const std::vector<ZRPointF>& corners, bool firstRedo) {
  HBXUndoStack* stack = UndoStack();
  // This runs inside the push of the close, before the stack drops the steps above its index. With
  // two older steps and three corners the index goes from 5 to 2, and the close then becomes the
  // third step. The loop stops at the first step that isn't a corner, so older work isn't undone.
  if (firstRedo && stack != nullptr) {
    // The close stands for the corner steps: take them back (keeping the corners), and the
    // push drops them from the history.
    for (size_t i = 0; i < corners.size() && stack->index() > 0; ++i) {
      auto* corner = dynamic_cast<AddPolygonPointCommand*>(
          const_cast<QUndoCommand*>(stack->command(stack->index() - 1)));
      if (corner == nullptr) break;
      // Must come before the undo, which would otherwise remove the corner from the overlay and
      // from mCorners.
      corner->disableExecute();
      stack->undo();
    }
  }
  SendPolygonMessage(ZRFourCharCode("clsp"), &corners);
  RefreshView();
  // On a later redo mCorners is empty, so the outline is taken from the command's copy.
  mCorners = corners;
  mClosed = true;
}

void KLPolygonalMaskToolCtrlr::HandleUndoRedoCancelPolygon() {
  HBXUndoStack* stack = UndoStack();
  if (stack == nullptr) return;
  // The push runs CancelPolygon, which does the real work; the undo after it merely moves the
  // history below the cancel step and clears an outline that is already empty.
  stack->push(new CancelPolygonCommand(this));
  // The cancel and the steps it took back go with the next push.
  stack->undo();
  mServices.emitter.emitUpdateEditMenu();
}

void KLPolygonalMaskToolCtrlr::CancelPolygon() {
  HBXUndoStack* stack = UndoStack();
  if (stack != nullptr) {
    // A closed outline has a single step in the history. Undoing it runs ClearPolygon, so mCorners
    // is empty when `n` is worked out and the corner loop does nothing. An open outline of four
    // corners skips this and takes back four steps.
    if (mClosed && stack->index() > 0 &&
        dynamic_cast<const ClosePolygonCommand*>(stack->command(stack->index() - 1)) != nullptr)
      stack->undo();
    const size_t n = std::min<size_t>(mCorners.size(), size_t(stack->count()));
    for (size_t i = 0; i < n && stack->index() > 0; ++i) {
      auto* corner = dynamic_cast<AddPolygonPointCommand*>(
          const_cast<QUndoCommand*>(stack->command(stack->index() - 1)));
      if (corner == nullptr) break;
      corner->disableExecute();
      stack->undo();
    }
  }
  // The corner steps were undone with their effect switched off, so the outline itself is still
  // there to clear.
  ClearPolygon();
}

void KLPolygonalMaskToolCtrlr::ClearPolygon() {
  // Resets overlay and tool together and leaves the history alone, so undo and redo steps can call
  // it.
  SendPolygonMessage(ZRFourCharCode("clrp"), nullptr);
  RefreshView();
  mClosed = false;
  mCloseReady = false;
  mCorners.clear();
}

void KLPolygonalMaskToolCtrlr::RestorePolygon(const std::vector<ZRPointF>& corners) {
  mCorners = corners;
  // Called when a fill is undone: the overlay shows the closed outline again, and mClosed makes
  // the next click a fill.
  SendPolygonMessage(ZRFourCharCode("clsp"), &mCorners);
  RefreshView();
  mClosed = true;
}

void KLPolygonalMaskToolCtrlr::UpdateUndoRedo() {
  // Announces the target layer as changed; the undo stack isn't touched.
  if (HBXDoc* doc = GetDoc())
    mServices.emitter.emitLayersChanged({doc->indexOfLayerWithID(TargetLayer())}, true);
}

// ---- The fill ----------------------------------------------------------------------------------

int32_t KLPolygonalMaskToolCtrlr::HandleUndoRedoMask(const std::vector<ZRPointF>& corners, ZRPointF click) {
  HBXDoc* doc = GetDoc();
  HBXUndoStack* stack = UndoStack();
  const int32_t layer = TargetLayer();
  if (doc == nullptr || stack == nullptr || layer < 0) return kZRNotFoundErr;
  __ZRImage* pixels = nullptr;
  int32_t result = doc->layerPixels(layer, 0, kHBXPixelOptionRead, pixels);
  if (result != kZRNoErr || pixels == nullptr) return result != kZRNoErr ? result : kZRNotFoundErr;
  const ZRRect layerBounds = ZRImageGetBounds(pixels);
  int32_t depth = ZRImageGetDepth(pixels);

  const int32_t maskID = doc->maskWithType(layer, 0);
  __ZRImage* before = nullptr;
  bool beforeTrimask = false;
  if (maskID >= 0) {
    // A copy, because the fill later writes into the document's mask while `before` must keep the
    // old pixels for undo.
    result = doc->maskPixels(layer, maskID, 0, kHBXPixelOptionCopy, before);
    if (result != kZRNoErr || before == nullptr) return result != kZRNoErr ? result : kZRNotFoundErr;
    beforeTrimask = doc->isTrimask(layer, maskID);
    // An existing mask decides the depth, so that all images combined below match: a 16-bit layer
    // with an 8-bit mask is filled at 8 bits.
    depth = ZRImageGetDepth(before);
  }

  __ZRImage* work = nullptr;
  bool inside = false;
  mRasterising = true;
  result = KLPolygonalMaskMgr::sharedInstance()->applyPolygonalMask(mServices, this, corners, click, mPolygonFeather,
                                                                    &work, depth, &inside);
  // Cleared before the result is looked at, so the early return below doesn't leave it set.
  mRasterising = false;
  // Without a work mask there is nothing to fill with: no step, the mask as it was.
  if (result != kZRNoErr || work == nullptr) {
    if (before != nullptr) ZRImageRelease(before);
    return result != kZRNoErr ? result : kZRNoResultErr;
  }

  // The coverage of the filled region: the polygon's inside for a click inside, everything
  // else for a click outside (beyond the work mask too).
  const ZRRect region = inside ? intersect(ZRImageGetBounds(work), layerBounds) : layerBounds;
  __ZRImage* fill = nullptr;
  if (!inside) {
    // The work mask is already full outside the polygon, so it is copied over a full image as it
    // stands. The area it doesn't reach keeps the full value.
    fill = maskImage(region, depth);
    if (fill != nullptr) {
      result = ZRPreviewMaskFillMaskImage(fill, false, 1.0f);
      const ZRRect part = intersect(ZRImageGetBounds(work), region);
      if (result == kZRNoErr && part.width > 0) result = ZRImageBlit(work, part, fill, part, kZRBlitModeBilinear);
    }
  } else if (region.width > 0) {
    fill = maskImage(region, depth);
    if (fill != nullptr) {
      // Here the polygon's inside is wanted but is 0 in the work mask, so the copy is inverted to
      // make it full.
      result = ZRImageBlit(work, region, fill, region, kZRBlitModeBilinear);
      if (result == kZRNoErr) result = ZRPreviewMaskInvertMaskImage(fill, false);
    }
  }
  ZRImageRelease(work);
  if (fill == nullptr || result != kZRNoErr) {
    if (fill != nullptr) ZRImageRelease(fill);
    if (before != nullptr) ZRImageRelease(before);
    ZR_LOG_EVENT(result != kZRNoErr ? result : kZRAllocationErr);
    return result != kZRNoErr ? result : kZRAllocationErr;
  }
  // Keep adds the region to the mask (the larger value); remove takes it out of the mask.
  if (mPolygonMode == kZRBrushModePaintOut) {
    // Inverted, the fill is 0 in the region to remove. Without an earlier mask that is already the
    // result; otherwise it is merged with the old one.
    result = ZRPreviewMaskInvertMaskImage(fill, false);
    if (result == kZRNoErr && before != nullptr) result = ZRPreviewMaskMergeMaskImages(before, beforeTrimask, fill, region);
  } else if (before != nullptr) {
    result = ZRPreviewMaskAddMaskImages(before, beforeTrimask, fill, region);
  }
  if (result != kZRNoErr) {
    ZRImageRelease(fill);
    if (before != nullptr) ZRImageRelease(before);
    ZR_LOG_EVENT(result);
    return result;
  }
  const bool remove = mPolygonMode == kZRBrushModePaintOut;
  // Made from the finished `fill`, so it must come after the merge. The command takes it over on
  // either path below.
  HBXMaskEditedCommand* maskEdited =
      KLMaskEditedChild::make(MaskEditedCommandFactory(), docLink(), layer, maskID, before, fill, region);
  QUndoCommand* command = nullptr;
  // Both branches pass the same values; the direct one serves when the registered factory is of
  // another type.
  if (auto* factory = dynamic_cast<PolygonalMaskToolCommandFactory*>(UndoRedoCommandFactory())) {
    factory->setTarget(docLink(), layer, maskID, this);
    factory->setBeforeTile(before);
    factory->setAfterTile(fill);
    factory->setCorners(corners);
    factory->setClickedInside(inside);
    factory->setRemoveMode(remove);
    factory->setFlag(true);
    factory->setMaskEditedCommand(maskEdited);
    command = factory->createUndoRedoCommand();
  } else {
    auto* direct = new PolygonalMaskCommand(mServices.emitter, this, before, fill, corners, inside, remove, maskEdited, true);
    direct->setTarget(docLink(), layer, maskID);
    command = direct;
  }
  // The push runs the command's redo, which writes the mask and clears the outline.
  if (command != nullptr) stack->push(command);
  // The command retains both images, so the references held here are given up once it exists.
  ZRImageRelease(fill);
  if (before != nullptr) ZRImageRelease(before);
  mCorners.clear();
  // Uses the layer ID read at the start, so the notice names the layer that was filled even if the
  // target has changed since.
  mServices.emitter.emitLayersChanged({doc->indexOfLayerWithID(layer)}, true);
  mServices.emitter.emitUpdateEditMenu();
  return kZRNoErr;
}
