// A host for the format plug-in in tests: it plays the selectors of an open, a save, an
// estimate and a file filter on a document held in memory, lends the plug-in our host's
// handle and buffer procedures, and keeps the data fork in a real file. Failures of the
// host (a full disk, buffers refused above a size, the user cancelling) can be asked for.
#pragma once

#include <PSHostAPI/PIFormat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace formattest {

struct Document {
  int32_t width = 0;
  int32_t height = 0;
  int16_t mode = 3;    // the host's image mode
  int16_t depth = 8;   // 8 or 16 bits per sample; 16-bit samples in the host's 0..32768
  int16_t planes = 3;
  std::vector<std::vector<uint16_t>> samples;  // per plane, row by row
  double hRes = 72.0, vRes = 72.0;
  std::vector<uint8_t> resources;
  std::vector<uint8_t> profile;
  bool hasLayer = false;

  uint16_t& at(int plane, int x, int y) { return samples[size_t(plane)][size_t(y) * size_t(width) + size_t(x)]; }
};

// A document of the size, mode and depth with varied samples.
Document MakeDocument(int32_t width, int32_t height, int16_t mode, int16_t depth, int16_t planes, uint32_t seed);

struct Band {
  VRect rect;
  int16_t loPlane, hiPlane, colBytes;
  int32_t planeBytes;
  int32_t rowBytes, maxValue;
};

class FormatHost {
 public:
  FormatHost();
  ~FormatHost();

  // Each plays the selectors of one operation and returns the first non-zero result.
  int16_t Save(const Document& document, const std::string& path);
  int16_t Open(const std::string& path, Document& document);
  int16_t Estimate(const Document& document, int32_t* minimum, int32_t* maximum);
  int16_t Filter(const std::string& path);

  // Host behaviours.
  int64_t diskFullAfter = -1;       // bytes the data fork takes before it is full
  int32_t largestBuffer = INT32_MAX;  // buffers above this size are refused
  int32_t cancelAfterAborts = -1;   // the abort procedure answers "cancel" from this call on
  bool canUseICCProfiles = true;
  int64_t largestDocument = INT64_MAX;  // pixels of the largest document the host opens
  int32_t resourceSizeClaim = -1;        // when set, the resource size the record states

  // What the plug-in did.
  std::vector<int32_t> writes;  // sizes of the data-fork writes
  std::vector<Band> bands;      // the record at each advance
  std::vector<uint16_t> rawSamples;  // samples as the plug-in handed them when opening, plane 0
  int32_t abortCalls = 0;
  int16_t openedMode = 0, openedDepth = 0, openedPlanes = 0;
  std::vector<uint8_t> openedResources, openedProfile;
  int32_t openedHRes = 0, openedVRes = 0;

 private:
  int16_t Play(int16_t selector);
  static OSErr AdvanceState();
  static Boolean Abort();
  static void Progress(int32_t, int32_t);
  static OSErr SetPosition(void* refcon, int64_t offset);
  static OSErr Read(void* refcon, void* buffer, int32_t* count);
  static OSErr Write(void* refcon, const void* buffer, int32_t* count);
  static OSErr Allocate(int32_t size, BufferID* id);
  void Prepare(const std::string& path, const char* mode);
  void Finish();

  FormatRecord mRecord{};
  PIDataFork mFork{};
  BufferProcs mBufferProcs{};
  ReadImageDocumentDesc mDocumentInfo{};
  ReadLayerDesc mLayer{};
  SPPlatformFileLocationW mFileLocation{};
  intptr_t mData = 0;
  FILE* mFile = nullptr;
  int64_t mWritten = 0;
  Document* mDocument = nullptr;
  const Document* mSource = nullptr;
};

}  // namespace formattest
