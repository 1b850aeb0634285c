/*
 * Drives the preview's transform overlay by four-character messages and turns the overlay's own
 * messages into Qt signals. The box itself is not stored here: each reader goes through
 * GetTrimScene and each change through SetTrimScene, so the overlay stays the one source of truth.
 * Pointer and key messages arrive in OverlayMessage, which emits the scene or hands keys to
 * HandleTrimOverlayMessageKeyDown. The only state kept between messages is the current gripper and
 * the choice of cursor.
 */
#include "KLTrimToolCtrlr.h"

#include "KLDoc.h"
#include "KLUtils.h"

#include <HBX/HBXCursorChanger.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRImaging/ZRPreviewView.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

// The array reference of size 5 accepts just four characters and the terminator, so a code of
// another length fails to compile.
constexpr uint32_t code(const char (&text)[5]) { return ZRFourCharCode(text); }

ZRPreviewScene emptyScene() { return ZRPreviewScene{ZRRectF{0, 0, 0, 0}, 1, 1}; }

// Finds the cursor's resource path by a linear search. A gripper that isn't in the table, such as
// 'grBO', gives a null string.
QString cursorImage(ZRCropOverlayGripper gripper) {
  struct Entry {
    ZRCropOverlayGripper gripper;
    const char* file;
  };
  static const Entry kEntries[] = {
      {0, "TransformRotate.png"},           {code("grRO"), "TransformRotate.png"},
      {code("grTL"), "TransformTopLeft.png"}, {code("grTR"), "TransformTopRight.png"},
      {code("grBL"), "TransformBottomLeft.png"}, {code("grBR"), "TransformBottomRight.png"},
      {code("grTC"), "TransformTop.png"},   {code("grBC"), "TransformBottom.png"},
      {code("grCL"), "TransformLeft.png"},  {code("grCR"), "TransformRight.png"},
      {code("grDB"), "Pan_Cursor.png"},
  };
  for (const Entry& entry : kEntries)
    if (entry.gripper == gripper) return QStringLiteral(":/ZRWidgets/Cursors/") + QLatin1String(entry.file);
  return QString();
}

}  // namespace

KLTrimToolCtrlr::KLTrimToolCtrlr(bool useTrimCursor, QObject* parent)
    : HBXTrimToolCtrlr(parent), mUseTrimCursor(useTrimCursor) {}

KLTrimToolCtrlr::~KLTrimToolCtrlr() = default;

// Forgets the gripper only; the overlay isn't told. ResetState does both.
void KLTrimToolCtrlr::Clear() { mGripper = 0; }

// A failing base Init is returned at once, before any message goes to the overlay.
int32_t KLTrimToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                              HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != 0) return result;
  sendBool(code("EGCh"), true);
  return 0;
}

__ZRPreviewOverlay* KLTrimToolCtrlr::CreateOverlay() { return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayTransform); }
QString KLTrimToolCtrlr::OverlayID() const { return QStringLiteral("KLTrimToolCtrlr::TrimOverlay"); }
bool KLTrimToolCtrlr::IsEnabled() const { return ZRPreviewOverlayIsEnabled(OverlayRef()); }
bool KLTrimToolCtrlr::IsVisible() const { return ZRPreviewOverlayIsVisible(OverlayRef()); }
void KLTrimToolCtrlr::SetEnabled(bool enabled) { ZRPreviewOverlaySetEnabled(OverlayRef(), enabled); }
void KLTrimToolCtrlr::SetVisible(bool visible) { ZRPreviewOverlaySetVisible(OverlayRef(), visible); }

void KLTrimToolCtrlr::sendBool(uint32_t messageCode, bool value) {
  ZRMessageParams params(messageCode);
  params.AddParam(ZRVariant(value));
  SendOverlayMessage(&params);
}

// The cast also covers a null document: if the tool's document isn't a KLDoc, nothing is
// refreshed.
void KLTrimToolCtrlr::refreshDocument() {
  if (auto* doc = dynamic_cast<KLDoc*>(GetDoc())) doc->refresh(4);
}

void KLTrimToolCtrlr::ResetState() {
  mGripper = 0;
  ZRMessageParams params(code("rset"));
  SendOverlayMessage(&params);
}

void KLTrimToolCtrlr::UpdateCursor() {
  HBXCursorChanger* changer = cursorChanger();
  if (changer == nullptr) return;
  if (mUseTrimCursor) changer->setTrimCursor();
  else changer->setCropCursor();
}

// The result is preloaded with the identity scene, so an overlay that leaves the message
// unanswered yields identity. A result of another type is replaced by identity too, and callers
// always get a usable scene.
ZRPreviewScene KLTrimToolCtrlr::GetTrimScene() {
  ZRPreviewScene identity{};
  ZRPreviewSceneIdentity(&identity);
  ZRMessageParams params(code("gtrp"));
  params.SetFlag(true);
  params.SetResult(ZRVariant(identity));
  SendOverlayMessage(&params);
  return params.Result().isZRPreviewScene() ? params.Result().zrPreviewSceneValue() : identity;
}

void KLTrimToolCtrlr::SetTrimScene(ZRPreviewScene scene) {
  ZRMessageParams params(code("strp"));
  params.AddParam(ZRVariant(scene));
  SendOverlayMessage(&params);
}

void KLTrimToolCtrlr::SetTrimLock(bool locked) { sendBool(code("Ctrp"), locked); }

// A null point is sent as (0, 0), so the message carries two parameters in either case. The
// integer point goes out as floats.
void KLTrimToolCtrlr::SetTrimLockFirstDrag(bool locked, ZRPoint* point) {
  ZRMessageParams params(code("CFst"));
  params.AddParam(ZRVariant(locked));
  const ZRPoint at = point != nullptr ? *point : ZRPoint{0, 0};
  params.AddParam(ZRVariant(ZRPointF{static_cast<float>(at.x), static_cast<float>(at.y)}));
  SendOverlayMessage(&params);
}

// Empties the overlay's box first and then announces the empty scene, so a receiver that calls
// GetTrimScene from its slot doesn't find the old box. finalTrimSceneSignal and
// trimSceneChangedSignal are not emitted.
void KLTrimToolCtrlr::ClearTrimScene() {
  SetTrimScene(emptyScene());
  emit updateTrimSceneSignal(emptyScene());
}

void KLTrimToolCtrlr::AllowRotatedTrim(bool allow) { sendBool(code("ERot"), allow); }

// The stored gripper and the cursor can differ: 'grDB' is remembered as 'grBO', yet the image is
// looked up with the gripper as given, so the pan cursor still shows. The gripper is stored even
// when there is no cursor changer.
void KLTrimToolCtrlr::SetGripperCursor(ZRCropOverlayGripper gripper) {
  mGripper = gripper == code("grDB") ? code("grBO") : gripper;
  if (HBXCursorChanger* changer = cursorChanger()) {
    const int hot = gripper == 0 ? -1 : 0;
    changer->setCursorImage(cursorImage(gripper), hot, hot);
  }
}

// Works like GetTrimScene: the identity orientation is preloaded and comes back when the overlay
// gives no answer or one of another type.
ZROrientation KLTrimToolCtrlr::GetTrimOrientation() {
  ZROrientation identity{};
  ZRPreviewIdentityOrientation(&identity);
  ZRMessageParams params(code("Gori"));
  params.SetFlag(true);
  params.SetResult(ZRVariant(identity));
  SendOverlayMessage(&params);
  return params.Result().isZROrientation() ? params.Result().zrOrientationValue() : identity;
}

void KLTrimToolCtrlr::SetTrimOrientation(ZROrientation orientation) {
  ZRMessageParams params(code("Sori"));
  params.AddParam(ZRVariant(orientation));
  SendOverlayMessage(&params);
}

// Emits the same signal as Return does, but leaves the box in place.
void KLTrimToolCtrlr::NotifyTrimSceneChanged() { emit trimSceneChangedSignal(GetTrimScene()); }

// Moves the box by one unit and keeps its size; y grows downwards, so kNudgeUp takes a box at (10,
// 20) to (10, 19). No signal is emitted, so listeners aren't told of the move.
void KLTrimToolCtrlr::NudgeOverlay(NudgeType type) {
  ZRPreviewScene scene = GetTrimScene();
  switch (type) {
    case kNudgeUp: scene.rect.y -= 1; break;
    case kNudgeDown: scene.rect.y += 1; break;
    case kNudgeLeft: scene.rect.x -= 1; break;
    case kNudgeRight: scene.rect.x += 1; break;
  }
  SetTrimScene(scene);
}

// Sorts the overlay's messages by code; codes not listed here are ignored. The document is
// refreshed on press and release but not on each drag step, which only emits the scene.
void KLTrimToolCtrlr::OverlayMessage(ZRMessageParams* params) {
  if (params == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  const uint32_t messageCode = params->GetCode();
  if (messageCode == kZRMessageKeyDown) {
    // Shift is read from the keyboard's state, not from the event, so any key pressed while Shift
    // is down sets the lock. It is set before the key itself is handled.
    if (KLUtils::isShiftKeyPressed()) SetTrimLock(true);
    ZRPreviewKeyEvent* key = nullptr;
    if (params->ParamObject(0, &key) == 0) HandleTrimOverlayMessageKeyDown(key->key);
  } else if (messageCode == kZRMessageKeyUp) {
    // Letting go of another key while Shift is still held keeps the lock.
    if (!KLUtils::isShiftKeyPressed()) SetTrimLock(false);
  } else if (messageCode == kZRMessageMouseDown) {
    const ZRPreviewScene scene = GetTrimScene();
    // A press that starts a new box shows the box cursor before the box grows.
    if (scene.rect.width == 0 && scene.rect.height == 0) UpdateCursor();
    emit updateTrimSceneSignal(scene);
    refreshDocument();
  } else if (messageCode == kZRMessageMouseDrag) {
    emit updateTrimSceneSignal(GetTrimScene());
  } else if (messageCode == kZRMessageMouseUp) {
    emit finalTrimSceneSignal(GetTrimScene());
    refreshDocument();
  } else if (messageCode == kZRMessageGripperChanged) {
    ZRVariant* value = nullptr;
    // The new gripper is the second parameter and must be an int32; otherwise the cursor and the
    // stored gripper stay as they are.
    if (params->ParamAs(1, ZRMessageParams::kInt32, &value) == 0) {
      const auto gripper = static_cast<ZRCropOverlayGripper>(value->int32Value());
      // Gripper 0 is passed on as 'grBO', so the table's entry for 0 is reached only by direct
      // calls of SetGripperCursor.
      SetGripperCursor(gripper == 0 ? code("grBO") : gripper);
    }
  }
}

// The arrow keys move the box by one unit without emitting a signal. The scene is read once at the
// top, so Return hands out the box as it was when the key arrived.
void KLTrimToolCtrlr::HandleTrimOverlayMessageKeyDown(int key) {
  ZRPreviewScene scene = GetTrimScene();
  switch (key) {
    case Qt::Key_Left: scene.rect.x -= 1; SetTrimScene(scene); break;
    case Qt::Key_Right: scene.rect.x += 1; SetTrimScene(scene); break;
    case Qt::Key_Up: scene.rect.y -= 1; SetTrimScene(scene); break;
    case Qt::Key_Down: scene.rect.y += 1; SetTrimScene(scene); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The Layers module commits (and trims) inside the signal, before the box goes.
      emit trimSceneChangedSignal(scene);
      ClearTrimScene();
      break;
    // Drops the box without a commit: listeners get only the empty scene through
    // updateTrimSceneSignal.
    case Qt::Key_Escape: ClearTrimScene(); break;
    default: break;
  }
  // Runs after every key, handled or not, as long as there is a preview view.
  if (previewViewRef() != nullptr) ZRPreviewViewRefresh(previewViewRef());
}

// The member must be text made by Qt's SLOT or SIGNAL macro. A signature that doesn't match is
// found only at run time, and then the result is false.
bool KLTrimToolCtrlr::ConnectTrimSceneChangedSignalToReceiver(QObject* receiver, const char* member) {
  return static_cast<bool>(connect(this, SIGNAL(trimSceneChangedSignal(ZRPreviewScene)), receiver, member));
}

// The framework's interface names receivers by signature text, so these connections are
// made by name.
bool KLTrimToolCtrlr::ConnectUpdateTrimSceneSignalToReceiver(QObject* receiver, const char* member) {
  return static_cast<bool>(connect(this, SIGNAL(updateTrimSceneSignal(ZRPreviewScene)), receiver, member));
}

bool KLTrimToolCtrlr::ConnectFinalTrimSceneSignalToReceiver(QObject* receiver, const char* member) {
  return static_cast<bool>(connect(this, SIGNAL(finalTrimSceneSignal(ZRPreviewScene)), receiver, member));
}

// Receiver and member must be the ones used to connect. With a null member, Qt disconnects this
// signal from every slot of the receiver.
bool KLTrimToolCtrlr::DisconnectTrimSceneChangedSignalFromReceiver(QObject* receiver, const char* member) {
  return disconnect(this, SIGNAL(trimSceneChangedSignal(ZRPreviewScene)), receiver, member);
}

bool KLTrimToolCtrlr::DisconnectUpdateTrimSceneSignalFromReceiver(QObject* receiver, const char* member) {
  return disconnect(this, SIGNAL(updateTrimSceneSignal(ZRPreviewScene)), receiver, member);
}

bool KLTrimToolCtrlr::DisconnectFinalTrimSceneSignalFromReceiver(QObject* receiver, const char* member) {
  return disconnect(this, SIGNAL(finalTrimSceneSignal(ZRPreviewScene)), receiver, member);
}
