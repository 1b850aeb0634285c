#include <HBX/HBXToolCtrlrBase.h>

HBXToolCtrlrBase::HBXToolCtrlrBase(QObject* parent) : QObject(parent) {}

HBXToolCtrlrBase::~HBXToolCtrlrBase() = default;

int32_t HBXToolCtrlrBase::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                               HBXDoc* doc) {
  mWidget = widget;
  mCursorChanger = cursorChanger;
  mHost = host;
  mDoc = doc;
  return 0;
}

HBXToolCtrlrBase* HBXToolCtrlrBase::GetCompositeToolController(int32_t index) const {
  (void)index;
  return nullptr;
}

HBXPreviewerToolName HBXToolCtrlrBase::GetCompositeToolName(int32_t index) const {
  (void)index;
  return kHBXPreviewerToolUnknown;
}
