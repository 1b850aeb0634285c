#include <ZRQtCore/ZRCoreViewOverlayTool.h>

ZRCoreViewOverlayTool::~ZRCoreViewOverlayTool() = default;
