// ZRImageMipMapEntry: one mip level of a layer's or mask's image source: the level's image
// and a grid of block flags (a set flag: the block was announced to the layer filter since
// it last changed). The data source guards every entry with its mutex.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

#include <vector>

class ZRImageMipMapEntry : public CBaseCore {
 public:
  ZRImageMipMapEntry() = default;
  ~ZRImageMipMapEntry() override;

  // Retains the new image and releases the old one.
  void SetImage(__ZRImage* image);
  __ZRImage* GetImage() const { return mImage; }
  bool IsPresent() const { return mPresent; }
  void SetPresent(bool present) { mPresent = present; }
  // Absent again: no image, no grid.
  void Flush();
  // The grid for the image: ceil(height / size) rows, ceil(width / size) columns, all
  // flags clear.
  void CalcBlocks(int32_t blockSize);
  int32_t Rows() const { return mRows; }
  int32_t Columns() const { return mColumns; }
  // Blocks outside the grid read as clear and are not written.
  void SetBlockState(int32_t row, int32_t column, bool state);
  bool GetBlockState(int32_t row, int32_t column) const;
  void ClearAll();

 private:
  __ZRImage* mImage = nullptr;  // retained
  bool mPresent = false;
  int32_t mRows = 0;
  int32_t mColumns = 0;
  std::vector<uint8_t> mBlocks;  // column + row * columns
};
