// ZRQtImageRefMsg: carries the place where a receiver is to put an image (an out
// reference) through a signal or a queued call, so the receiver can hand back a new image
// to the caller that waits. Copies share the place. The caller owns the place and whatever
// ends up in it (+1); it must outlive every copy that may still write.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <ZRCore/ZRImage.h>

#include <QMetaType>

class ZRQTBASE_EXPORT ZRQtImageRefMsg {
 public:
  explicit ZRQtImageRefMsg(__ZRImage** place = nullptr) : mPlace(place) {}

  __ZRImage** imageRef() const { return mPlace; }
  // The image in the place, lent; null without a place.
  __ZRImage* image() const { return mPlace ? *mPlace : nullptr; }
  // Puts `image` (+1, taken over) into the place, releasing what was there; without a
  // place the image is released.
  void setImage(__ZRImage* image) const;

 private:
  __ZRImage** mPlace;
};

Q_DECLARE_METATYPE(ZRQtImageRefMsg)
