// The pictures the crop tools show over each handle of the crop rectangle: both crop tools
// name the handles by the same four-character codes and show the same pictures.
#pragma once

#include <ZRImaging/ZRPreviewOverlay.h>

#include <QLatin1String>
#include <QString>

namespace klcrop {

// The resource path of the handle's cursor picture; empty (the arrow) for no handle.
inline QString cursorImage(ZRCropOverlayGripper gripper) {
  struct Entry {
    ZRCropOverlayGripper gripper;
    const char* file;
  };
  static const Entry kEntries[] = {
      {ZRFourCharCode("grTL"), "TransformTopLeft.png"}, {ZRFourCharCode("grTR"), "TransformTopRight.png"},
      {ZRFourCharCode("grBL"), "TransformBottomLeft.png"}, {ZRFourCharCode("grBR"), "TransformBottomRight.png"},
      {ZRFourCharCode("grTC"), "TransformTop.png"},     {ZRFourCharCode("grBC"), "TransformBottom.png"},
      {ZRFourCharCode("grCL"), "TransformLeft.png"},    {ZRFourCharCode("grCR"), "TransformRight.png"},
      {ZRFourCharCode("grDB"), "Pan_Cursor.png"},       {ZRFourCharCode("grRO"), "TransformRotate.png"},
      {ZRFourCharCode("grLV"), "Level_Cursor.png"},
  };
  for (const Entry& entry : kEntries)
    if (entry.gripper == gripper) return QStringLiteral(":/ZRWidgets/Cursors/") + QLatin1String(entry.file);
  return QString();
}

}  // namespace klcrop
