/*
 * Gives the overlay tool class its defaulted destructor, nothing more.
 */
#include <ZRQtView/ZRCoreViewOverlayTool.h>

ZRCoreViewOverlayTool::~ZRCoreViewOverlayTool() = default;
