// The cursor both mask-bug tools show over a part of a bug: a hand over what moves or turns
// the bug,
// an arrow over the feather handle, the add-bug cursor off every bug. Over a size or feather
// bar the cursor depends on the bar's direction, which each tool works out in its own space.
#pragma once

#include <HBX/HBXCursorChanger.h>

#include <ZRImaging/ZRPreviewBugModel.h>

namespace klmaskbug {

// Sets the cursor for the part and gives true, or gives false for a bar, whose arrows the
// tool chooses.
inline bool setCursorForPart(HBXCursorChanger& changer, ZRPreviewBugPart part) {
  switch (part) {
    case kZRPreviewBugPartBody:
    case kZRPreviewBugPartCenterMark:
    case kZRPreviewBugPartRing:
    case kZRPreviewBugPartGripBottom:
    case kZRPreviewBugPartGripLeft:
    case kZRPreviewBugPartGripRight:
    case kZRPreviewBugPartGripTop:
    case kZRPreviewBugPartRotationHandle: changer.setHandPointingCursor(); return true;
    case kZRPreviewBugPartFeatherHandle: changer.setArrowCursor(); return true;
    case kZRPreviewBugPartSizeBarTop:
    case kZRPreviewBugPartSizeBarBottom:
    case kZRPreviewBugPartFeatherBarBottom:
    case kZRPreviewBugPartFeatherBarTop:
    case kZRPreviewBugPartSizeHandle:
    case kZRPreviewBugPartFeatherBar: return false;
    default: changer.setMaskingBugAddCursor(); return true;
  }
}

}  // namespace klmaskbug
