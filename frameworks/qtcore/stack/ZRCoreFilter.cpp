/*
 * Stores a filter's parameter values in a list parallel to the parameters of its ZRCoreFilterInfo,
 * so one index serves the description, the value and the cached CFString. Reads find the index by
 * key and convert the value where its type allows. The setters build a new value and end in store,
 * which limits it, ignores it if nothing changed, and otherwise saves it and calls paramChanged.
 * Loading an archive takes two steps: stageParamsDictionary fills a separate list, and adoptValues
 * then puts that list in force.
 */
#include <ZRQtStack/ZRCoreFilter.h>

#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>

#include "ZRCoreStackCF.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <cmath>


namespace {

// These three types convert into each other in the numeric reads and writes; strings, vectors,
// rectangles and matrices do not take part.
bool isFloatLike(ZRCoreFilterParamType type) {
  return type == ZRCoreFilterParamType::kFloat || type == ZRCoreFilterParamType::kInt ||
         type == ZRCoreFilterParamType::kBool;
}

// The number a float, integer or bool value stands for (entry `entry` of a float array).
double numberOf(const ZRCoreFilterParamValue& value, int32_t entry) {
  switch (value.type) {
    case ZRCoreFilterParamType::kFloat:
      // QVector::value gives 0 for an entry outside the array, so a bad entry number reads as 0
      // instead of failing.
      return value.floats.value(entry);
    case ZRCoreFilterParamType::kInt:
      return value.integer;
    case ZRCoreFilterParamType::kBool:
      return value.boolean ? 1.0 : 0.0;
    default:
      return 0.0;
  }
}

}  // namespace

// The info must not be null and must outlive the filter: it is used at once and on nearly each
// later call, and the destructor does not release it.
ZRCoreFilter::ZRCoreFilter(const ZRCoreFilterInfo* info) : mInfo(info) {
  mValues.reserve(mInfo->paramCount());
  for (int32_t i = 0; i < mInfo->paramCount(); ++i) mValues.append(mInfo->paramAt(i).defaultValue);
  // One empty slot per parameter; paramCFString fills a slot when its string is first asked for.
  mStringRefs.fill(nullptr, mValues.size());
}

ZRCoreFilter::~ZRCoreFilter() {
  for (CFStringRef string : mStringRefs) {
    if (string) CFRelease(string);
  }
  for (ZRCoreImage* image : mInputImages) {
    if (image) image->Release();
  }
}

int32_t ZRCoreFilter::setInputImage(int32_t index, ZRCoreImage* image) {
  if (index < 0 || index >= kMaxInputImages) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Retained before the old image is released, so setting the image a slot already holds cannot
  // free it. A null image empties the slot.
  if (image) image->AddRef();
  if (mInputImages[index]) mInputImages[index]->Release();
  mInputImages[index] = image;
  return kZRNoErr;
}

// The image is lent, with no reference added; null means an empty slot or an index out of range.
ZRCoreImage* ZRCoreFilter::inputImage(int32_t index) const {
  return index >= 0 && index < kMaxInputImages ? mInputImages[index] : nullptr;
}

void ZRCoreFilter::setScale(float scale) {
  // Zero, negative, infinite and NaN scales are ignored and the previous scale stays.
  if (scale > 0.0f && std::isfinite(scale)) mScale = scale;
}

// Without an override the filter passes input 0 through unchanged. The caller receives its own
// reference and must release it; on failure `out` is null.
int32_t ZRCoreFilter::createOutputImage(ZRCoreImage*& out) const {
  out = nullptr;
  if (!mInputImages[0]) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  out = mInputImages[0];
  out->AddRef();
  return kZRNoErr;
}

// Called by store once the new value is in place; the base filter has nothing to update.
void ZRCoreFilter::paramChanged(int32_t) {}

// Takes the caller's file and line so that the log entry for an unknown key names the read or
// write that asked, not this helper.
int32_t ZRCoreFilter::indexFor(CFStringRef key, const char* file, int line) const {
  const int32_t index = mInfo->paramIndex(key);
  if (index < 0) ZRLogEvent(kZRNotFoundErr, file, line);
  return index;
}

const ZRCoreFilterParamInfo* ZRCoreFilter::paramInfo(CFStringRef key) const {
  const int32_t index = mInfo->paramIndex(key);
  return index < 0 ? nullptr : &mInfo->paramAt(index);
}

void ZRCoreFilter::dropStringRef(int32_t index) {
  if (mStringRefs[index]) {
    CFRelease(mStringRefs[index]);
    mStringRefs[index] = nullptr;
  }
}

// True means the stored value changed; false covers both a refused value and one equal to the
// present value. The value comes by copy, so limiting it leaves the caller's own untouched.
bool ZRCoreFilter::store(int32_t index, ZRCoreFilterParamValue value) {
  const ZRCoreFilterParamInfo& param = mInfo->paramAt(index);
  if (!param.clamp(value)) {
    ZR_LOG_EVENT(kZRNotSupportedErr);
    return false;
  }
  // Compared after clamp has run: if clamp brings 15 down to 10 and 10 is stored already, nothing
  // changes and paramChanged is not called.
  if (value == mValues.at(index)) return false;
  mValues[index] = value;
  // Dropped before paramChanged, so that a hook calling paramCFString gets the new text and not
  // the cached old one.
  dropStringRef(index);
  paramChanged(index);
  return true;
}

bool ZRCoreFilter::setValueAt(int32_t index, const ZRCoreFilterParamValue& value) {
  if (index < 0 || index >= mValues.size()) return false;
  return store(index, value);
}

// Reads --------------------------------------------------------------------------------

float ZRCoreFilter::paramFloatAtIndex(CFStringRef key, int32_t entry) const {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0) return 0.0f;
  const ZRCoreFilterParamValue& value = mValues.at(index);
  // A parameter of another type reads as 0 without a log entry; only an unknown key is logged.
  if (!isFloatLike(value.type)) return 0.0f;
  return static_cast<float>(numberOf(value, entry));
}

float ZRCoreFilter::paramFloat(CFStringRef key) const {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0) return 0.0f;
  const ZRCoreFilterParamValue& value = mValues.at(index);
  if (!isFloatLike(value.type)) return 0.0f;
  int32_t entry = 0;
  const ZRCoreFilterParamInfo& param = mInfo->paramAt(index);
  // A parameter with several entries names another parameter, through indexKey, that selects the
  // current one: with floats 0.2, 0.5, 0.9 and a selector of 1, the result is 0.5. The selector
  // must exist in the same info, as its index is used unchecked.
  if (param.count > 1) entry = mValues.at(mInfo->paramIndex(param.indexKey)).integer;
  return static_cast<float>(numberOf(value, entry));
}

int32_t ZRCoreFilter::paramInt(CFStringRef key) const {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0) return 0;
  const ZRCoreFilterParamValue& value = mValues.at(index);
  if (value.type == ZRCoreFilterParamType::kInt) return value.integer;
  if (value.type == ZRCoreFilterParamType::kFloat) {
    const int32_t entry = value.floats.size() > 1
                              ? mValues.at(mInfo->paramIndex(mInfo->paramAt(index).indexKey)).integer
                              : 0;
    // Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    return static_cast<int32_t>(std::lround(value.floats.value(entry)));
  }
  return value.type == ZRCoreFilterParamType::kBool ? (value.boolean ? 1 : 0) : 0;
}

bool ZRCoreFilter::paramBool(CFStringRef key) const {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0) return false;
  const ZRCoreFilterParamValue& value = mValues.at(index);
  // Any number other than zero is true, so 0.2 is true here although paramInt rounds it to 0. A
  // float array is judged by entry 0, whatever its selector says.
  return isFloatLike(value.type) && numberOf(value, 0) != 0.0;
}

QString ZRCoreFilter::paramString(CFStringRef key) const {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0 || mValues.at(index).type != ZRCoreFilterParamType::kString) return QString();
  return mValues.at(index).string;
}

CFStringRef ZRCoreFilter::paramCFString(CFStringRef key) const {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0 || mValues.at(index).type != ZRCoreFilterParamType::kString) return nullptr;
  // Created on first use and kept in the slot. The caller gets a borrowed string that lasts until
  // the parameter changes or the filter is destroyed, so it must retain the string to keep it
  // longer.
  if (!mStringRefs[index]) mStringRefs[index] = zrstack::toCFString(mValues.at(index).string);
  return mStringRefs[index];
}

ZRVec2F ZRCoreFilter::paramZRVec2F(CFStringRef key) const {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0 || mValues.at(index).type != ZRCoreFilterParamType::kVec2) return {0, 0};
  const QVector<float>& f = mValues.at(index).floats;
  return {f[0], f[1]};
}

ZRPointF ZRCoreFilter::paramZRPointF(CFStringRef key) const {
  // Points have no type of their own; they are stored as kVec2, so either pair of accessors works
  // on the same parameter.
  const ZRVec2F v = paramZRVec2F(key);
  return {v.x, v.y};
}

ZRVec3F ZRCoreFilter::paramZRVec3F(CFStringRef key) const {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0 || mValues.at(index).type != ZRCoreFilterParamType::kVec3) return {0, 0, 0};
  const QVector<float>& f = mValues.at(index).floats;
  return {f[0], f[1], f[2]};
}

ZRRectF ZRCoreFilter::paramZRRectF(CFStringRef key) const {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0 || mValues.at(index).type != ZRCoreFilterParamType::kRect) return {0, 0, 0, 0};
  const QVector<float>& f = mValues.at(index).floats;
  // The order is x, y, width, height, as setParamZRRectF writes it.
  return {f[0], f[1], f[2], f[3]};
}

QVector<float> ZRCoreFilter::paramMatrix(CFStringRef key) const {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  // The fallback is sixteen zeros, not an identity matrix, so a caller can still index sixteen
  // entries.
  if (index < 0 || mValues.at(index).type != ZRCoreFilterParamType::kMatrix) return QVector<float>(16, 0.0f);
  return mValues.at(index).floats;
}

// Writes -------------------------------------------------------------------------------

bool ZRCoreFilter::setParamFloatAtIndex(CFStringRef key, int32_t entry, float number) {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0) return false;
  // Edits a copy: a refused write leaves the filter as it was, store can compare old with new, and
  // the other entries of a float array are carried over.
  ZRCoreFilterParamValue value = mValues.at(index);
  switch (value.type) {
    case ZRCoreFilterParamType::kFloat:
      // Only float parameters check the entry number; integers and bools hold one value and ignore
      // it.
      if (entry < 0 || entry >= value.floats.size()) {
        ZR_LOG_EVENT(kZRBadArgumentErr);
        return false;
      }
      value.floats[entry] = number;
      break;
    case ZRCoreFilterParamType::kInt:
      // NaN has no integer counterpart and would get past the limits below, so it is dropped here.
      if (std::isnan(number)) return false;
      // 2147483520 is the largest float below 2^31. The int32 maximum 2147483647 would round up to
      // 2^31 as a float and no longer fit, so an input of 3000000000 is stored as 2147483520.
      value.integer = static_cast<int32_t>(std::lround(std::min(std::max(number, -2147483648.0f), 2147483520.0f)));
      break;
    case ZRCoreFilterParamType::kBool:
      value.boolean = number != 0.0f;
      break;
    default:
      ZR_LOG_EVENT(kZRNotSupportedErr);
      return false;
  }
  return store(index, value);
}

bool ZRCoreFilter::setParamFloat(CFStringRef key, float value) {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0) return false;
  const ZRCoreFilterParamInfo& param = mInfo->paramAt(index);
  // Selects the same entry that paramFloat reads, so a write followed by a read concerns one
  // number.
  const int32_t entry = param.count > 1 ? mValues.at(mInfo->paramIndex(param.indexKey)).integer : 0;
  return setParamFloatAtIndex(key, entry, value);
}

bool ZRCoreFilter::setParamInt(CFStringRef key, int32_t number) {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0) return false;
  // Only an integer parameter takes the exact path below. Through float, integers above 2^24 can
  // lose their last digits: 16777217 becomes 16777216.
  if (mValues.at(index).type != ZRCoreFilterParamType::kInt) return setParamFloat(key, static_cast<float>(number));
  ZRCoreFilterParamValue value = mValues.at(index);
  value.integer = number;
  return store(index, value);
}

bool ZRCoreFilter::setParamBool(CFStringRef key, bool flag) {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0) return false;
  // Float and integer parameters receive 1 or 0; for the remaining types setParamFloatAtIndex logs
  // an error and returns false.
  if (mValues.at(index).type != ZRCoreFilterParamType::kBool) return setParamFloat(key, flag ? 1.0f : 0.0f);
  ZRCoreFilterParamValue value = mValues.at(index);
  value.boolean = flag;
  return store(index, value);
}

bool ZRCoreFilter::setParamString(CFStringRef key, const QString& text) {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  if (index < 0) return false;
  // Built afresh as a string whatever type the parameter has; the clamp call in store is the step
  // that can refuse it. The vector, rectangle and matrix setters work the same way.
  ZRCoreFilterParamValue value;
  value.type = ZRCoreFilterParamType::kString;
  value.string = text;
  return store(index, value);
}

bool ZRCoreFilter::setParamCFString(CFStringRef key, CFStringRef text) {
  return setParamString(key, text ? zrstack::toQString(text) : QString());
}

namespace {

ZRCoreFilterParamValue floatsValue(ZRCoreFilterParamType type, QVector<float> floats) {
  ZRCoreFilterParamValue value;
  value.type = type;
  value.floats = std::move(floats);
  return value;
}

}  // namespace

bool ZRCoreFilter::setParamZRVec2F(CFStringRef key, ZRVec2F v) {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  return index >= 0 && store(index, floatsValue(ZRCoreFilterParamType::kVec2, {v.x, v.y}));
}

bool ZRCoreFilter::setParamZRPointF(CFStringRef key, ZRPointF p) { return setParamZRVec2F(key, {p.x, p.y}); }

bool ZRCoreFilter::setParamZRVec3F(CFStringRef key, ZRVec3F v) {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  return index >= 0 && store(index, floatsValue(ZRCoreFilterParamType::kVec3, {v.x, v.y, v.z}));
}

bool ZRCoreFilter::setParamZRRectF(CFStringRef key, ZRRectF r) {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  return index >= 0 && store(index, floatsValue(ZRCoreFilterParamType::kRect, {r.x, r.y, r.width, r.height}));
}

// The number of floats is not checked here, so the list reaches clamp as the caller passed it.
bool ZRCoreFilter::setParamMatrix(CFStringRef key, const QVector<float>& values) {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  return index >= 0 && store(index, floatsValue(ZRCoreFilterParamType::kMatrix, values));
}

// Returns false also when the parameter already had its default, since store then finds no change.
bool ZRCoreFilter::resetKey(CFStringRef key) {
  const int32_t index = indexFor(key, __FILE__, __LINE__);
  return index >= 0 && store(index, mInfo->paramAt(index).defaultValue);
}

void ZRCoreFilter::resetAll() {
  // Runs in index order, so when paramChanged is called for one parameter, the later ones may
  // still hold their old values.
  for (int32_t i = 0; i < mValues.size(); ++i) store(i, mInfo->paramAt(i).defaultValue);
}

// Comparisons and archives ---------------------------------------------------------------

bool ZRCoreFilter::isKeysDefault(const QStringList& keys) const {
  for (const QString& key : keys) {
    const int32_t index = mInfo->paramIndex(key);
    // Keys this filter does not know are skipped without logging, so an empty list, or one of
    // unknown keys only, counts as default.
    if (index >= 0 && mValues.at(index) != mInfo->paramAt(index).defaultValue) return false;
  }
  return true;
}

bool ZRCoreFilter::isDefault() const {
  for (int32_t i = 0; i < mValues.size(); ++i) {
    // Transient parameters do not count, in line with createParamsDictionary, which leaves them
    // out.
    if (!mInfo->paramAt(i).transient && mValues.at(i) != mInfo->paramAt(i).defaultValue) return false;
  }
  return true;
}

bool ZRCoreFilter::isEqualTo(const ZRCoreFilter& other) const {
  // Two separate info objects are accepted if the class names match. Beyond that only parameter
  // values are compared: input images, scale and curve tables play no part.
  if (other.mInfo != mInfo && other.className() != className()) return false;
  if (other.mValues.size() != mValues.size()) return false;
  for (int32_t i = 0; i < mValues.size(); ++i) {
    if (!mInfo->paramAt(i).transient && mValues.at(i) != other.mValues.at(i)) return false;
  }
  return true;
}

// The caller owns the returned dictionary and must release it.
CFMutableDictionaryRef ZRCoreFilter::createParamsDictionary() const {
  CFMutableDictionaryRef params = zrstack::createDictionary();
  for (int32_t i = 0; i < mValues.size(); ++i) {
    const ZRCoreFilterParamInfo& param = mInfo->paramAt(i);
    if (!param.transient) zrstack::setOwned(params, param.keyRef, mValues.at(i).createPropertyList());
  }
  return params;
}

// Leaves the filter itself unchanged, so an archive with a bad value cannot be half applied. After
// a failure `staged` may hold a mixture of old and new values and should be discarded.
int32_t ZRCoreFilter::stageParamsDictionary(CFDictionaryRef params, QVector<ZRCoreFilterParamValue>& staged) const {
  // Starting from the present values means that a key absent from the archive, or a null
  // dictionary, keeps what the filter has.
  staged = mValues;
  for (int32_t i = 0; i < mValues.size(); ++i) {
    const ZRCoreFilterParamInfo& param = mInfo->paramAt(i);
    if (param.transient) {
      // Transient values are never taken from the archive and go back to their default, even if
      // the filter now holds something else.
      staged[i] = param.defaultValue;
      continue;
    }
    CFTypeRef plist = params ? CFDictionaryGetValue(params, param.keyRef) : nullptr;
    if (!plist) continue;
    const int32_t result = param.valueFromPropertyList(plist, staged[i]);
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

void ZRCoreFilter::adoptValues(const QVector<ZRCoreFilterParamValue>& values) {
  // Values are matched by index alone, so a list of another length is ignored as a whole.
  if (values.size() != mValues.size()) return;
  for (int32_t i = 0; i < values.size(); ++i) store(i, values.at(i));
}

ZRCoreFilter* ZRCoreFilter::createCopy() const {
  ZRCoreFilter* copy = nullptr;
  // The manager creates the copy only if it knows this very info under the class name; otherwise
  // the copy is a plain ZRCoreFilter over the same info.
  if (ZRCoreFilterMgr::sharedInstance()->filterInfo(className()) == mInfo) {
    ZRCoreFilterMgr::sharedInstance()->createFilter(className(), copy);
  } else {
    copy = new ZRCoreFilter(mInfo);
  }
  // The copy can still be null if the manager did not create a filter, and the caller then gets
  // null.
  if (copy) {
    copy->adoptValues(mValues);
    copy->mCurveTables = mCurveTables;
    copy->mReferenceRect = mReferenceRect;
    // Comes last, so copyStateInto finds the values, curve tables and reference rectangle already
    // in place. Input images and scale are not among the things copied directly here.
    copyStateInto(*copy);
  }
  return copy;
}

// Each set number has at most one table. A table must be exactly kCurveTableBytes long, or empty
// to remove the one stored for the set.
int32_t ZRCoreFilter::setCurveTable(int32_t set, const QByteArray& table) {
  if (!table.isEmpty() && table.size() != kCurveTableBytes) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  for (int32_t i = 0; i < mCurveTables.size(); ++i) {
    if (mCurveTables[i].first != set) continue;
    if (table.isEmpty()) {
      mCurveTables.remove(i);
    } else {
      mCurveTables[i].second = table;
    }
    // Returning at the first match also ends the loop before it could go on over a list that
    // remove has just shortened.
    return kZRNoErr;
  }
  // Removing a set that has no table does nothing and still succeeds.
  if (!table.isEmpty()) mCurveTables.append(qMakePair(set, table));
  return kZRNoErr;
}

QByteArray ZRCoreFilter::curveTable(int32_t set) const {
  for (const auto& entry : mCurveTables) {
    if (entry.first == set) return entry.second;
  }
  return QByteArray();
}

// The base filter cannot work out values from an image; `values` is set to null so the caller has
// nothing to release.
int32_t ZRCoreFilter::createAutoValues(int32_t, ZRCoreImage*, CFMutableDictionaryRef& values) const {
  values = nullptr;
  return kZRNotSupportedErr;
}

// Renders the whole extent of the image to pixels, runs the given analysis on them and returns its
// findings as a dictionary the caller may change and must release.
int32_t ZRCoreFilter::analyseImage(ZRCoreImage* image, int32_t (*analysis)(__ZRImage*, CFDictionaryRef&),
                                   CFMutableDictionaryRef& values) {
  values = nullptr;
  if (!image) return kZRBadArgumentErr;
  __ZRImage* pixels = nullptr;
  int32_t result = ZRCoreContext().render(image, image->extent(), pixels);
  if (result != kZRNoErr) return result;
  CFDictionaryRef found = nullptr;
  result = analysis(pixels, found);
  // Released before the result is looked at, so the pixels are freed whether the analysis
  // succeeded or not.
  ZRImageRelease(pixels);
  if (result != kZRNoErr) return result;
  // An analysis that reports success must have set `found` and handed over a reference, which is
  // released once copied. The capacity 0 puts no limit on the copy, so callers can add keys.
  values = CFDictionaryCreateMutableCopy(nullptr, 0, found);
  CFRelease(found);
  return values ? kZRNoErr : kZRNoMemoryErr;
}
