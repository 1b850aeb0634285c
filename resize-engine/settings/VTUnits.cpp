/*
 * Converts units and related settings values between numbers and names, and between the units and
 * the numbers they are stored under. Three numberings give the same number different meanings, so
 * a stored number can be read correctly only with the numbering it was written in. Reading and
 * writing search the same tables, which keeps the two directions in step.
 */
#include <ResizeSettings/VTUnits.h>

#include <cstring>
#include <iterator>

namespace {

void copyName(const char* name, char* buffer) {
  // A null name, as for value 13 of the scaling presets, leaves the buffer as it was.
  if (name && buffer) std::strcpy(buffer, name);
}

// The unit of each stored number, per numbering.
constexpr DimUnits kEngine[] = {DU_PIXELS, DU_PERCENT, DU_INCHES, DU_MM, DU_CM, DU_POINTS, DU_PICAS};
constexpr DimUnits kEarlier[] = {DU_PIXELS, DU_PERCENT, DU_INCHES, DU_CM, DU_MM};
// The position is the stored number, so reordering a table changes the meaning of saved settings.
// Stored 2 is centimetres here but inches in the two tables above.
constexpr DimUnits kCurrent[] = {DU_PIXELS, DU_INCHES, DU_CM, DU_MM, DU_PERCENT, DU_POINTS, DU_PICAS};

template <size_t N>
bool Lookup(const DimUnits (&table)[N], int32_t stored, DimUnits& unit) {
  if (stored < 0 || static_cast<size_t>(stored) >= N) return false;
  unit = table[stored];
  return true;
}

template <size_t N>
int32_t Find(const DimUnits (&table)[N], DimUnits unit) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == unit) return static_cast<int32_t>(i);
  // A unit the table lacks is stored as 0, which is pixels: points in the earlier numbering, for
  // example.
  return 0;
}

}  // namespace

void DimUnitsToString(int32_t value, char* buffer) {
  // In the order of the engine numbering, so 4 names DU_CM although the current numbering reads 4
  // as percent.
  static const char* const kNames[] = {"DU_PIXELS", "DU_PERCENT", "DU_INCHES", "DU_MM",
                                       "DU_CM",     "DU_POINTS",  "DU_PICAS"};
  if (value >= 0 && value < 7) copyName(kNames[value], buffer);
}

void ResUnitsToString(int32_t value, char* buffer) {
  if (value == 0) copyName("RU_PIXELS_PER_INCH", buffer);
  if (value == 1) copyName("RU_PIXELS_PER_CM", buffer);
}

void ScalingPresetsToString(int32_t value, char* buffer) {
  static const char* const kNames[] = {"SP_NONE", "SP_5x7", "SP_8x10", "SP_11x17", "SP_13x19",
                                       "SP_20x30", "SP_24x36", "SP_27x41", "SP_36x44", "SP_A3",
                                       "SP_A4",   "SP_B4",   "SP_B5",    nullptr,     "SP_CUSTOM"};
  if (value >= 0 && value < 15) copyName(kNames[value], buffer);
}

void BatchReadPriorityToString(int32_t value, char* buffer) {
  static const char* const kNames[] = {nullptr, "BRP_FILE_SIZE", "BRP_PERCENT_ZOOM", "BRP_PIXEL_DIMS",
                                       "BRP_RESOLUTION"};
  if (value >= 0 && value < 5) copyName(kNames[value], buffer);
}

bool IsDimUnit(int32_t value) { return value >= DU_PIXELS && value <= DU_PICAS; }

bool DimUnitsFromStored(int32_t stored, VTUnitNumbering numbering, DimUnits& unit) {
  switch (numbering) {
    case VTUnitNumbering::kEngine: return Lookup(kEngine, stored, unit);
    case VTUnitNumbering::kCurrent: return Lookup(kCurrent, stored, unit);
    case VTUnitNumbering::kEarlier:
      // The earlier numbering read every other number as pixels.
      if (!Lookup(kEarlier, stored, unit)) unit = DU_PIXELS;
      return true;
  }
  return false;
}

int32_t DimUnitsToStored(DimUnits unit, VTUnitNumbering numbering) {
  switch (numbering) {
    case VTUnitNumbering::kEngine: return Find(kEngine, unit);
    case VTUnitNumbering::kEarlier: return Find(kEarlier, unit);
    case VTUnitNumbering::kCurrent: return Find(kCurrent, unit);
  }
  return 0;
}
