// Where the resize module and the engine plug-ins answer one behaviour of the settings model
// differently, each keeps its own answer behind one of these switches. A model takes its
// rules when it is built (VTSettingsHost gives the default of the deliverable that hosts
// it); ResizeModule() and EnginePlugin() are the two deliverables' rules.
#pragma once

#include <cstdint>

struct VTSettingsRules {
  // Magnifications and resolutions within 0.001 of a whole number become that number when
  // they are set.
  bool snapToWhole;
  // Centimetres and millimetres use the single-precision factors 2.54f and 25.4f (and
  // 0.39370078f and 0.03937008f for preset sizes), widened, and a batch record's
  // magnifications become percent in single precision; else exact factors and doubles.
  bool singlePrecisionArithmetic;
  // An invalid unit, a zero reference or a negative preset size is raised as a VTException
  // out of the model; else it is logged and answered where the operation began (a code, or
  // the value the operation gives for it), and a length set in an invalid unit answers
  // 4065 as any other size the model cannot make.
  bool raiseInvalidInput;
  // SetLargestWidth, SetLargestHeight and SetLargestResolution take the size to 400 percent;
  // else they do nothing.
  bool largestSizeCommands;
  // The code of a malformed document size preset, of a negative preset size and of a preset
  // whose root is not a dictionary.
  int32_t malformedPresetCode;
  // A gallery-wrap thickness below 64 pixels or above the result's shorter side is clamped
  // to that limit and stored (4070, 4071), a thickness in percent taken as pixels; else it
  // is refused unchanged (4070 at 0 pixels or less, 4071, 4045 for percent).
  bool clampGalleryWrapThickness;
  // Resetting the gallery wrap also resets its method, its colour and the data source's
  // crop and puts the result on a new layer; else it resets units and thickness, switches
  // the wrap off and puts the result on a new layer when the host has layers.
  bool fullGalleryWrapReset;
  // Default units are metric (cm, pixels per cm) when the user interface is German.
  bool metricWhenGerman;
  // A batch record is read as the resize module's: the preferences first, the size only
  // when the record has one, switched-off grain and sharpening from the preferences,
  // algorithm, image type and tile names from the record; else as the engine plug-ins':
  // nothing unless the record is valid, switched-off values left as they are.
  bool moduleBatchRecord;
  // The preset dictionary is the resize module's (every setting with "Version", the
  // tiling block, the crop preset for the dialog and the rotated-crop restore); else the
  // engine plug-ins' (their keys, magnifications and crop applied as stored).
  bool modulePresetDictionary;
  // The largest "Algorithm" a preset, batch record or preference may set.
  int32_t largestAlgorithm;
  // Preset files are the resize module's ".ZRResize" files in category folders, with the
  // preset tree and the history of last used settings, and loading one by its path answers
  // its failure; else the engine plug-ins' ".vtp" files, whose load by path answers 0.
  bool modulePresetFiles;

  static const VTSettingsRules& ResizeModule();
  static const VTSettingsRules& EnginePlugin();
};
