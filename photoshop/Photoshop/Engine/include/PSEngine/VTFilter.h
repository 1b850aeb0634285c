// The engine filter plug-in: played by the engine automation once per pixel step, with a
// command descriptor whose record it resolves through the bundle's live-object registry.
// The resize module's VTFilter (ResizePipeline/VTFilter.h) has the name but another job: the
// module's is an object its action owns and calls directly, with no host messages, no
// command records and no scratch files; this one answers the host's filter selectors.
#pragma once

#include <PSEngine/VTPSFilterRecordDataSource.h>
#include <PSEngine/VTPluginBase.h>
#include <PSEngine/VTRecords.h>

#include <PSHostAPI/PIActions.h>
#include <PSHostAPI/PIFilter.h>

#include <cstdint>
#include <memory>

class ScaleDialogModel;

class VTFilter : public Plugin {
 public:
  VTFilter();
  ~VTFilter() override;

  bool Message(int16_t selector, void* parameters) override;
  int32_t DispatchMessage(int16_t selector);
  int32_t Parameters() { return 0; }
  int32_t Prepare() { return 0; }
  int32_t Start();
  int32_t Continue();
  int32_t Finish();

  int32_t GetScene(VTGetSceneData* record);
  int32_t SaveAlphaData(VTSaveAlphaData* record);
  int32_t SaveLayerData(VTSaveLayerData* record);
  int32_t WriteAlphaData(VTWriteAlphaData* record);
  int32_t WriteLayerData(VTWriteLayerData* record);
  int32_t WriteGalleryWrapData(VTWriteGalleryWrapData* record);
  int32_t StoreParams(VTGetSceneData* record);
  // The scene the resize produces: the model's target magnification over the whole image,
  // or over the part of the crop that lies inside it.
  VTScene ResizeScene() const;
  // Whether the command descriptor carries the key 'Path', readable or not.
  bool HasPresetKey() const;
  int32_t SetDescReturnCode(PIActionDescriptor descriptor, int32_t code);
  int32_t validateImageSize();
  int32_t GetMajorPSVersion();
  // A new descriptor with 'Rslt' = code handed back as the plug-in's descriptor.
  int32_t SetFilterReturnCode(FilterRecord* record, int32_t code);
  static int32_t snapToModulo(int32_t value, int32_t modulo) { return VTUtils::snapToModulo(value, modulo); }
  // Source samples halved into the host's 16-bit range ((width × height) / 2 samples, as
  // the callers' buffers hold pairs).
  static void scaleToPhotoshop16(uint16_t* destination, const uint16_t* source, int32_t width, int32_t height);

 private:
  FilterRecord* mRecord = nullptr;
  VTPSFilterRecordDataSource mSource;
  uint32_t mCommand = 0;
  // The settings and size model, bound to mSource by each scene request.
  std::unique_ptr<ScaleDialogModel> mModel;
  FilterBatchSettings* mBatchSettings = nullptr;
  bool mMode = false;
};

// The entry the host calls (exported by the bundle under KestinResizeMainEngineFilter).
void VTFilterEntry(int16_t selector, void* parameters, intptr_t* data, int16_t* result);
