// The stepped pop-up and the brush size members of the slider-edit family.
#include <ZRWidgets/MavrelBrushSizeHS.h>
#include <ZRWidgets/MavrelBrushSizePopupSliderEditWidget.h>

#include "MavrelSteppedTables.h"

#include <ZRImaging/ZRPreviewUtils.h>

#include <QSignalBlocker>

#include <algorithm>

MavrelSteppedPopupSliderEditWidget::MavrelSteppedPopupSliderEditWidget(QWidget* parent)
    : MavrelPopupSliderEditWidget(parent) {}

void MavrelSteppedPopupSliderEditWidget::setSteppedValues(const std::vector<int>& values) { setTable(values); }

MavrelBrushSizePopupSliderEditWidget::MavrelBrushSizePopupSliderEditWidget(QWidget* parent)
    : MavrelSteppedPopupSliderEditWidget(parent) {
  setSteppedValues(MavrelSteppedTables::brushSizes());
}

MavrelBrushSizeHSliderEditWidgetBase::MavrelBrushSizeHSliderEditWidgetBase(QWidget* parent)
    : MavrelSteppedHSliderEditWidgetBase(parent) {
  setSteppedValues(MavrelSteppedTables::brushSizes(), 0);
}

std::vector<int> MavrelBrushSizeHSliderEditWidgetBase::brushSizes() { return MavrelSteppedTables::brushSizes(); }

// Builds the steps from smallest to largest with both limits included, even if the table lacks
// them, and only the table sizes strictly between. Limits of 50 and 20 give the single step 20.
std::vector<int> MavrelBrushSizeHSliderEditWidgetBase::brushSizeSteps(int smallest, int largest, bool intel) {
  if (intel) largest = std::min(largest, int(kZRPreviewIntelVideoBrushSizeMax));
  // Raised to at least 1 first, because std::clamp needs its lower bound not to exceed the upper.
  largest = std::max(1, largest);
  smallest = std::clamp(smallest, 1, largest);
  std::vector<int> steps{smallest};
  for (int size : MavrelSteppedTables::brushSizes())
    if (size > smallest && size < largest) steps.push_back(size);
  if (largest > smallest) steps.push_back(largest);
  return steps;
}

void MavrelBrushSizeHSliderEditWidgetBase::useBrushSizeSteps(int smallest, int largest, bool intel) {
  const std::vector<int> steps = brushSizeSteps(smallest, largest, intel);
  // Read before the steps are replaced, since that may already move the value.
  const int shown = value();
  // Listeners hear nothing of the change, even when the shown size had to be pulled into the new
  // limits.
  const QSignalBlocker blocker(this);
  setSteppedValues(steps, 0);
  setValue(std::clamp(shown, steps.front(), steps.back()));
}

int MavrelBrushSizeHSliderEditWidgetBase::nextBrushSizeIncremented(int size) {
  const std::vector<int> sizes = MavrelSteppedTables::brushSizes();
  // Finds the first size strictly greater, so with 10 and 12 as table neighbours both 10 and 11
  // give 12. The last size stays put. The search relies on an ascending table.
  const auto next = std::upper_bound(sizes.begin(), sizes.end(), size);
  return next == sizes.end() ? sizes.back() : *next;
}

int MavrelBrushSizeHSliderEditWidgetBase::nextBrushSizeDecremented(int size) {
  const std::vector<int> sizes = MavrelSteppedTables::brushSizes();
  // Finds the first size not below the given one; the entry before it is the next smaller. With
  // neighbours 10 and 12, both 12 and 11 give 10, and the first size stays put.
  const auto next = std::lower_bound(sizes.begin(), sizes.end(), size);
  return next == sizes.begin() ? sizes.front() : *(next - 1);
}

MavrelBrushSizeHS::MavrelBrushSizeHS(QWidget* parent) : MavrelBrushSizeHSliderEditWidgetBase(parent) {}
