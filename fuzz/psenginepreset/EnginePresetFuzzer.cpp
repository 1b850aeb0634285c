// Preset files for the engine filter: the bytes parsed and applied to a settings model bound
// to a pixel source, then every size the filter would read from the model.
#include <PSEngine/VTPSFilterRecordDataSource.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <stddef.h>
#include <stdint.h>

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  VTPSFilterRecordDataSource source;
  ScaleDialogModel model;
  model.Init(&source, 24, 18, 72.0, 3, 30000);
  std::vector<char> bytes(data, data + size);
  char* text = bytes.data();
  size_t length = bytes.size();
  if (model.LoadFromXMLPreset(text, length) != 0) return 0;
  const VTScene full = model.getFullScene();
  volatile double sink = full.hmag + full.vmag + model.Resolution(RU_PIXELS_PER_INCH) + model.AspectRatio();
  sink = sink + model.WidthD(DU_PIXELS) + model.HeightD(DU_PIXELS);
  if (model.HasCrop()) sink = sink + model.CropScene().width;
  (void)sink;
  return 0;
}
