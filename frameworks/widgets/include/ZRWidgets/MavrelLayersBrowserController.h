// MavrelLayersBrowserController: the controller of the layers module's mini browser: a
// browser of one to three columns (its column mode) over a folder model, which opens
// folders in place on a double click and remembers the folders it went through.
#pragma once

#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/ZRWidgetsExport.h>

class ZRWIDGETS_EXPORT MavrelLayersBrowserController : public MavrelBrowserController {
  Q_OBJECT

 public:
  MavrelLayersBrowserController(int32_t columnMode, MavrelGraphicsView* view, MavrelCommonObjectModel* model,
                                QObject* parent = nullptr);
  ~MavrelLayersBrowserController() override;
};
