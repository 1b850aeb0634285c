#pragma once
// Collects what the encoder produces for one file (the image, frame and panel records,
// each screen's coded plane with its segment sizes, colour tables, user data, the size
// curve), lays it out as a KWAV file, answers its size and segment structure, and hands
// it out in pieces of any size.
//
// Order of use: SetFile; SetImage; per frame its colour table (AddColorTable), SetFrame,
// per panel SetPanel and SetScreens; user data before the first BufferLength;
// BufferLength; GetNumSegments and GetSegmentPercentage; SetCurve; BufferLength again;
// then Write pieces until the total is handed out.
//
// Thread safety: every operation holds mLock (a semaphore of count 1), so the encoder's
// panel workers may call SetPanel and SetScreens from several threads. Every pointer
// handed in (planes, contents, tables, the curve) is +1: the writer owns it from then on,
// also when the call fails.
#include "KWAVRecords.h"

#include <ResizeEngine/Semaphore.h>

#include <cstdint>
#include <memory>

class Curve;
class DataBuffer;
class ImageColorTable;
class KWAVFileWriter;

class KWAVFormatWriter {
 public:
  KWAVFormatWriter();
  ~KWAVFormatWriter();
  KWAVFormatWriter(const KWAVFormatWriter&) = delete;
  KWAVFormatWriter& operator=(const KWAVFormatWriter&) = delete;

  uint32_t SetFile();
  void Deallocate();
  uint32_t SetImage(const KWAVImage& image);
  uint32_t SetFrame(uint32_t frame, const KWAVFrame& record);
  uint32_t SetPanel(uint32_t frame, uint32_t panel, const KWAVPanel& record);
  uint32_t SetScreen(uint32_t frame, uint32_t panel, uint32_t screen, DataBuffer* plane, uint16_t segments,
                     const uint32_t* sizes, uint16_t preserve);
  uint32_t SetScreens(uint32_t frame, uint32_t panel, DataBuffer** planes, const uint16_t* segments,
                      const uint32_t* const* sizes, uint16_t preserve);
  uint32_t AddColorTable(ImageColorTable* table, uint32_t& index);
  // Refused (4) once the file has been measured: the entry could not be laid out any more.
  uint32_t SetUserData(uint32_t frame, uint32_t id, DataBuffer* content);
  uint32_t SetCurve(Curve* curve);
  uint32_t GetNumColorTables();

  uint32_t BufferLength(uint32_t& length);
  uint32_t GetNumSegments(uint16_t& count);
  float GetSegmentPercentage(uint16_t segment);
  // The whole file into target (rewound first).
  uint32_t Write(DataBuffer& target);
  // The next piece of at most length bytes into target (rewound first); length becomes
  // the bytes handed out.
  uint32_t Write(DataBuffer& target, uint32_t& length);
  void dump();

 private:
  std::unique_ptr<KWAVFileWriter> mFile;
  uint32_t mTotalLength = 0;
  uint32_t mHandedOut = 0;
  bool mMeasured = false;
  Semaphore mLock;  // guards everything above
};
