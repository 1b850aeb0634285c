// The signals both mask-bug tools offer the host, each with the signature the plug-in
// interface names it by, and the connect and disconnect of one of them. A tool file lists
// them with KL_MASK_BUG_SIGNALS(its own macro) to make its ConnectTo... and
// DisconnectFrom... members.
#pragma once

#include <QObject>

#define KL_MASK_BUG_SIGNALS(X)                                                   \
  X(PresetChangedSignal, "2bugCtrlrPresetChangedSignal(int)")                    \
  X(OpacityChangingSignal, "2bugCtrlrOpacityChangingSignal(int)")                \
  X(OpacityChangedSignal, "2bugCtrlrOpacityChangedSignal(int)")                  \
  X(OpacitySliderReleasedSignal, "2bugCtrlrOpacitySliderReleasedSignal()")       \
  X(FeatherChangingSignal, "2bugCtrlrFeatherChangingSignal(int)")                \
  X(FeatherChangedSignal, "2bugCtrlrFeatherChangedSignal(int)")                  \
  X(FeatherSliderReleasedSignal, "2bugCtrlrFeatherSliderReleasedSignal()")       \
  X(ShapeChangingSignal, "2bugCtrlrShapeChangingSignal(ZRPreviewBugShape)")      \
  X(ShapeChangedSignal, "2bugCtrlrShapeChangedSignal(ZRPreviewBugShape)")        \
  X(InvertMaskSignal, "2bugCtrlrInvertMaskSignal()")                             \
  X(ResetMaskSignal, "2bugCtrlrResetMaskSignal()")                               \
  X(AddBugSignal, "2bugCtrlrAddBugSignal()")                                     \
  X(DeleteBugSignal, "2bugCtrlrDeleteBugSignal()")                               \
  X(MaskBugMessageSignal, "2bugCtrlrMaskBugMsgSignal(HBXMaskBugMsg)")

namespace klmaskbug {

// The callers name their slots by signature, as the plug-in interface hands them.
inline bool connectSignal(QObject* tool, const char* signal, QObject* receiver, const char* member) {
  if (receiver == nullptr || member == nullptr) return false;
  return bool(QObject::connect(tool, signal, receiver, member, Qt::AutoConnection));
}

inline bool disconnectSignal(QObject* tool, const char* signal, QObject* receiver, const char* member) {
  if (receiver == nullptr) return false;
  return QObject::disconnect(tool, signal, receiver, member);
}

}  // namespace klmaskbug
