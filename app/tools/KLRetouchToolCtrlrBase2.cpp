#include "KLRetouchToolCtrlrBase2.h"

#include "KLEmitter.h"
#include "PCModel.h"
#include "PCStackCmdBundleInsertRetouch.h"
#include "PCStackConfig.h"
#include "PCStackConfigOpRetouch.h"
#include "PCStackCtrlr.h"
#include "ZRCoreStackBundleRetouch.h"

#include <HBX/HBXUndoStack.h>

#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterRadialGradientStroke.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewOverlayRoundBrush.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QMouseEvent>
#include <QTabletEvent>

#include <cmath>

namespace {

int32_t logged(int32_t code) {
  if (code != kZRNoErr && code != kUserCancelledErr) ZR_LOG_EVENT(code);
  return code;
}

}  // namespace

KLRetouchToolCtrlrBase2::KLRetouchToolCtrlrBase2(const KLToolServices& services, QObject* parent)
    : KLBrushToolCtrlr2(parent), mServices(services) {
  setBrushSizeMax(kRetouchBrushSizeMax);
}

KLRetouchToolCtrlrBase2::~KLRetouchToolCtrlrBase2() = default;

void KLRetouchToolCtrlrBase2::repaintView() {
  if (ZRCoreViewLayer* layer = toolLayer())
    if (ZRCoreView* view = layer->view()) view->update();
}

void KLRetouchToolCtrlrBase2::recordPoint(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers) {
  ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer();
  if (!layer) return;
  // Recorded in world coordinates at 100 %; the radii are stepped off in the view so that
  // the stroke matches the outline at every magnification.
  const ZRPointF pix = layer->pointToPix(viewPoint);
  const ZRPointF world = layer->localToWorld100(pix);
  const auto reach = [&](float radius) {
    const ZRPointF edge = layer->localToWorld100(ZRPointF{pix.x - radius, pix.y});
    return std::hypot(world.x - edge.x, world.y - edge.y);
  };
  StrokeElement element;
  element.position = world;
  element.outerRadius = reach(outerRadius());
  element.innerRadius = reach(innerRadius());
  element.opacity = opacity() / 100.0f;
  element.modifiers = modifiers;
  layer->recordPoint(element);
}

void KLRetouchToolCtrlrBase2::beginStroke(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers) {
  mStrokeActive = true;
  emit beginRetouchTool();
  if (ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer()) layer->setPainting(true);
  recordPoint(viewPoint, modifiers);
  repaintView();
}

void KLRetouchToolCtrlrBase2::continueStroke(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers) {
  if (!mStrokeActive) return;
  recordPoint(viewPoint, modifiers);
  repaintView();
}

void KLRetouchToolCtrlrBase2::finishStroke() {
  if (!mStrokeActive) return;
  mStrokeActive = false;
  KLEmitter* emitter = &mServices.emitter;
  emitter->emitUpdateEditMenu();
  (void)doApply();  // logged where it failed
  if (ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer()) layer->setPainting(false);
  repaintView();
  emitter->emitUpdateEditMenu();
  emit endRetouchTool();
}

void KLRetouchToolCtrlrBase2::handleMouseDown(QMouseEvent* event) { beginStroke(event->localPos(), event->modifiers()); }

void KLRetouchToolCtrlrBase2::handleMouseMove(QMouseEvent* event) {
  continueStroke(event->localPos(), event->modifiers());
}

void KLRetouchToolCtrlrBase2::handleMouseUp(QMouseEvent* event) {
  (void)event;
  finishStroke();
}

void KLRetouchToolCtrlrBase2::handleTabletPress(QTabletEvent* event) {
  KLBrushToolCtrlr2::handleTabletPress(event);
  beginStroke(event->posF(), event->modifiers());
}

void KLRetouchToolCtrlrBase2::handleTabletMove(QTabletEvent* event) {
  KLBrushToolCtrlr2::handleTabletMove(event);
  continueStroke(event->posF(), event->modifiers());
}

void KLRetouchToolCtrlrBase2::handleTabletRelease(QTabletEvent* event) {
  KLBrushToolCtrlr2::handleTabletRelease(event);
  finishStroke();
}

ZRCoreFilterRadialGradientStroke* KLRetouchToolCtrlrBase2::strokeFilterCopy() {
  ZRCoreViewOverlayRoundBrush* layer = roundBrushLayer();
  ZRCoreStackCtrlr* stack = stackCtrlr();
  if (!layer || !stack) return nullptr;
  ZRCoreFilter* made = nullptr;
  if (logged(mServices.filterMgr().createFilter(QStringLiteral("ZRCoreFilterRadialGradientStroke"), made)) != kZRNoErr)
    return nullptr;
  auto* filter = dynamic_cast<ZRCoreFilterRadialGradientStroke*>(made);
  if (!filter) {
    if (made) made->Release();
    logged(kZRNotSupportedErr);
    return nullptr;
  }
  ZRCoreFilterBrushMaskParams params;
  params.paintMode = kZRCorePaintModeIn;
  params.imageRect = stack->origImageRectAt100();
  const ZRCoreStackStroke recorded = layer->recordedStroke(params);
  ZRCoreStackStroke mapped(params);
  for (StrokeElement element : recorded.elements()) {
    const ZRPointF position = element.position;
    const ZRPointF source = stack->mapPointBackward(position);
    const auto mapRadius = [&](float radius) {
      const ZRPointF edge = stack->mapPointBackward(ZRPointF{position.x - radius, position.y});
      return std::hypot(edge.x - source.x, edge.y - source.y);
    };
    element.outerRadius = mapRadius(element.outerRadius);
    element.innerRadius = mapRadius(element.innerRadius);
    element.position = source;
    mapped.addElement(element);
  }
  filter->addStroke(mapped);
  return filter;
}

int32_t KLRetouchToolCtrlrBase2::runConfiguration(PCStackConfig& config, bool synchronous) {
  return synchronous ? config.applySync() : config.apply();
}

int32_t KLRetouchToolCtrlrBase2::applyStroke(const StrokeKind& kind) {
  auto* stack = dynamic_cast<PCStackCtrlr*>(stackCtrlr());
  HBXUndoStack* undo = UndoStack();
  // Without a stack or an undo stack the stroke could neither be computed nor undone.
  if (!stack || !undo) return logged(kZRObjectNotObtainedErr);
  __ZRImage* base = stack->baseImage();
  if (!base) return logged(kZRNotFoundErr);
  ZRCoreStackBundleInfo* info = ZRCoreStackCtrlr::bundleInfoWithClassID(PCModel::kGroupRetouch, kind.classID);
  if (!info) return logged(kZRNotFoundErr);
  ZRCoreFilterRadialGradientStroke* stroke = strokeFilterCopy();
  if (!stroke) return kZRAllocationErr;  // logged where it failed

  ZRCoreStackGroup* group = nullptr;
  ZRCoreStackBundle* made = nullptr;
  ZRCoreStackBundleRetouch* bundle = nullptr;
  auto* op = new PCStackConfigOpRetouch();
  int32_t result = stack->makeRetouchGroup(group);  // logs its own failures
  if (result == kZRNoErr) result = ZRCoreStackCtrlr::createBundleInstance(info, made);
  if (result == kZRNoErr) {
    bundle = dynamic_cast<ZRCoreStackBundleRetouch*>(made);
    if (!bundle) result = logged(kZRNotSupportedErr);
  }
  if (result == kZRNoErr) {
    if (kind.setParameters) kind.setParameters(bundle, stack);
    bundle->setStrokeFilter(stroke);
    // The stroke is in full-size coordinates; the base image holds the photo at the
    // stack's proxy magnification (1 while editing).
    PCStackConfig config;
    config.setScale(stack->proxyMag() > 0.0f ? stack->proxyMag() : 1.0f);
    config.setCacheResults(false);
    op->initSingle(bundle, stack->modelID(), base);
    result = config.addOp(op);
    if (result == kZRNoErr) result = runConfiguration(config, kind.synchronous);
  }
  if (result == kZRNoErr && bundle->afterTile()) {
    auto* command = new PCStackCmdBundleInsertRetouch(stack, group, bundle);
    command->setBeforeTile(bundle->beforeTile());
    command->setAfterTile(bundle->afterTile());
    command->setFirstRedo(true);
    undo->push(command);
  }
  op->Release();
  if (made) made->Release();
  stroke->Release();
  return result;
}
