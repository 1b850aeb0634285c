/*
 * Provides two fixed sets of switches and codes that the size model consults to choose its
 * arithmetic, error codes and batch handling. Each set is built on its first request and then
 * shared by const reference, so callers cannot alter it.
 */
#include <ResizeSettings/VTSettingsRules.h>

namespace {

constexpr int32_t kBadData = 1005;
// Packed high byte first, the letters 0x50, 0x41, 0x52 and 0x4D give 0x5041524D, which is still
// positive as an int32_t.
constexpr int32_t kParam = ('P' << 24) | ('A' << 16) | ('R' << 8) | 'M';  // 'PARM'

}  // namespace

const VTSettingsRules& VTSettingsRules::ResizeModule() {
  static const VTSettingsRules rules{
      .snapToWhole = true,
      .singlePrecisionArithmetic = true,
      .raiseInvalidInput = false,
      .largestSizeCommands = true,
      .malformedPresetCode = kBadData,
      .clampGalleryWrapThickness = true,
      .fullGalleryWrapReset = true,
      .metricWhenGerman = true,
      .moduleBatchRecord = true,
      .modulePresetDictionary = true,
      .largestAlgorithm = 1,
      .modulePresetFiles = true,
  };
  return rules;
}

const VTSettingsRules& VTSettingsRules::EnginePlugin() {
  static const VTSettingsRules rules{
      .snapToWhole = false,
      .singlePrecisionArithmetic = false,
      .raiseInvalidInput = true,
      .largestSizeCommands = false,
      .malformedPresetCode = kParam,
      .clampGalleryWrapThickness = false,
      .fullGalleryWrapReset = false,
      .metricWhenGerman = false,
      .moduleBatchRecord = false,
      .modulePresetDictionary = false,
      .largestAlgorithm = 3,
      .modulePresetFiles = false,
  };
  return rules;
}
