// ZRVariant: one value of any of 22 kinds, tagged with its kind (0 when empty). It is the
// argument type of the messages that tools and overlays exchange. A value goes in as one
// kind and comes out as the same kind: nothing is ever converted.
//
//   kind  value                      test               getter
//    0    none (empty)               isEmpty            -
//    1    unsigned char              isUInt8            uint8Value
//    2    unsigned short             isUInt16           uint16Value
//    3    short                      isInt16            int16Value
//    4    unsigned int               isUInt32           uint32Value
//    5    int                        isInt32            int32Value
//    6    long long                  isInt64            int64Value
//    7    float                      isFloat            floatValue
//    8    double                     isDouble           doubleValue
//    9    bool                       isBool             boolValue
//   10    ZRPoint                    isZRPoint          zrPointValue
//   11    ZRPointF                   isZRPointF         zrPointFValue
//   12    ZRSize                     isZRSize           zrSizeValue
//   13    ZRSizeF                    isZrSizeF          zrSizeFValue
//   14    ZRRect                     isZRRect           zrRectValue
//   15    ZRRectF                    isZRRectF          zrRectFValue
//   16    ZROrientation              isZROrientation    zrOrientationValue
//   17    ZRPreviewScene             isZRPreviewScene   zrPreviewSceneValue
//   18    ZRColor                    isColor            colorValue
//   19    ZRString                   isString           stringValue
//   20    ZRStringList               isStringList       stringListValue
//   21    std::vector<int32_t>       isIntVector        intVectorValue
//   22    CBaseCore* (retained)      isObjectPtr        objectPtrValue
//
// Ownership: the variant owns a heap copy of every value of kinds 1 to 21 (copying a
// variant copies the value deeply: strings, lists, vectors and colours included) and frees
// it when it is cleared, assigned or destroyed. For kind 22 it holds one reference to the
// object; a null object gives kind 22 with no object.
//
// A getter returns a reference to the stored value, which the caller may read or change in
// place. Asking for a kind the variant does not hold changes nothing in the variant: an
// empty variant logs 1003 and a variant of another kind logs 1005, and the getter returns
// a reference to a neutral value (0, false, a zero record, an empty string, list or vector,
// opaque black, a null object) private to the calling thread, valid until that thread's
// next such call; writing to it reaches no variant.
//
// Nothing throws: a value that cannot be copied for want of memory logs 1002 and leaves
// the variant empty. Not thread-safe: one variant belongs to one thread at a time.
#pragma once

#include "CBaseCore.h"
#include "ZRColor.h"
#include "ZRCoreExport.h"
#include "ZRGeometry.h"
#include "ZRString.h"

#include <stdint.h>

#include <vector>

class ZRCORE_EXPORT ZRVariant {
 public:
  ZRVariant();  // empty
  ZRVariant(unsigned char value);
  ZRVariant(unsigned short value);
  ZRVariant(short value);
  ZRVariant(unsigned int value);
  ZRVariant(int value);
  ZRVariant(long long value);
  ZRVariant(float value);
  ZRVariant(double value);
  ZRVariant(bool value);
  ZRVariant(const ZRPoint& value);
  ZRVariant(const ZRPointF& value);
  ZRVariant(const ZRSize& value);
  ZRVariant(const ZRSizeF& value);
  ZRVariant(const ZRRect& value);
  ZRVariant(const ZRRectF& value);
  ZRVariant(const ZROrientation& value);
  ZRVariant(const ZRPreviewScene& value);
  ZRVariant(const ZRColor& value);
  ZRVariant(const ZRString& value);
  ZRVariant(const ZRStringList& value);
  ZRVariant(const std::vector<int32_t>& value);
  // Retains the object when it is not null.
  ZRVariant(CBaseCore* object);
  // Text would otherwise turn silently into the bool kind; say ZRVariant(ZRString(text)).
  ZRVariant(const char* text) = delete;
  // Starts empty and assigns.
  ZRVariant(const ZRVariant& other);
  virtual ~ZRVariant();  // clear()

  // Each answers whether the kind is exactly its own.
  virtual bool isEmpty() const;
  virtual bool isUInt8() const;
  virtual bool isUInt16() const;
  virtual bool isInt16() const;
  virtual bool isUInt32() const;
  virtual bool isInt32() const;
  virtual bool isInt64() const;
  virtual bool isFloat() const;
  virtual bool isDouble() const;
  virtual bool isBool() const;
  virtual bool isZRPoint() const;
  virtual bool isZRPointF() const;
  virtual bool isZRSize() const;
  virtual bool isZrSizeF() const;
  virtual bool isZRRect() const;
  virtual bool isZRRectF() const;
  virtual bool isZROrientation() const;
  virtual bool isZRPreviewScene() const;
  virtual bool isColor() const;
  virtual bool isString() const;
  virtual bool isStringList() const;
  virtual bool isIntVector() const;
  virtual bool isObjectPtr() const;

  // The stored value, to read or change in place; see the header comment for a kind the
  // variant does not hold.
  virtual unsigned char& uint8Value();
  virtual unsigned short& uint16Value();
  virtual short& int16Value();
  virtual unsigned int& uint32Value();
  virtual int& int32Value();
  virtual long long& int64Value();
  virtual float& floatValue();
  virtual double& doubleValue();
  virtual bool& boolValue();
  virtual ZRPoint& zrPointValue();
  virtual ZRPointF& zrPointFValue();
  virtual ZRSize& zrSizeValue();
  virtual ZRSizeF& zrSizeFValue();
  virtual ZRRect& zrRectValue();
  virtual ZRRectF& zrRectFValue();
  virtual ZROrientation& zrOrientationValue();
  virtual ZRPreviewScene& zrPreviewSceneValue();
  virtual ZRColor& colorValue();
  virtual ZRString& stringValue();
  virtual ZRStringList& stringListValue();
  virtual std::vector<int32_t>& intVectorValue();
  // The stored object pointer itself (borrowed; null for kind 22 without an object).
  // Replacing the pointer through the reference bypasses the variant's reference: keep
  // the counts balanced yourself.
  virtual CBaseCore*& objectPtrValue();

  // Read-only faces of the getters, for variants passed by constant reference.
  const unsigned char& uint8Value() const { return mutableSelf().uint8Value(); }
  const unsigned short& uint16Value() const { return mutableSelf().uint16Value(); }
  const short& int16Value() const { return mutableSelf().int16Value(); }
  const unsigned int& uint32Value() const { return mutableSelf().uint32Value(); }
  const int& int32Value() const { return mutableSelf().int32Value(); }
  const long long& int64Value() const { return mutableSelf().int64Value(); }
  const float& floatValue() const { return mutableSelf().floatValue(); }
  const double& doubleValue() const { return mutableSelf().doubleValue(); }
  const bool& boolValue() const { return mutableSelf().boolValue(); }
  const ZRPoint& zrPointValue() const { return mutableSelf().zrPointValue(); }
  const ZRPointF& zrPointFValue() const { return mutableSelf().zrPointFValue(); }
  const ZRSize& zrSizeValue() const { return mutableSelf().zrSizeValue(); }
  const ZRSizeF& zrSizeFValue() const { return mutableSelf().zrSizeFValue(); }
  const ZRRect& zrRectValue() const { return mutableSelf().zrRectValue(); }
  const ZRRectF& zrRectFValue() const { return mutableSelf().zrRectFValue(); }
  const ZROrientation& zrOrientationValue() const { return mutableSelf().zrOrientationValue(); }
  const ZRPreviewScene& zrPreviewSceneValue() const { return mutableSelf().zrPreviewSceneValue(); }
  const ZRColor& colorValue() const { return mutableSelf().colorValue(); }
  const ZRString& stringValue() const { return mutableSelf().stringValue(); }
  const ZRStringList& stringListValue() const { return mutableSelf().stringListValue(); }
  const std::vector<int32_t>& intVectorValue() const { return mutableSelf().intVectorValue(); }
  CBaseCore* const& objectPtrValue() const { return mutableSelf().objectPtrValue(); }

  // Frees this variant's value, then gives it its own copy of the source's value and
  // kind (one more reference for an object). Assignment to itself does nothing.
  virtual ZRVariant& operator=(const ZRVariant& other);
  // Frees the value by its kind; the variant becomes empty.
  virtual void clear();

  // Each frees the current value and stores a new copy of the given one under the
  // builder's own kind (the object builder retains a non-null object).
  virtual void createUInt8(const unsigned char& value);
  virtual void createUInt16(const unsigned short& value);
  virtual void createInt16(const short& value);
  virtual void createUInt32(const unsigned int& value);
  virtual void createInt32(const int& value);
  virtual void createInt64(const long long& value);
  virtual void createFloat(const float& value);
  virtual void createDouble(const double& value);
  virtual void createBool(const bool& value);
  virtual void createZRPoint(const ZRPoint& value);
  virtual void createZRPointF(const ZRPointF& value);
  virtual void createZRSize(const ZRSize& value);
  virtual void createZRSizeF(const ZRSizeF& value);
  virtual void createZRRect(const ZRRect& value);
  virtual void createZRRectF(const ZRRectF& value);
  virtual void createZROrientation(const ZROrientation& value);
  virtual void createZRPreviewScene(const ZRPreviewScene& value);
  virtual void createZRColor(const ZRColor& value);
  virtual void createZRString(const ZRString& value);
  virtual void createZRStringList(const ZRStringList& value);
  virtual void createIntVector(const std::vector<int32_t>& value);
  virtual void createObjectPtr(CBaseCore* object);

  // Forgets the value without freeing it (kind 0, no value): only for a value whose
  // ownership has already passed elsewhere. Anything else leaks the value (or keeps the
  // object's reference).
  virtual void reset();

 private:
  ZRVariant& mutableSelf() const { return const_cast<ZRVariant&>(*this); }
  // Stores a heap copy of value under the kind of T, replacing the current value.
  template <typename T>
  void store(const T& value);
  // The stored value when the variant holds the kind of T, else the thread's neutral one.
  template <typename T>
  T& valueAs();

  int32_t mKind = 0;              // 0 when empty
  void* mValue = nullptr;         // owned heap copy for kinds 1 to 21, else null
  CBaseCore* mObject = nullptr;   // retained object of kind 22 (may be null)
};

// Carries an untyped pointer as a reference-counted object, so a message can pass it in a
// variant. The pointer is not owned: destroying the container leaves the pointee alone.
class ZRCORE_EXPORT ZRVariantPointerContainer : public CBaseCore {
 public:
  explicit ZRVariantPointerContainer(void* value);  // borrowed
  // A new object (reference count 1) with the same pointer.
  ZRVariantPointerContainer(const ZRVariantPointerContainer& other);
  // Copies the pointer only; the reference count stays.
  ZRVariantPointerContainer& operator=(const ZRVariantPointerContainer& other);

  void setValue(void* value);  // borrowed
  void* value() const;

 private:
  void* mValue;
};
