// ZRCoreStackMips: the mip levels of one photo: level 0 is the photo itself, level n the
// 2 x 2 average of level n - 1 (an odd last row or column averages with itself), each
// made on its first request and kept, so previews at many magnifications reduce the
// photo once. Any thread may ask; the levels are made under the object's lock.
// Reference counted (CBaseCore).
#pragma once

#include <ZRQtPixels/ZRQtPixelsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRImageTypes.h>

#include <QMutex>
#include <QVector>

#include <stdint.h>

class ZRQTPIXELS_EXPORT ZRCoreStackMips : public CBaseCore {
 public:
  // The photo (retained; not null).
  explicit ZRCoreStackMips(__ZRImage* photo);

  __ZRImage* photo() const { return mLevels.first(); }  // lent
  // The deepest level there is: the first whose sides are both 1.
  int32_t maximumLevel() const { return mMaximumLevel; }
  // Lends level `level` (0 .. maximumLevel()): 0; 1005 for a level outside that range;
  // codes of the image store.
  int32_t levelImage(int32_t level, __ZRImage*& image);
  // The levels made so far, level 0 included.
  int32_t madeLevelCount() const;

 protected:
  ~ZRCoreStackMips() override;

 private:
  mutable QMutex mMutex;          // guards mLevels
  QVector<__ZRImage*> mLevels;    // one reference each
  int32_t mMaximumLevel = 0;
};
