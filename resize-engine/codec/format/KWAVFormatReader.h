#pragma once
// Answers what the decompressor needs of a KWAV file from the bytes that have arrived so
// far: whether the header segment is complete, how much of the file is present, the
// image, frame and panel records, the screens' coded data, and the tags (colour tables,
// size curve, user data). The caller hands over one growing input and calls SetBuffer
// again after every append; each call parses the headers again from the start.
//
// Thread safety: every public operation holds mLock (a semaphore of count 1) for its
// whole duration, so that decoder workers may ask for panels and screens concurrently;
// nothing below the format reader locks. The reader never owns the input: the caller
// keeps it alive and unchanged except for appending.
//
// Frame, panel and screen numbers at or beyond the counts are refused with 4; operations
// that need the header answer 3 while it is incomplete.
#include "KWAVRecords.h"

#include <ResizeEngine/Semaphore.h>

#include <cstdint>
#include <memory>

class Curve;
class DataBuffer;
class ImageColorTable;
class KWAVFileReader;
class KWAVFrameReader;
class KWAVHeaderTagReader;

class KWAVFormatReader {
 public:
  static constexpr uint32_t kFileLevel = 0xFFFFFFFF;

  KWAVFormatReader();
  ~KWAVFormatReader();
  KWAVFormatReader(const KWAVFormatReader&) = delete;
  KWAVFormatReader& operator=(const KWAVFormatReader&) = delete;

  // buffer: borrowed. 0, 3 (the input ends inside a needed header) or another error.
  uint32_t SetBuffer(DataBuffer* buffer);
  // Appends length bytes (borrowed) at the end of buffer (borrowed; the input given to
  // SetBuffer, growable) and parses it again, all under the lock, so that decoder workers
  // reading the input meanwhile never see it change under them. The buffer's read
  // position is kept. Results as SetBuffer; the buffer's write error when the bytes do not
  // fit (nothing is parsed then).
  uint32_t Append(DataBuffer* buffer, const void* bytes, uint32_t length);
  bool HeaderComplete();
  uint32_t HeaderSize();
  uint32_t TotalSize();
  uint32_t ActualSize();
  uint32_t SetPanelCaching(uint32_t count);
  uint32_t ScreenSizes(uint32_t frame, uint32_t panel, uint32_t* sizes);
  uint32_t MaximumScreenSizes(uint32_t frame, uint32_t* sizes);
  uint32_t MaximumPanelSizes(uint32_t frame, uint32_t& width, uint32_t& height);
  uint32_t GetImage(KWAVImage& image);
  // The record's colour space refers to the reader's label bytes, valid until the next
  // frame is loaded or the input is parsed again (CloneGenericLabels to keep them).
  uint32_t GetFrame(uint32_t frame, KWAVFrame& record);
  uint32_t GetPanel(uint32_t frame, uint32_t panel, KWAVPanel& record);
  // The screen's coded data, as far as present, into target (emptied first).
  uint32_t GetScreen(uint32_t frame, uint32_t panel, uint32_t screen, DataBuffer& target);
  uint32_t GetScreens(uint32_t frame, uint32_t panel, DataBuffer** targets);
  uint32_t GetNumSegments();
  uint32_t GetSegmentSize(uint16_t segment);

  uint32_t NumColorTables();
  uint32_t GetColorTable(uint32_t index, ImageColorTable& table);
  bool HasCurve();
  uint32_t GetCurve(Curve& curve);
  uint32_t GetNumUserDataTags(uint32_t frame, uint32_t& count);
  uint32_t GetNumUserDataTagsByID(uint32_t frame, uint32_t id, uint32_t& count);
  // list: as many entries as GetNumUserDataTagsByID counted.
  uint32_t GetUserDataIndexListByID(uint32_t frame, uint32_t id, uint32_t* list);
  uint32_t GetUserInfo(uint32_t frame, uint32_t index, uint32_t& id, uint32_t& length);
  uint32_t GetUserData(uint32_t frame, uint32_t index, DataBuffer& target);

  // 0 when the buffer starts with the signature, 4 when it does not, 3 when it is too
  // short to tell. Rewinds the buffer first.
  static uint32_t TestIfValid(DataBuffer& buffer);

 private:
  uint32_t LoadFrame(uint32_t frame, KWAVFrameReader*& reader);
  uint32_t UserDataTag(uint32_t frame, KWAVHeaderTagReader*& tag);
  // Walks the user-data entries; visit(index, id, length, content) returns true to stop.
  template <class Visit>
  uint32_t WalkUserData(uint32_t frame, Visit visit);

  std::unique_ptr<KWAVFileReader> mFile;
  Semaphore mLock;  // guards mFile and everything below it
};
