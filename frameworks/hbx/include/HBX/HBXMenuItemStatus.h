// HBXMenuItemStatus: the state of one command of the main window's menus that a module is
// asked about (HBXPluginInterface::menuItemState). Two integers, both 0 when made; a
// non-zero state enables the command.
#pragma once

#include <cstdint>

struct HBXMenuItemStatus {
  int32_t flags = 0;
  int32_t state = 0;

  bool isEnabled() const { return state != 0; }
  void setEnabled(bool enabled) { state = enabled ? 1 : 0; }
};
