// ZRCoreStackModel: the root of a photo's stack: the groups in stack order, and the
// settings of the photo the stack was made for (orientation and size), which archives
// carry so that settings can be checked against a photo.
#pragma once

#include <ZRQtStack/ZRCoreStackNode.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <QString>

#include <stdint.h>

class ZRCoreStackBundle;
class ZRCoreStackGroup;

class ZRQTSTACK_EXPORT ZRCoreStackModel : public ZRCoreStackNode {
 public:
  ZRCoreStackModel();

  // The controller that owns the model (lent; set by the controller).
  ZRCoreStackCtrlr* stackCtrlr() const override { return mCtrlr; }
  void setStackCtrlr(ZRCoreStackCtrlr* ctrlr) { mCtrlr = ctrlr; }

  int32_t groupCount() const { return childCount(); }
  ZRCoreStackGroup* groupAtIndex(int32_t index) const;          // lent, or null
  ZRCoreStackGroup* groupWithClassID(const QString& classID) const;  // lent, or null
  // Every bundle of every group in stack order; the first and the last (lent), or null.
  ZRCoreStackBundle* firstBundle() const;
  ZRCoreStackBundle* lastBundle() const;

  int32_t orientation() const { return mOrientation; }
  void setOrientation(int32_t orientation) { mOrientation = orientation; }
  int32_t photoWidth() const { return mPhotoWidth; }
  int32_t photoHeight() const { return mPhotoHeight; }
  void setPhotoSize(int32_t width, int32_t height);
  bool modelStageOne() const { return mStageOne; }
  void setModelStageOne(bool on) { mStageOne = on; }
  bool modelStageOneCached() const { return mStageOneCached; }
  void setModelStageOneCached(bool on) { mStageOneCached = on; }

 protected:
  ~ZRCoreStackModel() override;
  bool acceptsChildType(int32_t type) const override;

 private:
  ZRCoreStackCtrlr* mCtrlr = nullptr;  // not retained: the controller owns the model
  int32_t mOrientation = 1;            // EXIF orientation
  int32_t mPhotoWidth = 0;
  int32_t mPhotoHeight = 0;
  bool mStageOne = false;
  bool mStageOneCached = false;
};
