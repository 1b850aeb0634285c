// The engine's decoded sensor data of one file: a LibRaw handle after unpacking, which
// develops again with other parameters as often as asked, and the camera it came from.
// One development at a time: the handle is LibRaw's working state.
#pragma once

#include <ZRLumex/ZRLumex.h>

#include <libraw/libraw.h>

#include <mutex>
#include <string>
#include <vector>

class LumexCameras;

class LumexSource {
 public:
  LumexSource() = default;
  LumexSource(const LumexSource&) = delete;
  LumexSource& operator=(const LumexSource&) = delete;
  ~LumexSource();

  // Opens the file, checks its camera against the table and unpacks the sensor data.
  // 1068 for a file LibRaw cannot read or a camera the table lacks, 1007 on a cancel.
  int32_t Open(const std::string& path, const LumexCameras& cameras, __ZRProgress* progress);

  // Develops into a new RGB image (+1 in *image) of `depth` bits (8 or 16), at half size
  // when asked, with an opaque fourth plane when asked. `parameters` may be null.
  int32_t Develop(const ZRRAWPARAMETERS* parameters, int32_t depth, bool half, bool addAlpha,
                  ZRImageDataSourceType source, __ZRProgress* progress, __ZRImage** image);

  // Develops the full frame once more into linear camera RGB without white balance and
  // fills the record's linear data, colour matrix, multipliers and levels from it; the
  // samples stay with this source.
  int32_t DevelopLinear(__ZRProgress* progress, ZRLumexData& record);

  const std::string& Path() const { return mPath; }
  std::string Make() const;
  std::string Model() const;
  // The lens the file names (maker and model), empty when it names none.
  std::string LensMaker() const;
  std::string LensModel() const;
  // The developed frame's size before any turn, and its EXIF orientation.
  ZRSize FrameSize() const;
  int32_t Orientation() const;
  // The sensor's size and the 35 mm scale factor (0 when the file does not tell it).
  ZRLumexCameraData CameraData() const;

 private:
  // Runs LibRaw's development with the parameters set and hands out its image (to be
  // freed with libraw_dcraw_clear_mem) of three samples a pixel at `depth` bits.
  int32_t Process(int32_t depth, __ZRProgress* progress, libraw_processed_image_t*& developed);

  std::mutex mLock;  // guards the handle's working state during a development
  libraw_data_t* mRaw = nullptr;
  std::vector<uint16_t> mLinear;  // linear camera RGB once DevelopLinear ran
  std::string mPath;
  // As the file has them: a development changes LibRaw's own fields (half size, no turn).
  ZRSize mFrame{0, 0};
  int mFlip = 0;
};

// The system's code for a LibRaw result.
int32_t LumexResult(int libraw);
