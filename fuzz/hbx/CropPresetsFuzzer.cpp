// Reads arbitrary bytes as a crop preset file of custom sizes; what is taken is written and
// read again, and must come back whole.
#include <HBX/HBXCropPresets.h>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  std::vector<std::unique_ptr<HBXCropToolData>> sizes;
  if (HBXCropPresets::ParseUserPresets(bytes, sizes) != 0) return 0;
  std::vector<std::unique_ptr<HBXCropToolData>> again;
  if (HBXCropPresets::ParseUserPresets(HBXCropPresets::SerializeUserPresets(sizes), again) != 0 ||
      again.size() != sizes.size())
    std::abort();
  for (size_t i = 0; i < sizes.size(); ++i)
    if (again[i]->presetName() != sizes[i]->presetName() || again[i]->dimensionUnits() != sizes[i]->dimensionUnits() ||
        again[i]->horizontalValue() != sizes[i]->horizontalValue() ||
        again[i]->verticalValue() != sizes[i]->verticalValue())
      std::abort();
  return 0;
}
