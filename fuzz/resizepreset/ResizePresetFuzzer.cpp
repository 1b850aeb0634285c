// ".ZRResize" preset files for the resize module: the bytes parsed and applied to a settings
// model bound to an image source, as the dialog and as a batch run apply them, then every size,
// tile rectangle and the writer over the settings they left.
#include <CoreFoundation/ZRCFRef.h>
#include <ResizeSettings/ScaleDialogModel.h>

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace {

// Keeps what the model writes, as the module's image source does.
class Source : public VTSettingsSource {
 public:
  VTEngineSettings engineSettings() const override { return settings; }
  void setEngineSettings(const VTEngineSettings& s) override { settings = s; }
  int32_t checkInvalidateGalleryWings() override { return 0; }
  void resetAlgorithmVars() override {}
  void resetGrain() override {}
  void resetSharpening() override {}
  bool galleryWrapOn() const override { return on; }
  int32_t galleryWrapMethod() const override { return method; }
  int32_t galleryWrapSize() const override { return size; }
  // The mask keeps the index within the four floats for whatever channel is asked: 4 reads
  // colour[0] and -1 reads colour[3].
  float overlay(int channel) const override { return colour[channel & 3]; }
  void enableGalleryWrap(bool value) override { on = value; }
  void setGalleryWrapMethod(int32_t value) override { method = value; }
  void setGalleryWrapSize(int32_t value) override { size = value; }
  void SetGalleryWrapOverlayColorR(float v) override { colour[0] = v; }
  void SetGalleryWrapOverlayColorG(float v) override { colour[1] = v; }
  void SetGalleryWrapOverlayColorB(float v) override { colour[2] = v; }
  void SetGalleryWrapOverlayColorA(float v) override { colour[3] = v; }
  void setCropScene(const VTScene& scene) override { crop = scene; }
  void tilingEnabled(bool value) override { tiling = value; }
  float cropAngleDegrees() const override { return angle; }
  void setCropAngleDegrees(float value) override { angle = value; }

  VTEngineSettings settings;
  bool on = false, tiling = false;
  int32_t method = 4, size = 0;
  float colour[4] = {0, 0, 0, 0}, angle = 0;
  VTScene crop;
};

void Exercise(ScaleDialogModel& model) {
  // The sums go into a volatile so that the compiler must produce the results, though nobody reads
  // them.
  volatile double sink = model.WidthD(DU_PIXELS) + model.HeightD(DU_CM) + model.Resolution(RU_PIXELS_PER_CM) +
                         model.AspectRatio() + model.LeftD() + model.TopD();
  sink = sink + model.TileWidth(TU_PERCENT) + model.TileHeight(TU_CM) + model.TileOverlap(TU_PERCENT);
  sink = sink + model.GalleryWrapThickness(TU_PERCENT) + model.GetWholeTiledWidth() + model.GetWholeTiledHeight();
  const int columns = model.GetHorizontalTileCount(), rows = model.GetVerticalTileCount();
  // The last tile of the grid, as the tiling output asks for it.
  const VTRect last = model.GetTileRect(columns > 0 ? columns - 1 : 0, rows > 0 ? rows - 1 : 0);
  sink = sink + double(last.right - last.left) + model.NumCols() + model.NumRows();
  (void)sink;
  ZRCFRef<> written(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  if (written.get()) model.SavePreset(static_cast<CFMutableDictionaryRef>(const_cast<void*>(written.get())));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A writable copy, because the text loader takes a plain char pointer and the input is const.
  // Both passes read this one buffer, and it has to outlive the CFData made over it below.
  std::vector<char> bytes(data, data + size);
  {
    // Declared before the model that is given its address, so it is destroyed after it. The block
    // gives each pass its own source and model.
    Source source;
    ScaleDialogModel model(VTSettingsRules::ResizeModule());
    model.Init(&source, 24, 18, 72.0, 3, 30000);
    char* text = bytes.data();
    size_t length = bytes.size();
    // The outcome is not looked at: the model is exercised in whatever state the load left it,
    // after a refusal too.
    model.LoadFromXMLPreset(text, length);
    Exercise(model);
  }
  // The data borrows the vector's storage. kCFAllocatorNull as deallocator keeps CoreFoundation
  // from freeing memory that the vector owns.
  ZRCFRef<> wrapped(CFDataCreateWithBytesNoCopy(nullptr, reinterpret_cast<const UInt8*>(bytes.data()),
                                              CFIndex(bytes.size()), kCFAllocatorNull));
  ZRCFRef<> list(wrapped.get() ? CFPropertyListCreateWithData(nullptr, static_cast<CFDataRef>(wrapped.get()),
                                                            kCFPropertyListImmutable, nullptr, nullptr)
                             : nullptr);
  // A property list's root may also be an array, a string or a number, so the type is checked
  // before the cast. Bytes that don't parse give null, which CFGetTypeID must not be handed.
  if (list.get() && CFGetTypeID(list.get()) == CFDictionaryGetTypeID()) {
    Source source;
    // Set before Init, so the model meets a turned crop from its first call; the text pass leaves
    // the angle at 0.
    source.angle = 3;
    ScaleDialogModel model(VTSettingsRules::ResizeModule());
    model.Init(&source, 3000, 2000, 300.0, 3, 30000);
    model.LoadPreset(static_cast<CFDictionaryRef>(list.get()), true);
    Exercise(model);
  }
  return 0;
}
