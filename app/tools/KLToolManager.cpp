/*
 * Keeps the list of one document's tools, makes them on first request through KLToolFactory and
 * switches between them. Input from the preview widget or from the core view's controller arrives
 * at the same slots, which show and hide the current tool, run the temporary pan while Space is
 * held and turn the wheel into zoom, pan or brush size. The current tool, the saved tool and the
 * Space flag are shared by the key slots, the event filter and SetCurrentTool, so their order of
 * change matters. A new tool is given the widget, cursor changer, host and document as they are at
 * that moment, so Init comes before the first GetTool. The busy cursor is a small state machine of
 * its own.
 */
#include "KLToolManager.h"

#include "KLCursorChanger.h"
#include "KLSettings.h"
#include "KLToolFactory.h"
#include "KLPanZoomToolCtrlr.h"
#include "KLZoomToolCtrlr.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRQtView/ZRCoreView.h>
#include <ZRWidgets/MavrelPreviewWidget.h>
#include <ZRQtView/ZRCoreViewController.h>

#include <ZRCore/ZRLog.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>

namespace {

bool isTool(HBXPreviewerToolName id, std::initializer_list<HBXPreviewerToolName> ids) {
  for (HBXPreviewerToolName candidate : ids)
    if (candidate == id) return true;
  return false;
}

}  // namespace

// The filter sits on the application object, so eventFilter sees events bound for other objects
// too; that is how a Space release is caught when the preview does not have the focus.
KLToolManager::KLToolManager(HBXPreviewer kind, const KLToolServices& services)
    : mCurrentTool(kHBXPreviewerToolUnknown), mSavedTool(kHBXPreviewerToolUnknown), mKind(kind), mServices(services) {
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

KLToolManager::~KLToolManager() {
  // The filter goes first, so that no event reaches the manager while Dispose takes it apart.
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  Dispose();
}

// May be called again with another widget: the cursor changer is reused, and the old widget's
// connections are dropped before the new ones are made. Tools already in the list are not
// initialised again here.
int32_t KLToolManager::Init(MavrelPreviewWidget* widget, HBXHost* host, HBXDoc* doc) {
  mHost = host;
  mDoc = doc;
  if (mCursorChanger == nullptr) mCursorChanger = new KLCursorChanger();
  disconnectWidget();
  mWidget = widget;
  if (widget != nullptr) {
    mCursorChanger->init(widget);
    connectWidget(widget);
  } else {
    // Without a preview widget the cursor follows the document's core view.
    mCursorChanger->init(doc != nullptr ? static_cast<QWidget*>(doc->previewWidget2()) : nullptr);
  }
  return 0;
}

void KLToolManager::connectWidget(MavrelPreviewWidget* widget) {
  // By signature, as modules connect to the widget; the signals carry the events to the
  // slots of the same names.
  static const struct {
    const char* signal;
    const char* slot;
  } kConnections[] = {
      {SIGNAL(previewWidgetChanged(QEvent*, bool)), SLOT(OnPreviewWidgetChanged(QEvent*, bool))},
      {SIGNAL(mousePressEventSignal(QMouseEvent*)), SLOT(OnPreviewWidgetMousePressEvent(QMouseEvent*))},
      {SIGNAL(mouseDoubleClickEventSignal(QMouseEvent*)), SLOT(OnPreviewWidgetMouseDoubleClickEvent(QMouseEvent*))},
      {SIGNAL(mouseReleaseEventSignal(QMouseEvent*)), SLOT(OnPreviewWidgetMouseReleaseEvent(QMouseEvent*))},
      {SIGNAL(mouseMoveEventSignal(QMouseEvent*)), SLOT(OnPreviewWidgetMouseMoveEvent(QMouseEvent*))},
      {SIGNAL(enterEventSignal(QEvent*)), SLOT(OnPreviewWidgetEnterEvent(QEvent*))},
      {SIGNAL(leaveEventSignal(QEvent*)), SLOT(OnPreviewWidgetLeaveEvent(QEvent*))},
      {SIGNAL(keyPressEventSignal(QKeyEvent*)), SLOT(OnPreviewWidgetKeyPressEvent(QKeyEvent*))},
      {SIGNAL(keyReleaseEventSignal(QKeyEvent*)), SLOT(OnPreviewWidgetKeyReleaseEvent(QKeyEvent*))},
      {SIGNAL(wheelEventSignal(QWheelEvent*)), SLOT(OnPreviewWidgetWheelEvent(QWheelEvent*))},
      {SIGNAL(tabletEventSignal(QTabletEvent*)), SLOT(OnPreviewWidgetTabletEvent(QTabletEvent*))},
      {SIGNAL(tabletMoveEventSignal(QTabletEvent*)), SLOT(OnPreviewWidgetTabletMoveEvent(QTabletEvent*))},
  };
  // The connections are kept so that disconnectWidget can cut just these and leave those made
  // through ConnectSlot alone.
  for (const auto& connection : kConnections)
    mWidgetConnections << connect(widget, connection.signal, this, connection.slot);
}

void KLToolManager::disconnectWidget() {
  for (const QMetaObject::Connection& connection : mWidgetConnections) disconnect(connection);
  mWidgetConnections.clear();
}

// Only points the cursor changer at the other view; the tools and the signal connections stay as
// they are. Before Init there is no cursor changer, and just the flag is kept.
void KLToolManager::setUseNewPreview(bool on) {
  mUseNewPreview = on;
  if (mCursorChanger == nullptr) return;
  if (on) mCursorChanger->init(mDoc != nullptr ? static_cast<QWidget*>(mDoc->previewWidget2()) : nullptr);
  else mCursorChanger->init(mWidget.data());
}

HBXCursorChanger* KLToolManager::CursorChanger() { return mCursorChanger; }

// The widget that SetCurrentTool gives the focus to and whose loss of focus ends the Space pan.
// Null when the kind has no view set, so callers check it.
QWidget* KLToolManager::previewTarget() const {
  if (mKind == kHBXPreviewerOld) return mWidget.data();
  if (mKind == kHBXPreviewerCoreView && mViewController != nullptr)
    return static_cast<QWidget*>(mViewController->view());
  return nullptr;
}

// ---- The tool list ---------------------------------------------------------------------------

int32_t KLToolManager::AddTool(HBXToolCtrlrBase* tool, HBXPreviewerToolName id) {
  if (tool == nullptr) return -1;
  // An id is listed once. A duplicate is refused before Init, so the tool handed in is left
  // untouched and the caller still owns its reference.
  for (const Entry& entry : mTools)
    if (entry.id == id && entry.tool != nullptr) return -1;
  tool->Init(mWidget.data(), mCursorChanger, mHost, mDoc);
  // This reference belongs to the list and is let go by RemoveTool, RemoveAllTools or Dispose. The
  // caller's own reference is not taken over.
  tool->AddRef();
  tool->SetName(id);
  mTools.append(Entry{id, tool});
  // The parts of a composite tool are listed beside it under their own ids, each with a reference
  // for the list, so that GetTool finds the composite's part instead of making a second
  // controller.
  if (tool->IsCompositeTool() && tool->NumCompositeTools() > 0) {
    for (int32_t i = 0; i < tool->NumCompositeTools(); ++i) {
      HBXToolCtrlrBase* part = tool->GetCompositeToolController(i);
      if (part == nullptr) continue;
      bool listed = false;
      for (const Entry& entry : mTools)
        if (entry.id == part->Name() && entry.tool != nullptr) listed = true;
      if (listed) continue;
      part->AddRef();
      part->SetName(tool->GetCompositeToolName(i));
      mTools.append(Entry{part->Name(), part});
    }
  }
  return 0;
}

// Drops the list's reference, which destroys the tool if nobody else holds one. Returns -1 for an
// id that is not listed. The tool is not ordered out first.
int32_t KLToolManager::RemoveTool(HBXPreviewerToolName id) {
  if (id == mCurrentTool) mCurrentTool = kHBXPreviewerToolUnknown;
  for (int i = 0; i < mTools.size(); ++i) {
    if (mTools.at(i).id != id) continue;
    HBXToolCtrlrBase* tool = mTools.at(i).tool;
    // The entry leaves the list before the release, so nothing that runs while the tool is
    // destroyed can find it there.
    mTools.removeAt(i);
    if (tool != nullptr) tool->Release();
    return 0;
  }
  return -1;
}

HBXToolCtrlrBase* KLToolManager::CreateToolInstance(HBXPreviewerToolName id) {
  return KLToolFactory::create(id, mServices);
}

// Returns -1 both for a tool that is kept and for one that is not listed; otherwise the tool is
// removed as in RemoveTool.
int32_t KLToolManager::ReleaseToolInstance(HBXPreviewerToolName id) {
  // The tools every document keeps once made.
  static const std::initializer_list<HBXPreviewerToolName> kKept = {
      kHBXPreviewerToolCrop2,        kHBXPreviewerToolPan2,         kHBXPreviewerToolKestinEraser2,
      kHBXPreviewerToolBlurBrush,    kHBXPreviewerToolMaskBug,      kHBXPreviewerToolChiselBrush,
      kHBXPreviewerToolCrop,         kHBXPreviewerToolCloneStamp,   kHBXPreviewerToolMaskBrush,
      kHBXPreviewerToolPan,          kHBXPreviewerToolKestinEraser, kHBXPreviewerToolPolygonalMask,
      kHBXPreviewerToolPanZoom,      kHBXPreviewerToolQuickMask,    kHBXPreviewerToolRetouchBrush,
      kHBXPreviewerToolRedEye,       kHBXPreviewerToolTrim,         kHBXPreviewerToolCentering,
      kHBXPreviewerToolTransform,    kHBXPreviewerToolZoom};
  if (isTool(id, kKept)) return -1;
  return RemoveTool(id);
}

// Finds the tool or makes and lists it. The pointer returned is borrowed: a new tool starts with
// one reference, AddTool makes it two, and the release at the end leaves the list's. Null for the
// unknown id or an id the factory has no row for.
HBXToolCtrlrBase* KLToolManager::GetTool(HBXPreviewerToolName id) {
  if (id == kHBXPreviewerToolUnknown) return nullptr;
  for (const Entry& entry : mTools)
    if (entry.id == id && entry.tool != nullptr) return entry.tool;
  HBXToolCtrlrBase* tool = CreateToolInstance(id);
  if (tool == nullptr) return nullptr;
  if (AddTool(tool, id) != 0) {
    tool->Release();
    ReleaseToolInstance(id);
    return nullptr;
  }
  tool->Release();  // the list's reference is the only one
  return tool;
}

// Unlike GetTool this makes nothing, so it suits a caller that only wants to know what is there.
HBXToolCtrlrBase* KLToolManager::ExistingTool(HBXPreviewerToolName id) const {
  for (const Entry& entry : mTools)
    if (entry.id == id && entry.tool != nullptr) return entry.tool;
  return nullptr;
}

// Asks through GetTool, so a tool that is not listed yet is made by the question. The same goes
// for IsToolVisible.
bool KLToolManager::IsToolEnabled(HBXPreviewerToolName id) {
  HBXToolCtrlrBase* tool = GetTool(id);
  return tool != nullptr && tool->IsEnabled();
}

bool KLToolManager::IsToolVisible(HBXPreviewerToolName id) {
  HBXToolCtrlrBase* tool = GetTool(id);
  return tool != nullptr && tool->IsVisible();
}

// Exclusive: with true, the tool of this id is enabled and the others are disabled; with false,
// all of them are disabled. An id that is not listed therefore turns everything off even with
// true, which OnPreviewWidgetChanged relies on. SetToolVisible works the same way.
void KLToolManager::SetToolEnabled(HBXPreviewerToolName id, bool enabled) {
  for (const Entry& entry : mTools)
    if (entry.tool != nullptr) entry.tool->SetEnabled(enabled && entry.id == id);
}

void KLToolManager::SetToolVisible(HBXPreviewerToolName id, bool visible) {
  for (const Entry& entry : mTools)
    if (entry.tool != nullptr) entry.tool->SetVisible(visible && entry.id == id);
}

// Each tool gets the document before its reset, so that ResetState already works with the new one.
void KLToolManager::SetDoc(HBXDoc* doc) {
  mDoc = doc;
  for (const Entry& entry : mTools) {
    if (entry.tool == nullptr) continue;
    entry.tool->SetDoc(doc);
    entry.tool->ResetState();
  }
}

void KLToolManager::ResetAllTools() {
  for (const Entry& entry : mTools)
    if (entry.tool != nullptr) entry.tool->ResetState();
}

void KLToolManager::DisableAllTools() {
  for (const Entry& entry : mTools)
    if (entry.tool != nullptr) entry.tool->SetEnabled(false);
}

void KLToolManager::HideAllTools() {
  for (const Entry& entry : mTools)
    if (entry.tool != nullptr) entry.tool->SetVisible(false);
}

// The pan, pan-and-zoom and zoom tools stay and carry their reference over into the new list; the
// others are released. No tool is current afterwards.
void KLToolManager::RemoveAllTools() {
  mSpacePan = false;  // the tools it would return to go now
  QList<Entry> kept;
  for (const Entry& entry : mTools) {
    if (isTool(entry.id, {kHBXPreviewerToolPan, kHBXPreviewerToolPanZoom, kHBXPreviewerToolZoom})) kept.append(entry);
    else if (entry.tool != nullptr) entry.tool->Release();
  }
  mTools = kept;
  mCurrentTool = kHBXPreviewerToolUnknown;
  mSavedTool = kHBXPreviewerToolUnknown;
}

// Releases everything and returns to the state before Init. The destructor calls it too, so it has
// to bear a second run, in which the pointers are null and the list is empty.
void KLToolManager::Dispose() {
  // The sources of input are cut off first, so that no slot runs on a half-emptied tool list.
  setViewController(nullptr);
  disconnectWidget();
  disconnect(this, nullptr, nullptr, nullptr);
  for (const Entry& entry : mTools)
    if (entry.tool != nullptr) entry.tool->Release();
  mTools.clear();
  // Deleted after the tools are released, because AddTool gave each listed tool this pointer
  // through Init.
  delete mCursorChanger;
  mCursorChanger = nullptr;
  mWidget = nullptr;
  mHost = nullptr;
  mDoc = nullptr;
  mCurrentTool = kHBXPreviewerToolUnknown;
  mSavedTool = kHBXPreviewerToolUnknown;
  mSpacePan = false;
  mMouseDown = false;
  mPointerInside = false;
  mUseNewPreview = false;
  if (mBusy == kBusyShown) QGuiApplication::restoreOverrideCursor();
  mBusy = kBusyIdle;
  mSavedBusy = kBusyNone;
}

void KLToolManager::targetLayerSmartStateChanged(bool smart) {
  if (HBXToolCtrlrBase* tool = CurrentTool()) tool->targetLayerSmartStateChanged(smart);
}

// ---- Switching -------------------------------------------------------------------------------

void KLToolManager::SetCurrentTool(HBXPreviewerToolName id, HBXToolManagerFlags flags) {
  // The first choice of a tool makes it here. Both pointers can be null: the new one when the id
  // has no tool, the old one when none was current.
  HBXToolCtrlrBase* next = GetTool(id);
  HBXToolCtrlrBase* old = CurrentTool();
  // While Space is held the pan is the current tool, so choosing the pan itself must not stop
  // here: it still has to be stored as the tool to return to.
  if (next == old && !mSpacePan) return;
  // The Space pan switches with the temporary flag. That leaves out the order calls, so an options
  // bar that is up for the tool in use stays up during the pan.
  if ((flags & kHBXToolManagerFlagTemporary) == 0) {
    if (mSpacePan && mSavedTool != kHBXPreviewerToolUnknown) {
      // The pan stays while Space is held; the chosen tool comes in on the release.
      mSavedTool = id;
      return;
    }
    if (old != nullptr) old->OrderOut();
    if (next != nullptr) next->OrderIn();
  }
  // These tools get the keyboard focus as soon as they are chosen and, further down, are shown
  // even when the pointer is outside the view.
  const bool takesFocus = isTool(id, {kHBXPreviewerToolCrop2, kHBXPreviewerToolCrop, kHBXPreviewerToolPolygonalMask,
                                      kHBXPreviewerToolTransform});
  if (takesFocus) {
    if (QWidget* target = previewTarget()) target->setFocus(Qt::OtherFocusReason);
  }
  // The id becomes current even when no tool came of it. The next two calls then disable and hide
  // all listed tools, and the cursor falls back to the arrow.
  mCurrentTool = id;
  SetToolEnabled(id, true);
  // Hides every tool, the new one included; it is shown at the end of this method or when the
  // pointer comes in.
  SetToolVisible(id, false);
  if (mKind == kHBXPreviewerCoreView && mViewController != nullptr) {
    const bool tabletOff = isTool(id, {kHBXPreviewerToolCrop2, kHBXPreviewerToolEyeDropper2, kHBXPreviewerToolPan2,
                                       kHBXPreviewerToolCentering2, kHBXPreviewerToolMaskBug2,
                                       kHBXPreviewerToolPanZoom, kHBXPreviewerToolUnknown});
    // Tablet events stay on only for tools outside the list above; with no tool chosen they are
    // off as well.
    mViewController->setTabletEventsEnabled(!tabletOff);
  }
  if (mDoc != nullptr) mDoc->refresh(0x104);
  if (next != nullptr) next->UpdateCursor();
  else if (mCursorChanger != nullptr) mCursorChanger->setArrowCursor();
  // With the pointer already inside, no enter event will follow to show the new tool, so it is
  // shown here.
  if (mPointerInside || takesFocus) {
    simulateMouseMove();
    if (next != nullptr) next->SetVisible(true);
  }
}

void KLToolManager::simulateMouseMove() {
  if (mKind == kHBXPreviewerOld) {
    if (mWidget != nullptr) mWidget->simulateMouseMove();
  } else if (mKind == kHBXPreviewerCoreView && mViewController != nullptr) {
    if (ZRCoreView* view = mViewController->view()) {
      view->simulateMouseMove();
      view->setNeedsDisplay(true);
    }
  }
}

// ---- Input -------------------------------------------------------------------------------------

void KLToolManager::OnPreviewWidgetChanged(QEvent* event, bool widgetIsEnabled) {
  (void)event;
  // A disabled widget passes the unknown id on, which turns off and hides the listed tools. The
  // current tool's id is not changed, so enabling the widget again brings the same tool back.
  const HBXPreviewerToolName id = widgetIsEnabled ? mCurrentTool : kHBXPreviewerToolUnknown;
  SetToolEnabled(id, true);
  SetToolVisible(id, true);
}

void KLToolManager::OnPreviewWidgetMousePressEvent(QMouseEvent* event) {
  (void)event;
  // Remembered so that Space does not start a pan in the middle of a drag.
  mMouseDown = true;
}

void KLToolManager::OnPreviewWidgetMouseReleaseEvent(QMouseEvent* event) {
  (void)event;
  mMouseDown = false;
}

void KLToolManager::showOnEnter() {
  HBXToolCtrlrBase* tool = CurrentTool();
  if (tool != nullptr && tool->ShouldShowOnEnter() && !mSpacePan) tool->SetVisible(true);
}

void KLToolManager::OnPreviewWidgetMouseMoveEvent(QMouseEvent* event) {
  (void)event;
  // Stands in for an enter event that did not come, as when the pointer was already over the view.
  // Once the pointer counts as inside, moves have nothing to do here.
  if (mPointerInside) return;
  showOnEnter();
  mPointerInside = true;
}

void KLToolManager::OnPreviewWidgetEnterEvent(QEvent* event) {
  (void)event;
  mPointerInside = true;
  showOnEnter();
  HBXToolCtrlrBase* tool = CurrentTool();
  if (tool != nullptr && tool->ShouldShowOnEnter() && tool->IsBrushTool()) simulateMouseMove();
}

void KLToolManager::OnPreviewWidgetLeaveEvent(QEvent* event) {
  (void)event;
  // Cleared before the checks, so that even for a tool that stays visible on leaving,
  // SetCurrentTool knows the pointer is outside.
  mPointerInside = false;
  HBXToolCtrlrBase* tool = CurrentTool();
  if (tool == nullptr || !tool->ShouldHideOnLeave()) return;
  tool->SetVisible(false);
  if (tool->IsBrushTool()) refreshAfterLeave();
}

void KLToolManager::refreshAfterLeave() {
  // The brush outline that was drawn where the pointer left must go.
  simulateMouseMove();
  // The core view was already asked to redraw by simulateMouseMove; the old preview widget needs
  // its own refresh.
  if (mKind == kHBXPreviewerOld && mWidget != nullptr) mWidget->refresh();
}

void KLToolManager::OnPreviewWidgetKeyPressEvent(QKeyEvent* event) {
  // A held key sends repeated presses, which must not start the pan again: the saved tool would be
  // overwritten with the pan itself.
  if (event == nullptr || event->key() != Qt::Key_Space || event->isAutoRepeat() || mSpacePan || mMouseDown) return;
  HBXToolCtrlrBase* tool = CurrentTool();
  if (tool == nullptr || !tool->SupportsPan()) return;
  // The flag is set and the tool saved before the switch, because SetCurrentTool replaces the
  // current id and reads the flag. With the mask brush current in the core view, the saved tool
  // becomes the mask brush and the current one Pan2; the release swaps them back.
  mSpacePan = true;
  mSavedTool = CurrentToolName();
  SetCurrentTool(mKind == kHBXPreviewerCoreView ? kHBXPreviewerToolPan2 : kHBXPreviewerToolPan,
                 kHBXToolManagerFlagTemporary);
  simulateMouseMove();
}

void KLToolManager::OnPreviewWidgetKeyReleaseEvent(QKeyEvent* event) {
  // Some platforms also send releases for a repeating key; they are passed over, so the pan lasts
  // until the key is really let go.
  if (event == nullptr || event->key() != Qt::Key_Space || event->isAutoRepeat() || !mSpacePan) return;
  HBXToolCtrlrBase* tool = CurrentTool();
  if (tool == nullptr || !tool->SupportsPan()) return;
  endSpacePan(true);
}

// Ends the pan. Without restore the saved tool is simply forgotten and the current one stays.
void KLToolManager::endSpacePan(bool restore) {
  if (!mSpacePan) return;
  // Cleared before the switch back, so that focus, enter or move events set off by it find the pan
  // already over and do not come in here again.
  mSpacePan = false;
  const HBXPreviewerToolName saved = mSavedTool;
  mSavedTool = kHBXPreviewerToolUnknown;
  if (!restore) return;
  SetCurrentTool(saved, kHBXToolManagerFlagTemporary);
  simulateMouseMove();
}

void KLToolManager::OnPreviewWidgetWheelEvent(QWheelEvent* event) {
  if (event == nullptr) return;
  int option = mServices.settings().scrollingControlsOption();
  if (mKind == kHBXPreviewerOld) {
    // Only a wheel over the preview itself steers it.
    if (mWidget == nullptr || !mWidget->rect().contains(event->position().toPoint())) option = 0;
  } else if (mKind != kHBXPreviewerCoreView) {
    return;
  }
  // The dominant direction and its amount (a wheel notch is 120).
  const QPoint angle = event->angleDelta();
  // Equal amounts count as vertical. An angle of (30, -120) gives a vertical delta of -120; (120,
  // 30) gives a horizontal one of 120.
  const bool vertical = std::abs(angle.x()) <= std::abs(angle.y());
  const int delta = vertical ? angle.y() : angle.x();
  // The setting chooses what the wheel does: 1 zooms, 2 pans, 3 changes the brush size. Any other
  // value, such as the 0 set above for a wheel outside the old preview, does nothing.
  switch (option) {
    case 1:
      wheelZoom(event, delta, vertical);
      break;
    case 2:
      wheelPan(delta, vertical);
      break;
    case 3: {
      HBXToolCtrlrBase* tool = CurrentTool();
      if (tool == nullptr || !tool->IsBrushTool()) break;  // anything else has no use for it
      if (delta > 0) emit incrementBrushSizeSignal();
      else emit decrementBrushSizeSignal();
      break;
    }
    default:
      break;
  }
}

void KLToolManager::wheelZoom(QWheelEvent* event, int delta, bool vertical) {
  // A mouse wheel on this platform reports no scroll phase; a touchpad's gesture steps
  // while it is updating, not when it begins or ends.
  const Qt::ScrollPhase phase = event->phase();
  if (!vertical || (phase != Qt::ScrollUpdate && phase != Qt::NoScrollPhase) || mDoc == nullptr) return;
  // A touchpad gives pixel-sized deltas already; a wheel notch of 120 is a step of 7.5 %.
  const float step = event->source() == Qt::MouseEventSynthesizedBySystem ? static_cast<float>(delta)
                                                                           : static_cast<float>(delta / 8) * 0.5f;
  const float current = mDoc->currentZoom();
  // The step is added to the zoom, not multiplied with it. From 1.0, a wheel notch of 120 gives
  // 120 / 8 = 15, times 0.5 = 7.5, so 1.075. A wheel delta smaller than 8 divides to 0, and the
  // next line returns.
  const float wanted = current + step / 100.0f;
  if (wanted == current) return;
  HBXToolCtrlrBase* tool = nullptr;
  if (mKind == kHBXPreviewerOld) {
    tool = GetTool(kHBXPreviewerToolZoom);
    if (tool == nullptr) return;
    // KLToolFactory::add can replace the class behind an id, so the type is checked; with another
    // class the wheel does not zoom.
    auto* zoom = qobject_cast<KLZoomToolCtrlr*>(tool);
    if (zoom == nullptr) return;
    // The zoom is kept between 2 % and 400 %: from 3.95 a notch up asks for 4.025 and gets 4.0.
    zoom->ZoomToMagCurrentCenter(std::clamp(wanted, 0.02f, 4.0f));
  } else {
    if (mCurrentTool == kHBXPreviewerToolCrop2) return;  // the crop keeps its framing
    tool = GetTool(kHBXPreviewerToolPanZoom);
    if (tool == nullptr) return;
    // The limit is divided by 100 to get a factor like the zoom itself; without that video mode
    // the old preview's 4.0 applies.
    const float upper = ZRPreviewIsIntelVideo() ? kZRPreviewIntelVideoZoomSizeMax / 100.0f : 4.0f;
    auto* panZoom = qobject_cast<KLPanZoomToolCtrlr*>(tool);
    if (panZoom == nullptr) return;
    panZoom->ZoomToMag(std::clamp(wanted, 0.02f, upper));
  }
  tool->UpdateCursor();
}

// Moves along one axis by the raw delta, so a notch up gives {0, 120}. The slot is called by name,
// so the tool's class need not be known here, and directly, so the pan is done on return.
void KLToolManager::wheelPan(int delta, bool vertical) {
  const ZRPoint amount = vertical ? ZRPoint{0, delta} : ZRPoint{delta, 0};
  HBXToolCtrlrBase* tool = GetTool(mKind == kHBXPreviewerOld ? kHBXPreviewerToolPan : kHBXPreviewerToolPanZoom);
  if (tool != nullptr)
    QMetaObject::invokeMethod(tool, "PanAmountChangedSlot", Qt::DirectConnection, Q_ARG(ZRPoint, amount));
}

bool KLToolManager::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      // During the pan each key release stops here and does not reach its receiver; only that of
      // Space ends the pan.
      if (mSpacePan) {
        OnPreviewWidgetKeyReleaseEvent(key);
        return true;
      }
      // Letting go of a plain J turns the clipping display off again, wherever the focus is.
      // Without that display the key goes on to its receiver.
      if (mHost != nullptr && mHost->isShowClippingEnabled() && key->key() == Qt::Key_J && !key->isAutoRepeat() &&
          key->modifiers() == Qt::NoModifier) {
        mHost->enableClippingMask(false);
        return true;
      }
      break;
    }
    case QEvent::FocusOut:
      // The Space release goes to whatever has the focus now: the pan ends here.
      if (mSpacePan && watched != nullptr && watched == previewTarget()) endSpacePan(true);
      break;
    case QEvent::ApplicationDeactivate:
      // Once another application is in front, the Space release is no longer delivered here, and
      // the pan would stay on.
      if (mSpacePan) endSpacePan(true);
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// ---- Core view -------------------------------------------------------------------------------

void KLToolManager::setViewController(ZRCoreViewController* controller) {
  // Taken before the old one is released, so that setting the same controller again cannot destroy
  // it in between.
  if (controller != nullptr) controller->AddRef();
  // Cut before the release: others may keep the old controller alive, and its signals must no
  // longer arrive here.
  for (const QMetaObject::Connection& connection : mControllerConnections) disconnect(connection);
  mControllerConnections.clear();
  if (mViewController != nullptr) mViewController->Release();
  mViewController = controller;
  if (controller == nullptr) return;
  // The pointer coming into the view shows the current tool's layer, which only then takes
  // the view's input, and leaving hides it again.
  mControllerConnections << connect(controller, &ZRCoreViewController::enterEventSignal, this,
                                    &KLToolManager::OnPreviewWidgetEnterEvent)
                         << connect(controller, &ZRCoreViewController::leaveEventSignal, this,
                                    &KLToolManager::OnPreviewWidgetLeaveEvent)
                         << connect(controller, &ZRCoreViewController::mouseMoveEventSignal, this,
                                    &KLToolManager::OnPreviewWidgetMouseMoveEvent)
                         << connect(controller, &ZRCoreViewController::mousePressEventSignal, this,
                                    &KLToolManager::OnPreviewWidgetMousePressEvent)
                         << connect(controller, &ZRCoreViewController::mouseReleaseEventSignal, this,
                                    &KLToolManager::OnPreviewWidgetMouseReleaseEvent)
                         << connect(controller, &ZRCoreViewController::keyPressEventSignal, this,
                                    &KLToolManager::OnPreviewWidgetKeyPressEvent)
                         << connect(controller, &ZRCoreViewController::keyReleaseEventSignal, this,
                                    &KLToolManager::OnPreviewWidgetKeyReleaseEvent)
                         << connect(controller, &ZRCoreViewController::wheelEventSignal, this,
                                    &KLToolManager::OnPreviewWidgetWheelEvent);
}

// ---- Signals by name ------------------------------------------------------------------------

bool KLToolManager::ConnectSignal(const char* signal, const QObject* receiver, const char* method) {
  // Both names are in the form that SIGNAL and SLOT make. The result is false when the signal or
  // method does not exist or their arguments do not match.
  return static_cast<bool>(connect(this, signal, receiver, method));
}

bool KLToolManager::DisconnectSignal(const char* signal, const QObject* receiver, const char* method) {
  return disconnect(this, signal, receiver, method);
}

bool KLToolManager::ConnectSlot(const QObject* sender, const char* signal, const char* slot) {
  // The manager is the receiver here, so the slot has to be one of its own.
  return static_cast<bool>(connect(sender, signal, this, slot));
}

bool KLToolManager::DisconnectSlot(const QObject* sender, const char* signal, const char* slot) {
  return disconnect(sender, signal, this, slot);
}

// ---- Busy cursor -------------------------------------------------------------------------------

void KLToolManager::StartBusyWaitCursor(int32_t milliseconds) {
  // Only an idle cursor starts. A second start while one is pending or shown is ignored, so starts
  // are not counted and a single stop ends them.
  if (mBusy != kBusyIdle) return;
  if (milliseconds <= 0) {
    mBusy = kBusyShown;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    return;
  }
  // Set before the timer exists: a stop that comes earlier than the timeout puts the state back to
  // idle, and the timeout then finds nothing to show.
  mBusy = kBusyPending;
  // The timer is made on the manager's thread whichever thread asks.
  QMetaObject::invokeMethod(this, "OnBusyWaitStart", Qt::AutoConnection, Q_ARG(int, milliseconds));
}

// With the manager as its context, the timer does not fire into a manager that has been destroyed.
void KLToolManager::OnBusyWaitStart(int msec) { QTimer::singleShot(msec, this, &KLToolManager::OnBusyWaitTimeout); }

void KLToolManager::OnBusyWaitTimeout() {
  if (mBusy == kBusyPending) {
    mBusy = kBusyShown;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  } else if (mBusy == kBusyLocked) {
    // Under the lock the state itself must stay locked, so that the cursor is shown is noted in
    // the saved state, which unlocking brings back.
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    mSavedBusy = kBusyShown;
  }
}

void KLToolManager::StopBusyWaitCursor() {
  // Does nothing while idle or locked; a locked cursor stays until it is unlocked and stopped.
  if (mBusy != kBusyPending && mBusy != kBusyShown) return;
  const bool shown = mBusy == kBusyShown;
  mBusy = kBusyIdle;
  // Override cursors are stacked, so one is taken off only if one was put on; a pending start has
  // not done so yet.
  if (shown) QGuiApplication::restoreOverrideCursor();
}

// Freezes the state: while locked, neither start nor stop has an effect. Shown, then locked, saves
// shown; a stop is ignored; unlocking returns to shown, and the next stop removes the cursor.
// Locking twice changes nothing, so the saved state is not overwritten with the lock itself.
void KLToolManager::SetBusyWaitCursorLocked(bool locked) {
  if (locked && mBusy != kBusyLocked) {
    mSavedBusy = mBusy;
    mBusy = kBusyLocked;
  } else if (!locked && mBusy == kBusyLocked) {
    mBusy = mSavedBusy;
    mSavedBusy = kBusyNone;
  }
}

void KLToolManager::DumpTools() {
  ZRLogUTF8("KLToolManager::DumpTools> ----------------------------->\n");
  // Walks the list as it is, so dumping makes no tool; an entry without a tool is logged as
  // neither visible nor enabled.
  for (const Entry& entry : mTools)
    ZRLogUTF8("KLToolManager::DumpTools> visible:%s enabled:%s name:%s ctrlr:%p\n",
              entry.tool != nullptr && entry.tool->IsVisible() ? "YES" : "NO",
              entry.tool != nullptr && entry.tool->IsEnabled() ? "YES" : "NO",
              toolNameToString(entry.id).toUtf8().constData(), static_cast<void*>(entry.tool));
  ZRLogUTF8("KLToolManager::DumpTools> <-----------------------------\n");
}
