// ZRCoreFilter: one filter of a stack item with the values of its parameters. The
// parameters and their types, ranges and defaults come from the filter's info (the filter
// parameter table, ZRCoreFilterMgr); a filter holds exactly those keys.
//
// Every write is brought into the parameter's range (ZRCoreFilterParamInfo::clamp) and
// reports whether the stored value changed. Numbers convert between float, integer and
// bool on read and write (an integer parameter written as a float is rounded, a bool
// written as a number is its being non-zero), so a pane control of another numeric kind
// still reaches the value; strings and vectors are only read and written as themselves.
// A key the filter does not have, or a value of a kind that does not convert, writes
// nothing and is logged (1016, 1025); reads of such keys give zero values.
//
// The render engine derives from this class for the filters that render; it sees every
// change through paramChanged and can take a copy of all values (values()) for a render
// that runs while the model is edited.
//
// Reference counted (CBaseCore). A filter belongs to the thread that owns its stack.
#pragma once

#include <ZRQtStack/ZRCoreFilterInfo.h>
#include <ZRQtStack/ZRCoreFilterParamInfo.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

#include <stdint.h>

class ZRCoreImage;

class ZRQTSTACK_EXPORT ZRCoreFilter : public CBaseCore {
 public:
  // A filter of the info's class (the info outlives it) with every value at its default.
  explicit ZRCoreFilter(const ZRCoreFilterInfo* info);

  const ZRCoreFilterInfo* filterInfo() const { return mInfo; }
  const QString& className() const { return mInfo->className(); }
  bool hasParam(CFStringRef key) const { return mInfo->paramIndex(key) >= 0; }
  // The description of the key's parameter, or null.
  const ZRCoreFilterParamInfo* paramInfo(CFStringRef key) const;

  float paramFloat(CFStringRef key) const;
  int32_t paramInt(CFStringRef key) const;
  bool paramBool(CFStringRef key) const;
  // Lent: valid until the value changes or the filter goes; null for a key that is no string.
  CFStringRef paramCFString(CFStringRef key) const;
  QString paramString(CFStringRef key) const;
  ZRVec2F paramZRVec2F(CFStringRef key) const;
  ZRPointF paramZRPointF(CFStringRef key) const;
  ZRVec3F paramZRVec3F(CFStringRef key) const;
  ZRRectF paramZRRectF(CFStringRef key) const;
  // The 16 values of a matrix parameter, row by row.
  QVector<float> paramMatrix(CFStringRef key) const;
  // One entry of a float array parameter (entry 0 for a plain float).
  float paramFloatAtIndex(CFStringRef key, int32_t index) const;

  // Each answers whether the stored value changed.
  bool setParamFloat(CFStringRef key, float value);
  bool setParamInt(CFStringRef key, int32_t value);
  bool setParamBool(CFStringRef key, bool value);
  bool setParamCFString(CFStringRef key, CFStringRef value);
  bool setParamString(CFStringRef key, const QString& value);
  bool setParamZRVec2F(CFStringRef key, ZRVec2F value);
  bool setParamZRPointF(CFStringRef key, ZRPointF value);
  bool setParamZRVec3F(CFStringRef key, ZRVec3F value);
  bool setParamZRRectF(CFStringRef key, ZRRectF value);
  bool setParamMatrix(CFStringRef key, const QVector<float>& values);
  bool setParamFloatAtIndex(CFStringRef key, int32_t index, float value);

  // Puts one parameter back to its default; whether it changed.
  bool resetKey(CFStringRef key);
  // Puts every parameter back to its default.
  void resetAll();
  // Whether each of the keys holds its default (unknown keys count as default).
  bool isKeysDefault(const QStringList& keys) const;
  // Whether every parameter, transient ones aside, holds its default.
  bool isDefault() const;
  // Equal class and equal values, transient parameters aside.
  bool isEqualTo(const ZRCoreFilter& other) const;

  // All values in table order (a copy, for a render that runs while the model changes).
  QVector<ZRCoreFilterParamValue> values() const { return mValues; }
  // The value of the parameter at the table index; the index must be in range.
  const ZRCoreFilterParamValue& valueAt(int32_t index) const { return mValues.at(index); }
  // Writes a value at the table index, clamped: whether it changed. A value of another
  // type writes nothing (false, logged).
  bool setValueAt(int32_t index, const ZRCoreFilterParamValue& value);

  // +1: the archive form of the values: key to value, transient parameters left out.
  CFMutableDictionaryRef createParamsDictionary() const;
  // Reads an archive form without changing the filter: into `staged` (table order, the
  // current values for keys the dictionary lacks, transient parameters at their default),
  // every value checked and clamped. 0; 1027 for a value of the wrong kind; unknown keys
  // are passed over (they may come from a later version).
  int32_t stageParamsDictionary(CFDictionaryRef params, QVector<ZRCoreFilterParamValue>& staged) const;
  // Takes values that stageParamsDictionary made (or values() of a filter of this class).
  void adoptValues(const QVector<ZRCoreFilterParamValue>& values);

  // +1: a new filter of this class with the same values and curve tables (through the
  // shared registry, so a rendering class copies as itself); null when the class cannot
  // be made.
  ZRCoreFilter* createCopy() const;

  // The rectangle (full-size pixels) a filter lays its gradients, textures, borders or
  // vignettes out on, whatever region or scale is rendered: the whole developed photo,
  // set by its bundle before each render. Empty until set (the filter then uses its
  // input's extent).
  ZRRectF referenceRect() const { return mReferenceRect; }
  void setReferenceRect(ZRRectF rect) { mReferenceRect = rect; }

  // Curve tables: the lookup tables a bundle builds from the curves its pane edits (the
  // curves are the bundle's, not parameters). A table is kCurveTableBytes: 256 entries of
  // red, green and blue floats. Filters that render curves read them by set number
  // (1 and 2 for the tone enhancer's composite and per-channel sets). setCurveTable
  // answers 1005 (logged) for a table of another size and keeps the old one; an empty
  // table removes the set.
  static constexpr int32_t kCurveTableBytes = 256 * 3 * static_cast<int32_t>(sizeof(float));
  int32_t setCurveTable(int32_t set, const QByteArray& table);
  QByteArray curveTable(int32_t set) const;  // empty when the set was never given

  // Automatic values of an analysis of the photo (`image`: a gamma-corrected mip of it),
  // as a dictionary of key to value that applyInfo takes (+1 into `values`). `function`
  // names the analysis (kAutoTone, kAutoColor, kAutoColorResponse). A filter that has no
  // such analysis answers 1025 and leaves `values` null; rendering filters that have one
  // override it.
  enum : int32_t { kAutoTone = 1, kAutoColor = 2, kAutoColorResponse = 3 };
  virtual int32_t createAutoValues(int32_t function, ZRCoreImage* image, CFMutableDictionaryRef& values) const;

 protected:
  // For createAutoValues: renders the whole of `image` (float32) and hands it to
  // `analysis`, whose values come back as a new mutable dictionary. 1005 for a null image.
  static int32_t analyseImage(ZRCoreImage* image, int32_t (*analysis)(__ZRImage*, CFDictionaryRef&),
                              CFMutableDictionaryRef& values);

 public:

  // Rendering. A filter takes up to kMaxInputImages input images (retained; input 0 is
  // the image it works on, others are maps some filters read) and the scale of the
  // render (render pixels per full-size pixel: parameters given in full-size pixels are
  // multiplied by it), and makes its output image from a copy of its values, so the
  // output stays as it is when the filter changes later. The plain filter, and every
  // rendering filter at its default values, hands out input 0 itself.
  static constexpr int32_t kMaxInputImages = 3;
  // 0; 1005 for an index outside 0 .. kMaxInputImages - 1 (logged). Null clears.
  int32_t setInputImage(int32_t index, ZRCoreImage* image);
  ZRCoreImage* inputImage(int32_t index) const;  // lent, or null
  float scale() const { return mScale; }
  // Values that are not above 0 keep the current scale.
  void setScale(float scale);
  // +1 in `out`: 0; 1005 without input 0 (logged) for filters that need one; `out` is
  // null on failure.
  virtual int32_t createOutputImage(ZRCoreImage*& out) const;

 protected:
  ~ZRCoreFilter() override;

  // Called after a parameter's value changed (index into the table order).
  virtual void paramChanged(int32_t index);
  // createCopy hands a filter's state beyond its parameters (curve tables a bundle set)
  // to the copy, which is of the same class.
  virtual void copyStateInto(ZRCoreFilter& copy) const {}

 private:
  int32_t indexFor(CFStringRef key, const char* file, int line) const;  // -1 logged when unknown
  bool store(int32_t index, ZRCoreFilterParamValue value);
  void dropStringRef(int32_t index);

  const ZRCoreFilterInfo* mInfo;               // lent by the registry
  QVector<ZRCoreFilterParamValue> mValues;     // table order
  mutable QVector<CFStringRef> mStringRefs;    // lent forms of string values, made on demand
  ZRCoreImage* mInputImages[kMaxInputImages] = {nullptr, nullptr, nullptr};  // retained
  float mScale = 1.0f;
  QVector<QPair<int32_t, QByteArray>> mCurveTables;  // by set number
  ZRRectF mReferenceRect = {0, 0, 0, 0};
};
