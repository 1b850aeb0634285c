// The stepped pop-up and the brush size members of the slider-edit family.
#include <ZRWidgets/MavrelBrushSizeHS.h>
#include <ZRWidgets/MavrelBrushSizePopupSliderEditWidget.h>

#include "MavrelSteppedTables.h"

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

int MavrelBrushSizeHSliderEditWidgetBase::nextBrushSizeIncremented(int size) {
  const std::vector<int> sizes = MavrelSteppedTables::brushSizes();
  const auto next = std::upper_bound(sizes.begin(), sizes.end(), size);
  return next == sizes.end() ? sizes.back() : *next;
}

int MavrelBrushSizeHSliderEditWidgetBase::nextBrushSizeDecremented(int size) {
  const std::vector<int> sizes = MavrelSteppedTables::brushSizes();
  const auto next = std::lower_bound(sizes.begin(), sizes.end(), size);
  return next == sizes.begin() ? sizes.front() : *(next - 1);
}

MavrelBrushSizeHS::MavrelBrushSizeHS(QWidget* parent) : MavrelBrushSizeHSliderEditWidgetBase(parent) {}
