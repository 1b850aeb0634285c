// The engine automation plug-in: resizes the open document inside the host by playing the
// host's own events for the document and the engine filter once per pixel step.
// The resize module's VTAction (ResizePipeline/VTAction.h) has the name but another job: it
// is an object of the module that works on the application's document directly, while this
// one is a plug-in that owns no pixels and only asks the host to play events. They share the
// engine's tiles, blitter, scenes and settings, never a library of their own.
#pragma once

#include <PSEngine/VTPluginBase.h>
#include <PSEngine/VTRecords.h>

#include <PSHostAPI/PIActions.h>

#include <cstdint>
#include <memory>
#include <vector>

enum LayerType : int32_t {
  kLayerUnknown = 0,
  kLayerPixel = 1,
  kLayerBackground = 2,
  kLayerGroupStart = 3,
  kLayerGroupEnd = 4,
  kLayerAdjustment = 5,
  kLayerSmartObject = 6,
  kLayerText = 7,
};

class VTAction : public AutomationPlugin {
 public:
  explicit VTAction(SPPluginRef plugin);
  ~VTAction() override;

  SPErr DoIt(PSActionsPlugInMessage* message) override;
  SPErr UnloadPlugin(SPInterfaceMessage* message) override;
  SPErr ReloadPlugin(SPInterfaceMessage* message) override;
  SPErr About(SPInterfaceMessage* message) override;
  virtual int32_t storeBatchParams(VTGetSceneData* data);
  virtual int32_t loadBatchParams(VTGetSceneData* data);

  int32_t run();
  int32_t getScene(VTGetSceneData* data);
  int32_t playEvent(PIActionDescriptor descriptor, PIDialogPlayOptions options);

  // Document operations.
  int32_t getDocumentInfo();
  int32_t getDocumentInfo2(int32_t* width, int32_t* height);
  int32_t rotateDoc(double angle);
  int32_t cropDocument(const VRect& rect, double resolution);
  int32_t resizeDocument(int32_t width, int32_t height, double resolution);
  int32_t resizeCanvas(int32_t width, int32_t height, double resolution);
  int32_t changeResolution(double resolution);
  int32_t makeNewDocument(int32_t width, int32_t height, double resolution);
  int32_t makeDuplicateDocument(const char* name);
  int32_t selectHistory(const char* snapshotName);
  int32_t clearHistory();
  int32_t closeDocument();
  int32_t getDocumentID(int32_t* id);
  int32_t selectDocumentByID(int32_t id);
  int32_t changeMode(uint32_t modeClass);
  int32_t getCompositeChannelCount() const;
  int32_t getAlphaChannelCount() const { return mChannelCount - getCompositeChannelCount(); }

  // Layers and channels.
  int32_t getLayerType(int32_t index, LayerType* type);
  int32_t getLayerRefAt(int32_t index, PIActionReference reference);
  int32_t getAlphaRefAt(int32_t alphaIndex, PIActionReference reference);
  bool hasBackgroundLayer();
  int32_t isLayerVisible(int32_t index, bool* visible);
  int32_t isAlphaVisible(int32_t alphaIndex, bool* visible);
  int32_t setLayerVisible(int32_t index, bool visible);
  int32_t setAlphaVisible(int32_t alphaIndex, bool visible);
  int32_t selectLayerAt(int32_t index);
  int32_t selectAllChannels();
  int32_t selectChannelAt(int32_t channel);
  int32_t selectAlphaChannelAt(int32_t alphaIndex);
  int32_t allocAlphaData();
  int32_t allocLayerData();
  int32_t clearScratchDir();
  int32_t createScratchFiles();
  int32_t saveAlphaData();
  int32_t saveLayerData();
  int32_t writeAlphaData(VTGetSceneData* data);
  int32_t writeLayerData(VTGetSceneData* data);
  void disposeAlphaData();
  void disposeLayerData();
  int32_t applyCrop(VTGetSceneData* data, VTScene& cropScene);
  int32_t addGalleryWrap(VTScene& scene, VTGetSceneData* data);
  int32_t writeGalleryWrapData(VTScene& scene, VTGetSceneData* data);

  // What the run learnt of the document.
  double resolution() const { return mResolution; }
  int32_t width() const { return mWidth; }
  int32_t height() const { return mHeight; }
  int32_t channelCount() const { return mChannelCount; }
  int32_t layerCount() const { return mLayerCount; }
  int32_t pixelLayerCount() const { return mPixelLayerCount; }
  uint32_t mode() const { return mMode; }
  int32_t lastError() const { return mLastError; }
  const std::vector<VTLayerRecord>& layerRecords() const { return mLayers; }

  // Tests: the message the operations use.
  void setMessage(PSActionsPlugInMessage* message) { mMessage = message; }

 private:
  int32_t playCommand(uint32_t command, uint32_t key, void* record, PIDialogPlayOptions options);
  int32_t readVisible(PIActionReference reference, bool* visible);
  int32_t showOrHide(PIActionReference reference, bool visible);

  double mResolution = 72.0;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  int32_t mChannelCount = 0;
  int32_t mLayerCount = 0;
  int32_t mPixelLayerCount = 0;
  uint32_t mMode = 0;
  int32_t mLastError = 0;
  PIDialogPlayOptions mPlayOptions = 1;
  PSActionsPlugInMessage* mMessage = nullptr;
  std::vector<bool> mAlphaVisible;
  int32_t mAlphaCount = 0;
  std::vector<VTFileSpec> mAlphaFiles;
  std::vector<VTLayerRecord> mLayers;
  std::vector<std::vector<VTFileSpec>> mLayerFiles;  // the files each record points at
  char mScratchDir[kVTMaxPath + 1] = {};
  // The preset path of the parameters the run was played with, kept for every command
  // (the parameters themselves are replaced by the batch parameters after the scene).
  ASZString mPresetPath = nullptr;
  // Lives as long as the plug-in object; its address travels to the filter in the scene
  // record.
  std::unique_ptr<FilterBatchSettings> mBatchSettings;
};

// The entry the host calls (exported by the bundle under KestinResizeMainEngineAutomation).
SPErr VTActionEntry(const char* caller, const char* selector, void* message);
