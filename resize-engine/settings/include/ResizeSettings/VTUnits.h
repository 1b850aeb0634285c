// The units and choices of the resize settings, the names the log prints for them, and the
// numbers under which a unit is stored.
//
// A unit is one value in memory whichever deliverable holds it. Stored numbers differ: the
// engine plug-ins number lengths 0 pixels, 1 percent, 2 inches, 3 mm, 4 cm, 5 points,
// 6 picas (the order of DimUnits below); the resize module, from settings version 9 on,
// 0 pixels, 1 inches, 2 cm, 3 mm, 4 percent; its earlier versions 0 pixels, 1 percent,
// 2 inches, 3 cm, 4 mm.
#pragma once

#include <cstdint>

enum DimUnits : int32_t {
  DU_PIXELS = 0,
  DU_PERCENT = 1,
  DU_INCHES = 2,
  DU_MM = 3,
  DU_CM = 4,
  DU_POINTS = 5,
  DU_PICAS = 6,
};
enum ResUnits : int32_t { RU_PIXELS_PER_INCH = 0, RU_PIXELS_PER_CM = 1 };
enum ScalingPresets : int32_t {
  SP_NONE = 0, SP_5x7, SP_8x10, SP_11x17, SP_13x19, SP_20x30, SP_24x36, SP_27x41, SP_36x44,
  SP_A3, SP_A4, SP_B4, SP_B5, SP_UNNAMED13, SP_CUSTOM,
};
enum BatchReadPriority : int32_t {
  BRP_NONE = 0, BRP_FILE_SIZE = 1, BRP_PERCENT_ZOOM = 2, BRP_PIXEL_DIMS = 3, BRP_RESOLUTION = 4,
};
// Units of tile sizes, overlaps and the gallery-wrap thickness.
enum TileUnits : int32_t { TU_PIXELS = 0, TU_PERCENT = 1, TU_INCHES = 2, TU_CM = 3 };

// The names of the values, for the log; a value without a name leaves the buffer alone.
void DimUnitsToString(int32_t value, char* buffer);
void ResUnitsToString(int32_t value, char* buffer);
void ScalingPresetsToString(int32_t value, char* buffer);
void BatchReadPriorityToString(int32_t value, char* buffer);

// How a stored length unit is numbered (see above).
enum class VTUnitNumbering {
  kEngine,   // the engine plug-ins' files, which carry no "Version"
  kEarlier,  // the module's files before version 9
  kCurrent,  // the module's files from version 9 on (points 5 and picas 6 beyond its five)
};

// The unit a stored number names; false for a number that names none.
bool DimUnitsFromStored(int32_t stored, VTUnitNumbering numbering, DimUnits& unit);
// The number under which the unit is stored.
int32_t DimUnitsToStored(DimUnits unit, VTUnitNumbering numbering);
// Whether the value is a length unit the model knows.
bool IsDimUnit(int32_t value);
