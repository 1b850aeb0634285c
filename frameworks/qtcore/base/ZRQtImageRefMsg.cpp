/*
 * Puts an image into the message's place, releasing whatever was there before.
 */
#include <ZRQtBase/ZRQtImageRefMsg.h>

void ZRQtImageRefMsg::setImage(__ZRImage* image) const {
  if (!mPlace) {
    if (image) ZRImageRelease(image);
    return;
  }
  if (*mPlace && *mPlace != image) ZRImageRelease(*mPlace);
  *mPlace = image;
}
