// ZRCoreViewOverlayTool: a tool layer that draws nothing and hands the view's mouse and
// key events to its tool (through the layer's handlers), over its frame.
#pragma once

#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtView/ZRQtViewExport.h>

class ZRQTVIEW_EXPORT ZRCoreViewOverlayTool : public ZRCoreViewLayer {
 public:
  explicit ZRCoreViewOverlayTool(const QString& name = QStringLiteral("tool overlay")) : ZRCoreViewLayer(name) {}

 protected:
  ~ZRCoreViewOverlayTool() override;
};
