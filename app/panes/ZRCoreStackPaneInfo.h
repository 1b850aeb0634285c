// ZRCoreStackPaneInfo: one registration of a pane registry (ZRCoreStackPaneCtrlr): the
// factory that makes a pane of the class, the pane's display name (the window title of a
// sample pane), the bundle class id it serves, how many such panes the registry holds,
// the single-use and permanent flags of the bundle's row, the pane option and movable
// flags of the registration, and whether the add-filter list offers it.
#pragma once

#include <QString>

#include <functional>
#include <stdint.h>

class ZRCoreStackPane;

class ZRCoreStackPaneInfo {
 public:
  using Factory = std::function<ZRCoreStackPane*()>;

  ZRCoreStackPaneInfo() = default;
  virtual ~ZRCoreStackPaneInfo() = default;

  // Whether another pane of the class may be made: always, unless the bundle is single use
  // and a pane of it exists.
  bool canCreate() const { return !singleUse || paneCount <= 0; }

  Factory factory;
  QString name;
  QString classID;
  int32_t paneCount = 0;
  bool singleUse = false;
  bool paneOption = false;
  bool permanent = false;
  bool movable = false;
  bool listed = true;
};

// The factory of a pane class: a new pane with no parent.
template <class Pane>
ZRCoreStackPane* createPaneInstance() {
  return new Pane(nullptr);
}
