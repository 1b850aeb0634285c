// The KWAV file-format plug-in: opens a KWAV file into the host's document band by band
// and saves a flat document band by band, with its image resources, its ICC profile and
// its resolution as user-data blocks of the file.
#pragma once

#include "KWAVCompressor.h"
#include "KWAVDecompressor.h"

#include <PSEngine/VTPluginBase.h>
#include <PSHostAPI/PIFormat.h>

#include <stdint.h>

class VTFormat : public Plugin {
 public:
  VTFormat() = default;
  ~VTFormat() override = default;

  // Handles one selector; true when the object is to be deleted. A failure sets the result
  // code and throws the object itself.
  bool Message(int16_t selector, void* record) override;
  int32_t DispatchMessage(int16_t selector);

  bool ValidateImageMode();
  int32_t CanWriteStart();
  int32_t GetLayerCount(int32_t* count);
  int32_t EstimateCompressedSize(double a, double b, double c);
  void DoWriteGUI();
  int32_t ValidateFormat();
  double GetHResolution();
  double GetVResolution();
  void UpdateImageRsrcDataResolution();
  int32_t GetMajorPSVersion();

  int32_t CompressionChoice() const { return mCompression; }

  // The largest piece of output written to the data fork at once.
  static constexpr int32_t kMaxOutputPiece = 4 * 1024 * 1024;

 private:
  int32_t ReadStart();
  int32_t ReadContinue();
  int32_t EstimateStart();
  int32_t WriteStart();
  int32_t WriteContinue();
  int32_t WriteOutput();
  double ResolutionAt(int offset);
  void SetBand(const STRectangle& band, int32_t pixelBytes, int16_t planes, int16_t planeBytes, void* data);
  void Abortable();

  FormatRecord* mRecord = nullptr;
  KWAVCompressor mCompressor;
  KWAVDecompressor mDecompressor;
  int32_t mCompression = 0;
};

// Makes a plug-in object.
VTFormat* AllocateFormatPlugin();

extern "C" __attribute__((visibility("default"))) void KestinResizeMainEngineFormat(int16_t selector,
                                                                                   void* formatRecord,
                                                                                   intptr_t* data,
                                                                                   int16_t* result);
