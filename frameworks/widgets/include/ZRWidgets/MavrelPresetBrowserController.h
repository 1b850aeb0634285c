// MavrelPresetBrowserController: the controller of a preset browser's grid: a browser of
// one to three columns (its column mode) over a preset model. A double click on a category
// opens it; the browser decides what clicks on presets do.
#pragma once

#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/ZRWidgetsExport.h>

class ZRWIDGETS_EXPORT MavrelPresetBrowserController : public MavrelBrowserController {
  Q_OBJECT

 public:
  MavrelPresetBrowserController(int32_t columnMode, MavrelGraphicsView* view, MavrelCommonObjectModel* model,
                                QObject* parent = nullptr);
  ~MavrelPresetBrowserController() override;
};
