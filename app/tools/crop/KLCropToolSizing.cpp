/*
 * Does the arithmetic and the wiring that the crop tools have in common, without keeping any
 * state: what a function changes, such as sizes, the resolution or the held bar, comes in by
 * reference from the tool. Typed resolutions pass through perInch before changeResolution, which
 * expects pixels per inch. Binding a bar also looks up the free-form preset and may give it to a
 * tool that has none.
 */
#include "KLCropToolSizing.h"

#include "KLCropOptionsBar.h"

#include <HBX/HBXCropPresets.h>
#include <HBX/HBXCropToolCtrlr.h>

#include <ZRCore/ZRErrors.h>

#include <cmath>

namespace klcrop {

ZRRectF fitToAspectRatio(ZRRectF rect, const std::array<float, 2>& aspect) {
  const float aw = aspect[0], ah = aspect[1];
  if (aw == 0 || ah == 0 || rect.width == 0 || rect.height == 0) return rect;
  // The ratio is height over width. Fitting 1 : 1 into 3000 x 2000 gives 1 against 0.667, so the
  // full height stays, the width becomes 2000 and x moves right by 500.
  const float ratio = ah / aw;
  if (ratio > rect.height / rect.width) {
    const float width = rect.height / ratio;
    return ZRRectF{rect.x + rect.width * 0.5f - width * 0.5f, rect.y, width, ratio * width};
  }
  const float height = rect.width * ratio;
  return ZRRectF{rect.x, rect.y + rect.height * 0.5f - height * 0.5f, height / ratio, height};
}

int32_t perInch(int resolution, int units) {
  // The fraction is cut, not rounded: 118 per centimetre is 299.72 and gives 299.
  return static_cast<int32_t>(units == 2 ? static_cast<float>(resolution) * kCentimetresPerInch
                                         : static_cast<float>(resolution));
}

void changeResolution(std::array<float, 2>& sizes, int32_t& resolution, int32_t newPerInch) {
  if (newPerInch <= 0) return;
  if (resolution > 0) {
    const float factor = static_cast<float>(newPerInch) / static_cast<float>(resolution);
    // Adding a half before cutting rounds to whole pixels: 1001 going from 300 to 150 is 500.5 and
    // becomes 501. A side of 0 stays 0 and so still means no target.
    for (float& side : sizes) side = std::trunc(side * factor + 0.5f);
  }
  resolution = newPerInch;
}

HBXCropToolData* presetData(HBXCropPresets* presets, const QString& category, int index) {
  if (presets == nullptr) return nullptr;
  // The store may move the lookup to where it found the preset; the caller's stay as asked.
  QString foundCategory = category;
  int foundIndex = index;
  return presets->GetPreset(foundCategory, foundIndex);
}

bool bindOptionsBar(HBXCropToolCtrlr* tool, KLCropOptionsBar*& held, MavrelCropOptionsBar* bar,
                    HBXCropPresets* presets, bool flat, QString& category, int& index) {
  auto* ours = dynamic_cast<KLCropOptionsBar*>(bar);
  if (bar != nullptr && ours == nullptr) return false;
  // Retained before the old bar is released, so binding the bar already held cannot drop its last
  // reference in between.
  if (ours != nullptr) ours->AddRef();
  if (held != nullptr) {
    held->setCropToolCtrlr(nullptr);
    held->Release();
  }
  held = ours;
  if (held == nullptr) return true;
  held->setCropToolCtrlr(tool);
  held->enableApplyReset(false);
  if (presets != nullptr) held->loadPresetCombo(presets->GetCategoryMap(), flat);
  const QString freeForm = QStringLiteral(kHBXCropFreeFormCategoryStr);
  HBXCropToolData* entry = presetData(presets, freeForm, 0);
  // Both must be at their initial values; a preset chosen before the bar existed is kept.
  if (entry != nullptr && category.isEmpty() && index == 0) category = freeForm;
  held->setCropPreset(entry);
  return true;
}

int relaySignal(bool connect, QObject* tool, const char* signal, QObject* receiver, const char* member) {
  if (tool == nullptr || receiver == nullptr || member == nullptr) return kZRNoResultErr;
  const bool done = connect ? static_cast<bool>(QObject::connect(tool, signal, receiver, member))
                            : QObject::disconnect(tool, signal, receiver, member);
  return done ? 0 : kZRNoResultErr;
}

}  // namespace klcrop
