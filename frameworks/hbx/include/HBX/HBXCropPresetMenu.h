// HBXCropPresetMenu: the crop preset menu of the panes that crop and resize at once, and
// the custom sizes dialog behind its "Manage Custom Sizes" entry, both over the shared crop
// preset store (HBXCropPresets). Every such pane builds and answers its menu the same way.
//
// The menu: the lone "Freeform" entry when that category holds exactly one preset, a
// submenu for each other category but "Custom" in the store's order, then a separator and a
// "Custom" submenu with every entry of that category but the last, which is the store's
// internal size. Each entry's data is the string list (category, index in decimal).
//
// Main thread.
#pragma once

#include <HBX/HBXCropPresets.h>
#include <HBX/HBXExport.h>

#include <QString>

#include <functional>

class QAction;
class QMenu;
class QWidget;

class HBX_EXPORT HBXCropPresetMenu {
 public:
  HBXCropPresetMenu() = delete;

  // The pane's translation of a preset or category name.
  using Translate = std::function<QString(const QString&)>;

  // Replaces the entries of `menu` with those of the categories (display names through
  // `translate`).
  static void fill(QMenu* menu, const HBXCropPresets::CategoryMap& categories, const Translate& translate);
  // The key an entry of such a menu carries: false (and the outputs left alone) for a null
  // action or data that is not two strings with a decimal index.
  static bool keyOfAction(const QAction* action, QString& category, int& index);
  // Runs the custom sizes dialog over the store's custom sizes, a new size starting at the
  // given width, height and unit name. On OK the rows replace the store's sizes and the
  // answer is true (`status`, when given, gets the store's save result); a cancelled
  // dialog changes nothing and answers false.
  static bool editCustomSizes(QWidget* parent, HBXCropPresets& store, double width, double height,
                              const QString& unit, int32_t* status = nullptr);
};
