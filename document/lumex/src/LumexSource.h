// The engine's decoded sensor data of one file: a LibRaw handle after unpacking, which
// develops again with other parameters as often as asked, and the camera it came from.
// One development at a time: the handle is LibRaw's working state.
#pragma once

#include <ZRLumex/ZRLumex.h>

#include <libraw/libraw.h>

#include <mutex>
#include <string>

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

  const std::string& Path() const { return mPath; }
  std::string Make() const;
  std::string Model() const;
  // The developed frame's size before any turn, and its EXIF orientation.
  ZRSize FrameSize() const;
  int32_t Orientation() const;
  // The sensor's size and the 35 mm scale factor (0 when the file does not tell it).
  ZRLumexCameraData CameraData() const;

 private:
  std::mutex mLock;  // guards the handle's working state during a development
  libraw_data_t* mRaw = nullptr;
  std::string mPath;
  // As the file has them: a development changes LibRaw's own fields (half size, no turn).
  ZRSize mFrame{0, 0};
  int mFlip = 0;
};

// The system's code for a LibRaw result.
int32_t LumexResult(int libraw);
