/*
 * Fills two combo boxes from parallel tables, keeping the unit code as item data, and turns Qt's
 * index changes into signals that carry the code. Lookups go through that data, not the position,
 * so callers do not depend on the order of the items.
 */
#include "KLUnitComboBoxes.h"

namespace {

// Paired by position with the texts below; a new unit needs an entry at the same place in both.
const char kSizeUnitArray[] = {1, 2, 3};
const char* const kSizeUnitTextArray[] = {QT_TRANSLATE_NOOP("KLSizeUnitComboBox", "inches"),
                                          QT_TRANSLATE_NOOP("KLSizeUnitComboBox", "cm"),
                                          QT_TRANSLATE_NOOP("KLSizeUnitComboBox", "pixels")};
const ZRDensityUnits kDensityUnitArray[] = {1, 2};
const char* const kDensityUnitTextArray[] = {QT_TRANSLATE_NOOP("KLDensityUnitComboBox", "pixels/inch"),
                                             QT_TRANSLATE_NOOP("KLDensityUnitComboBox", "pixels/cm")};

}  // namespace

KLSizeUnitComboBox::KLSizeUnitComboBox(QWidget* parent) : MavrelComboBoxBase(parent) {
  for (size_t i = 0; i < sizeof(kSizeUnitArray); ++i)
    addItem(tr(kSizeUnitTextArray[i]), static_cast<int>(kSizeUnitArray[i]));
  // Connected after filling, so the selection of the first added item is not announced.
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &KLSizeUnitComboBox::onSizeUnitIndexChanged);
}

char KLSizeUnitComboBox::sizeUnit() const { return sizeUnit(currentIndex()); }

char KLSizeUnitComboBox::sizeUnit(int index) const {
  // 0 stands for no unit, as with index -1 when nothing is selected.
  return index >= 0 && index < count() ? static_cast<char>(itemData(index).toInt()) : 0;
}

void KLSizeUnitComboBox::setSizeUnit(char unit) {
  const int index = findData(static_cast<int>(unit));
  // Code 3 is found at index 2; the change signal follows only if the index really moves.
  if (index >= 0) setCurrentIndex(index);
}

void KLSizeUnitComboBox::onSizeUnitIndexChanged(int index) {
  if (index >= 0) emit sizeUnitChanged(sizeUnit(index));
}

KLDensityUnitComboBox::KLDensityUnitComboBox(QWidget* parent) : MavrelComboBoxBase(parent) {
  // The elements are wider than a byte, so the count needs the division: 8 / 4 = 2.
  for (size_t i = 0; i < sizeof(kDensityUnitArray) / sizeof(kDensityUnitArray[0]); ++i)
    addItem(tr(kDensityUnitTextArray[i]), static_cast<int>(kDensityUnitArray[i]));
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &KLDensityUnitComboBox::onDensityUnitIndexChanged);
}

ZRDensityUnits KLDensityUnitComboBox::densityUnit() const { return densityUnit(currentIndex()); }

ZRDensityUnits KLDensityUnitComboBox::densityUnit(int index) const {
  return index >= 0 && index < count() ? itemData(index).toInt() : 0;
}

void KLDensityUnitComboBox::setDensityUnit(ZRDensityUnits unit) {
  const int index = findData(static_cast<int>(unit));
  if (index >= 0) setCurrentIndex(index);
}

void KLDensityUnitComboBox::onDensityUnitIndexChanged(int index) {
  // The signal carries a char, so codes must stay within its range.
  if (index >= 0) emit densityUnitChanged(static_cast<char>(densityUnit(index)));
}
