#pragma once
// The file: signature, header size, the file's tags block (build number, colour tables,
// size curve, file-level user data), then the image.
#include "KWAVComponentWriter.h"
#include "KWAVRecords.h"

#include <ResizeEngine/ImageColorTable.h>

#include <memory>
#include <vector>

class Curve;
class KWAVImageWriter;

class KWAVFileWriter : public KWAVComponentWriter {
 public:
  ~KWAVFileWriter() override;
  const char* rttiName() const override { return "KWAVFileWriter"; }
  uint32_t GetHeaderSizeRecursive(uint32_t& size) override;
  uint32_t WriteHeader(DataBuffer& target) override;
  KWAVComponentWriter* AllocateSubItem() override;

  uint32_t SetImage(const KWAVImage& image);
  uint32_t SetFrame(uint32_t frame, const KWAVFrame& record);
  uint32_t SetPanel(uint32_t frame, uint32_t panel, const KWAVPanel& record);
  uint32_t SetScreen(uint32_t frame, uint32_t panel, uint32_t screen, DataBuffer* plane, uint16_t segments,
                     const uint32_t* sizes, uint16_t preserve);
  uint32_t NumScreens(uint32_t frame);
  // frame 0xFFFFFFFF: the file. content: +1.
  uint32_t SetUserData(uint32_t frame, uint32_t id, DataBuffer* content);
  // table: +1.
  uint32_t AddColorTable(ImageColorTable* table, uint32_t& index);
  uint32_t NumColorTables() const { return uint32_t(mColorTables.size()); }
  // curve: +1, deleted before the call returns.
  uint32_t SetCurve(Curve* curve);

  // Copies n bytes of the file from offset into target; n becomes the bytes copied.
  uint32_t Write(DataBuffer& target, uint32_t& n, uint32_t offset);
  using KWAVComponentWriter::Write;

  static uint32_t WriteColorTables(uint32_t count, ImageColorTable* const* tables, DataBuffer& target);
  static uint32_t WriteCurve(Curve* curve, DataBuffer& target);

 private:
  uint32_t MakeColorTablesTag();
  void DeleteColorTables();
  uint32_t MakeHeaderBuffer();
  KWAVImageWriter* Image();

  std::vector<ImageColorTable*> mColorTables;  // owned
  std::unique_ptr<DataBuffer> mHeaderBuffer;
};
