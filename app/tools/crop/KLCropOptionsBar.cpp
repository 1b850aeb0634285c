/*
 * Links the crop options bar to the crop tool: each control's signal lands in a slot that
 * translates the value where needed and hands it to the tool. Two tables translate between combo
 * box positions and the tool's unit codes. Preset entries carry their category and index as data,
 * written by loadPresetCombo and read back by onPresetChangedSlot. The tool pointer may be null,
 * in which case the slots do nothing and preset names come from HBXCropPresets.
 */
#include "KLCropOptionsBar.h"
#include <vector>
#include <memory>
#include <HBX/HBXCropPresets.h>
#include <ZRWidgets/MavrelCustomSizesDialog.h>

#include <HBX/HBXCropToolCtrlr.h>

#include <QAction>

KLCropOptionsBar::KLCropOptionsBar(QWidget* parent, HBXCropToolCtrlr* tool) : MavrelCropOptionsBar(parent), mTool(tool) {
  connect(this, &MavrelCropOptionsBar::presetChangedSignal, this, &KLCropOptionsBar::onPresetChangedSlot);
  connect(this, &MavrelCropOptionsBar::widthChangedSignal, this, &KLCropOptionsBar::onWidthChangedSlot);
  connect(this, &MavrelCropOptionsBar::heightChangedSignal, this, &KLCropOptionsBar::onHeightChangedSlot);
  connect(this, &MavrelCropOptionsBar::flipWidthHeightClickedSignal, this,
          &KLCropOptionsBar::onFlipWidthHeightClickedSlot);
  connect(this, &MavrelCropOptionsBar::dimensionUnitsChangedSignal, this,
          &KLCropOptionsBar::onDimensionUnitsChangedSlot);
  connect(this, &MavrelCropOptionsBar::resolutionChangedSignal, this, &KLCropOptionsBar::onResolutionChangedSlot);
  connect(this, &MavrelCropOptionsBar::resolutionUnitsChangedSignal, this,
          &KLCropOptionsBar::onResolutionUnitsChangedSlot);
  connect(this, &MavrelCropOptionsBar::levelClickedSignal, this, &KLCropOptionsBar::onLevelClickedSlot);
  connect(this, &MavrelCropOptionsBar::angleChangingSignal, this, &KLCropOptionsBar::onAngleChangingSlot);
  connect(this, &MavrelCropOptionsBar::angleChangedSignal, this, &KLCropOptionsBar::onAngleChangedSlot);
  connect(this, &MavrelCropOptionsBar::rotateDocumentCWClickedSignal, this,
          &KLCropOptionsBar::onRotateDocumentCWClickedSlot);
  connect(this, &MavrelCropOptionsBar::rotateDocumentCCWClickedSignal, this,
          &KLCropOptionsBar::onRotateDocumentCCWClickedSlot);
  connect(this, &MavrelCropOptionsBar::applyClickedSignal, this, &KLCropOptionsBar::onApplyClickedSlot);
  connect(this, &MavrelCropOptionsBar::cancelClickedSignal, this, &KLCropOptionsBar::onCancelClickedSlot);
  // The keys are the positions the bar's unit signals send, so they must follow the order of the
  // entries in its combo boxes.
  mDimensionUnits = {{0, kHBXCropDimensionUnitsPixels},
                     {1, kHBXCropDimensionUnitsInches},
                     {2, kHBXCropDimensionUnitsCentimeters},
                     {3, kHBXCropDimensionUnitsMillimeters},
                     {4, kHBXCropDimensionUnitsPercent}};
  mResolutionUnits = {{0, 1}, {1, 2}};
}

KLCropOptionsBar::~KLCropOptionsBar() {
  // Cuts the bar's connections to itself, so that a signal sent during the rest of the teardown no
  // longer reaches a slot of this class.
  disconnect(this, nullptr, this, nullptr);
  mDimensionUnits.clear();
  mResolutionUnits.clear();
}

void KLCropOptionsBar::showEvent(QShowEvent* event) {
  MavrelCropOptionsBar::showEvent(event);
  if (mTool != nullptr) mTool->ShowEvent();
}

// Searches the table backwards, from unit to position. A unit that is not in it gives position 0,
// the pixels entry.
int KLCropOptionsBar::dimensionUnitsToIndex(int units) const {
  for (const auto& [index, unit] : mDimensionUnits)
    if (unit == units) return index;
  return 0;
}

int KLCropOptionsBar::resolutionUnitsToIndex(int units) const {
  for (const auto& [index, unit] : mResolutionUnits)
    if (unit == units) return index;
  return 0;
}

int KLCropOptionsBar::indexToDimensionUnits(int index) const {
  const auto found = mDimensionUnits.find(index);
  // Position 2 gives centimetres; a position outside the table, such as -1 for no selection, falls
  // back to pixels.
  return found != mDimensionUnits.end() ? found->second : kHBXCropDimensionUnitsPixels;
}

int KLCropOptionsBar::indexToResolutionUnits(int index) const {
  const auto found = mResolutionUnits.find(index);
  return found != mResolutionUnits.end() ? found->second : 1;
}

void KLCropOptionsBar::updatePreset(const QString& name) {
  // Makes the same choice between the tool's names and the shared ones as loadPresetCombo, so the
  // text to select matches the text that was added.
  setCurrentPresetAndBlockSignals(mTool != nullptr ? mTool->GetPresetName(name) : HBXCropPresets::GetPresetName(name));
}

void KLCropOptionsBar::setCropPreset(HBXCropToolData* entry) {
  if (entry != nullptr) updatePreset(entry->presetName());
}

// Fills the combo in passes over the categories: freeform and ratio presets as direct entries,
// then the remaining categories as groups, and the custom sizes last wherever they stand in the
// map. Each entry carries the pair of category and index that onPresetChangedSlot expects; the
// second ratio preset, for example, carries the ratio category and "1".
void KLCropOptionsBar::loadPresetCombo(const HBXCropPresets::CategoryMap& categories, bool flat) {
  clearPresetCombo();
  auto name = [this](const QString& key) { return mTool != nullptr ? mTool->GetPresetName(key) : HBXCropPresets::GetPresetName(key); };
  const QString freeform = QStringLiteral(kHBXCropFreeFormCategoryStr), ratio = QStringLiteral(kHBXCropRatioCategoryStr);
  const QString custom = QStringLiteral(kHBXCropCustomCategoryStr);
  for (const auto& [category, names] : categories) {
    if (category == freeform && names.size() == 1) {
      // Freeform has a single preset, so its index is left empty; toInt() later reads that as 0.
      addPreset(name(names.front()), QStringList{category, QString()});
      updatePreset(category);
    } else if (category == ratio) {
      for (size_t i = 0; i < names.size(); ++i) addPreset(name(names[i]), QStringList{category, QString::number(i)});
    }
    addSeparator();
  }
  // A flat list ends here, with the direct entries only.
  if (flat) return;
  for (const auto& [category, names] : categories) {
    if (category == freeform || category == ratio || category == custom || names.empty()) continue;
    QStringList texts;
    QList<QVariant> data;
    for (size_t i = 0; i < names.size(); ++i) {
      texts.append(name(names[i]));
      data.append(QStringList{category, QString::number(i)});
    }
    addPresetCategory(name(category), texts, data);
  }
  for (const auto& [category, names] : categories) {
    if (category != custom || names.empty()) continue;
    // The last entry is the internal one that holds a typed size.
    addSeparator();
    QStringList texts;
    QList<QVariant> data;
    // Writing i + 1 < size leaves out the last entry without subtracting from an unsigned size:
    // three names give indices 0 and 1, one name gives none.
    for (size_t i = 0; i + 1 < names.size(); ++i) {
      texts.append(name(names[i]));
      data.append(QStringList{category, QString::number(i)});
    }
    addPresetCategory(name(custom), texts, data);
  }
}

void KLCropOptionsBar::onPresetChangedSlot(QAction* action) {
  if (mTool == nullptr || action == nullptr) return;
  const QStringList data = action->data().toStringList();
  // Entries without the pair of category and index are not presets and are ignored.
  if (data.size() != 2) return;
  const QString category = data.at(0);
  const int index = data.at(1).toInt();
  // The entry for managing sizes is not a size itself: it opens the dialog and must not reach
  // SetPreset.
  if (mTool->IsManageSizePreset(category, index)) {
    manageCustomSizes();
    return;
  }
  mTool->SetPreset(category, index);
  // The name shown is taken from the preset's data, read after the tool has taken the preset.
  setCropPreset(mTool->GetPresetData(category, index));
}

void KLCropOptionsBar::onWidthChangedSlot(double width) {
  if (mTool != nullptr) mTool->SetWidth(static_cast<float>(width));
}
void KLCropOptionsBar::onHeightChangedSlot(double height) {
  if (mTool != nullptr) mTool->SetHeight(static_cast<float>(height));
}
void KLCropOptionsBar::onFlipWidthHeightClickedSlot() {
  if (mTool != nullptr) mTool->ToggleWidthHeight();
}
void KLCropOptionsBar::onDimensionUnitsChangedSlot(int index) {
  if (mTool == nullptr) return;
  mTool->SetDimensionUnits(indexToDimensionUnits(index));
  mTool->SetUpdateCustomPreset();
}
void KLCropOptionsBar::onCropLockClickedSlot() {
  if (mTool != nullptr) mTool->ToggleLockCrop();
}
void KLCropOptionsBar::onResolutionChangedSlot(int resolution) {
  if (mTool != nullptr) mTool->SetResolution(resolution);
}
void KLCropOptionsBar::onResolutionUnitsChangedSlot(int index) {
  if (mTool != nullptr) mTool->SetResolutionUnits(indexToResolutionUnits(index));
}
void KLCropOptionsBar::onLevelClickedSlot() {
  // The click signal carries no state, so the new one is read from the button.
  if (mTool != nullptr) mTool->SetLevelState(isLevelChecked());
}
void KLCropOptionsBar::onAngleChangingSlot(int angle) {
  if (mTool != nullptr) mTool->AngleChanging(angle);
}
void KLCropOptionsBar::onAngleChangedSlot(int angle) {
  if (mTool != nullptr) mTool->SetAngle(angle);
}
void KLCropOptionsBar::onRotateDocumentCWClickedSlot() {
  // The tool takes signed degrees: clockwise is positive, counterclockwise negative.
  if (mTool != nullptr) mTool->RotateDocument(90);
}
void KLCropOptionsBar::onRotateDocumentCCWClickedSlot() {
  if (mTool != nullptr) mTool->RotateDocument(-90);
}
void KLCropOptionsBar::onApplyClickedSlot() {
  if (mTool != nullptr) mTool->Apply();
}
void KLCropOptionsBar::onCancelClickedSlot() {
  if (mTool != nullptr) mTool->Reset();
}

// Collects the user's sizes from the tool, lets the dialog edit them and gives the result back to
// the tool. It uses mTool unchecked, so a caller must have tested it, as onPresetChangedSlot does.
void KLCropOptionsBar::manageCustomSizes() {
  float width = 0;
  float height = 0;
  QString unit;
  mTool->GetCurrentCropPreset(width, height, unit);
  std::vector<HBXCropToolData*> custom;
  mTool->GetCustomPresetList(custom);
  QStringList names;
  QList<double> widths;
  QList<double> heights;
  QStringList units;
  // The last entry is the internal one that holds a typed size.
  for (size_t i = 0; i + 1 < custom.size(); ++i) {
    const HBXCropToolData* entry = custom[i];
    if (entry == nullptr) continue;
    const QString name = entry->presetName();
    // These two names mark entries with a job of their own, not sizes the user made, so the dialog
    // must not offer them for editing.
    if (name == QLatin1String(kHBXCropManageCustomSizesStr) || name == QLatin1String(kHBXCropInternalCustomSizesStr))
      continue;
    // The four lists run in parallel: position i in each describes the same size, so they must
    // grow together.
    names << name;
    widths << entry->horizontalValue();
    heights << entry->verticalValue();
    units << mTool->GetDimensionUnitNames(entry->dimensionUnits());
  }
  std::vector<QString> unitNames;
  mTool->GetDimensionUnitNames(unitNames);
  QStringList unitList;
  // Leaving out empty names means a position in this list is no unit code. Units therefore pass to
  // and from the dialog by name and are turned back into codes below.
  for (const QString& name : unitNames)
    if (!name.isEmpty()) unitList << name;

  MavrelCustomSizesDialog dialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
  dialog.setUnitsList(unitList);
  dialog.populatePresetList(names, widths, heights, units);
  dialog.setDefaultWidthHeightUnits(width, height, unit);
  dialog.setModal(true);
  // Leaving the dialog without accepting returns before anything is saved.
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.getcustomSizesValues(names, widths, heights, units);
  // The first vector owns the new sizes, the second lends their addresses to the tool. Growth of
  // the first moves only the owning pointers, not the sizes, so the addresses stay valid; it must
  // live until SaveUserPresets returns.
  std::vector<std::unique_ptr<HBXCropToolData>> sizes;
  std::vector<HBXCropToolData*> list;
  for (int i = 0; i < names.size(); ++i) {
    sizes.push_back(std::make_unique<HBXCropToolData>(names.at(i), kHBXCropModeSize,
                                                      HBXCropPresets::GetDimensionUnitFromName(units.at(i)),
                                                      static_cast<float>(widths.at(i)), static_cast<float>(heights.at(i))));
    list.push_back(sizes.back().get());
  }
  // The store keeps copies of the sizes it is given.
  mTool->SaveUserPresets(list);
}
