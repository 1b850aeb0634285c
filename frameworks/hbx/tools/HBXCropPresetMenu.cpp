/*
 * Builds the crop preset menu from the store's category map, and runs the dialog that edits the
 * user's own sizes. Each preset entry carries its category and index as action data, which
 * keyOfAction reads back after a click, so the translated text is never parsed. Edited sizes go
 * back through the store's SaveUserPresets, after which positions in the custom category may
 * differ and the menu needs filling again.
 */
#include <HBX/HBXCropPresetMenu.h>

#include <ZRWidgets/MavrelCustomSizesDialog.h>

#include <QAction>
#include <QMenu>
#include <QStringList>

#include <memory>
#include <vector>

namespace {

const QString kFreeform = QStringLiteral(kHBXCropFreeFormCategoryStr);
const QString kCustom = QStringLiteral(kHBXCropCustomCategoryStr);

// The data holds the untranslated category and the position in the store's list, such as
// {"Inches", "1"} for "5 x 7 in". That pair is what HBXCropPresets::GetPreset looks up.
void addEntry(QMenu* menu, const HBXCropPresetMenu::Translate& translate, const QString& category, size_t index,
              const QString& name) {
  QAction* action = menu->addAction(translate(HBXCropPresets::GetPresetName(name)));
  action->setData(QStringList{category, QString::number(index)});
}

}  // namespace

void HBXCropPresetMenu::fill(QMenu* menu, const HBXCropPresets::CategoryMap& categories, const Translate& translate) {
  if (menu == nullptr) return;
  menu->clear();  // deletes the old submenus' actions with the menu's own
  // Clearing removes the actions but not the submenu widgets, which are children of the menu and
  // would pile up with each fill.
  for (QMenu* sub : menu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete sub;
  for (const auto& [category, names] : categories)
    if (category == kFreeform && names.size() == 1) addEntry(menu, translate, kFreeform, 0, names[0]);
  for (const auto& [category, names] : categories) {
    if (category == kCustom || category == kFreeform || names.empty()) continue;
    QMenu* sub = menu->addMenu(translate(HBXCropPresets::GetPresetName(category)));
    for (size_t i = 0; i < names.size(); ++i) addEntry(sub, translate, category, i, names[i]);
  }
  for (const auto& [category, names] : categories) {
    if (category != kCustom || names.empty()) continue;
    menu->addSeparator();
    QMenu* sub = menu->addMenu(translate(HBXCropPresets::GetPresetName(category)));
    // The last entry is the store's internal size, which the menu never offers.
    for (size_t i = 0; i + 1 < names.size(); ++i) addEntry(sub, translate, kCustom, i, names[i]);
  }
}

// Submenu titles and separators carry no such data and give false, as does a null action. The
// outputs are written only on success. The index is not checked against the store, which does its
// own range check.
bool HBXCropPresetMenu::keyOfAction(const QAction* action, QString& category, int& index) {
  if (action == nullptr) return false;
  const QVariant data = action->data();
  if (data.type() != QVariant::StringList) return false;
  const QStringList key = data.toStringList();
  if (key.size() != 2) return false;
  bool ok = false;
  const int value = key[1].toInt(&ok, 10);
  if (!ok) return false;
  category = key[0];
  index = value;
  return true;
}

// Returns false on cancel, with status untouched. True means the dialog was accepted, even if
// saving failed; status then has the code.
bool HBXCropPresetMenu::editCustomSizes(QWidget* parent, HBXCropPresets& store, double width, double height,
                                        const QString& unit, int32_t* status) {
  QStringList names, units;
  QList<double> widths, heights;
  // These pointers belong to the store and the sizes behind them are freed by the save below, so
  // their values are copied into the lists first.
  const std::vector<HBXCropToolData*> sizes = store.GetPresetsForCategory(kCustom);
  for (size_t i = 0; i + 1 < sizes.size(); ++i) {
    const QString name = sizes[i]->presetName();
    if (name == QLatin1String(kHBXCropManageCustomSizesStr) || name == QLatin1String(kHBXCropInternalCustomSizesStr))
      continue;
    names << name;
    widths << sizes[i]->horizontalValue();
    heights << sizes[i]->verticalValue();
    units << HBXCropPresets::GetDimensionUnitName(sizes[i]->dimensionUnits());
  }
  MavrelCustomSizesDialog dialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  std::vector<QString> unitNames;
  HBXCropPresets::GetDimensionUnitNames(unitNames);
  dialog.setUnitsList(QStringList(unitNames.begin(), unitNames.end()));
  dialog.populatePresetList(names, widths, heights, units);
  dialog.setDefaultWidthHeightUnits(width, height, unit);
  dialog.setModal(true);
  if (dialog.exec() != QDialog::Accepted) return false;
  names.clear();
  widths.clear();
  heights.clear();
  units.clear();
  dialog.getcustomSizesValues(names, widths, heights, units);
  std::vector<std::unique_ptr<HBXCropToolData>> made;
  std::vector<HBXCropToolData*> list;
  // A row without a matching unit, width or height gets a default from value(i), which the store
  // then refuses.
  for (int i = 0; i < names.size(); ++i) {
    // The store refuses (and logs) a row whose sides are not above 0 or not finite.
    made.push_back(std::make_unique<HBXCropToolData>(names[i], kHBXCropModeSize,
                                                     HBXCropPresets::GetDimensionUnitFromName(units.value(i)),
                                                     static_cast<float>(widths.value(i)),
                                                     static_cast<float>(heights.value(i))));
    list.push_back(made.back().get());
  }
  const int32_t saved = store.SaveUserPresets(list);  // keeps copies
  if (status) *status = saved;
  return true;
}
