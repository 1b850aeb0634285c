// PCAdjustmentTable: every adjustment's application-side parts in one table, one row an
// adjustment: its stack bundle class (app/documents/bundles; none when the stack builds the
// framework's plain bundle from the filter table's row), its pane (app/panes), the filter
// name its layers carry in the earlier product's presets (app/legacy converts them), the
// resource folder of its style buttons' icons, and where the editing modules show its pane.
// The effects, develop and local-adjustment views register their panes from here, each in
// its own order. The parameter keys the pane binds are the generated ZRPARAM_ constants of
// the filter table (<ZRQtStack/ZRFilterParameterKeys.h>). adding-an-adjustment.md beside it says
// every place a new adjustment touches. Main thread.
#pragma once

#include "ZRCoreStackPaneInfo.h"

#include <QString>

#include <vector>

class ZRCoreStackNode;
class ZRCoreStackPaneCtrlr;

namespace PCAdjustmentTable {

// The views that register panes.
enum class Module { kEffects, kDevelop, kLocalAdjustment };

// Where one view shows the pane: its place in the view's registration order (0: the view
// does not show it), the registration's pane option and movable flags, and whether the
// add-filter list offers it.
struct Placement {
  int order = 0;
  bool paneOption = false;
  bool movable = false;
  bool listed = true;
};

struct Row {
  const QString* bundleClassID;                   // PCModel::kBundle…
  bool (*isBundle)(const ZRCoreStackNode* node);  // of the bundle class; null: the plain bundle
  ZRCoreStackPaneInfo::Factory pane;              // a new pane of the adjustment
  const char* legacyFilter;                       // "filterType" of the legacy layers, or null
  const char* icons;                              // the style buttons' icon folder, or null
  Placement effects;
  Placement develop;
  Placement localAdjustment;

  const Placement& in(Module module) const;
};

// Every adjustment, in the effects view's order (the other views order by their Placement).
const std::vector<Row>& rows();

// The rows a view shows, in its registration order.
std::vector<const Row*> rowsOf(Module module);

// Registers the panes of `module` with the view's registry, in the view's order.
void registerPanes(Module module, ZRCoreStackPaneCtrlr& registry);

}  // namespace PCAdjustmentTable
