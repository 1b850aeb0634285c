// The ZRDoc flat interface: derived documents, colour conversion, size, smart layers,
// raw-development data, the files in progress and the dumps (see ZRDoc.h).
#include <ZRDocument/ZRDoc.h>

#include "CImageDoc.h"
#include "DocInProgressList.h"
#include "SmartRSRC.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace {

// Logs and returns the same code, so a check can refuse a call in one statement and the log always
// agrees with the result.
int32_t BadArgument() {
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return kZRBadArgumentErr;
}

}  // namespace

// The short form, with the rendering intent fixed to perceptual. Callers that need another intent
// use the form below; both end in the same method.
int32_t ZRDocConvertColorProfile(__ZRDoc* doc, __ZRColorProfile* profile, __ZRProgress* progress) {
  return doc->ConvertColorProfile(profile, kZRColorProfileIntentPerceptual, progress);
}

int32_t ZRDocConvertColorProfile2(__ZRDoc* doc, __ZRColorProfile* profile, ZRColorProfileRenderIntent intent,
                                  __ZRProgress* progress) {
  return doc->ConvertColorProfile(profile, intent, progress);
}

// Finds the profile by name instead of taking one, and fixes the intent in the same way.
int32_t ZRDocConvertColorProfileName(__ZRDoc* doc, CFStringRef name, __ZRProgress* progress) {
  return doc->ConvertColorProfileName(name, kZRColorProfileIntentPerceptual, progress);
}

int32_t ZRDocConvertColorProfileName2(__ZRDoc* doc, CFStringRef name, ZRColorProfileRenderIntent intent,
                                      __ZRProgress* progress) {
  return doc->ConvertColorProfileName(name, intent, progress);
}

int32_t ZRDocCreateCopy(__ZRDoc* doc, __ZRDoc** copy) {
  // Must come before *copy is bound to a reference. A refused call makes no copy.
  if (!copy) return BadArgument();
  return doc->CreateCopy(*copy, false);
}

int32_t ZRDocCreateShallowCopy(__ZRDoc* doc, __ZRDoc** copy) {
  if (!copy) return BadArgument();
  // The flag is the only difference from ZRDocCreateCopy: true asks for the shallow copy, false
  // for the full one.
  return doc->CreateCopy(*copy, true);
}

int32_t ZRDocCreateEmptyLayerDoc(__ZRDoc* doc, __ZRDoc** out) {
  if (!out) return BadArgument();
  return doc->CreateEmptyLayerDoc(*out);
}

int32_t ZRDocCreateNormalizedDoc(__ZRDoc* doc, bool force, __ZRDoc** out) {
  if (!out) return BadArgument();
  return doc->CreateNormalizedDoc(force, *out);
}

// The progress object is accepted but left unnamed and unused, so it gets no reports and cannot
// stop the work. The same holds for the two resize calls below.
int32_t ZRDocCrop(__ZRDoc* doc, ZRRect rect, __ZRProgress*) { return doc->Crop(rect); }

int32_t ZRDocResize(__ZRDoc* doc, ZRRect rect, ZRResizeMode mode, __ZRProgress*) { return doc->Resize(rect, mode); }

int32_t ZRDocResizeImage(__ZRDoc* doc, ZRSize size, double density, __ZRProgress*) {
  return doc->ResizeImage(size, density);
}

int64_t ZRDocGetUncompressedSize(__ZRDoc* doc) { return doc->GetUncompressedSize(); }
bool ZRDocIsSmart(__ZRDoc* doc) { return doc->IsSmart(); }
CFArrayRef ZRDocGetAllSmartItemPluginIDsCopy(__ZRDoc* doc) { return doc->GetAllSmartItemPluginIDsCopy(); }
void ZRDocSimplifyAllLayers(__ZRDoc* doc, bool restore) { doc->SimplifyAllLayers(restore); }
int32_t ZRDocMakeTargetLayerSmart(__ZRDoc* doc) { return doc->MakeTargetLayerSmart(); }
__ZRSmartRSRC* ZRDocCreateSmartRSRC(__ZRDoc* doc) { return doc->CreateSmartRSRC(); }

int32_t ZRDocGetRawData(__ZRDoc* doc, CImageDocRawData** rawData) {
  // Unlike most calls here, this one and the next two also check the document itself.
  if (!doc || !rawData) return BadArgument();
  *rawData = doc->GetRawData();
  return 0;
}

// Null data is refused, so this call cannot be used to clear what the document holds.
int32_t ZRDocSetRawData(__ZRDoc* doc, CImageDocRawData* rawData) {
  if (!doc || !rawData) return BadArgument();
  doc->SetRawData(rawData);
  return 0;
}

// Answers through staged and returns a status; after a bad argument staged is left untouched.
int32_t ZRDocGetStagedForGPU(__ZRDoc* doc, bool* staged) {
  if (!doc || !staged) return BadArgument();
  // A document without raw data is a normal case, not an error: staged becomes false and the
  // result is still 0. It is true only when both the proxy and the source are there.
  CImageDocRawData* rawData = doc->GetRawData();
  *staged = rawData && rawData->proxy() && rawData->source();
  return 0;
}

// The list belongs to no document. An entry is a file together with a thread number, so removal
// should name the same pair that was added.
void ZRDocAddInProgress(CFURLRef file, int32_t threadID) { docinprogress::Add(file, threadID); }
void ZRDocRemoveInProgress(CFURLRef file, int32_t threadID) { docinprogress::Remove(file, threadID); }
int32_t ZRDocGetInProgressCount() { return docinprogress::Count(); }

// Both outputs are optional and are written even when nothing is found, so the return value, not
// the path, tells whether the index had an entry.
bool ZRDocGetInProgress(int32_t index, CFStringRef* path, int32_t* threadID) {
  // These start values are what the caller receives if Get finds nothing and leaves them alone.
  CFStringRef entryPath = nullptr;
  int32_t entryThread = 0;
  const bool found = docinprogress::Get(index, entryPath, entryThread);
  if (path) *path = entryPath;
  if (threadID) *threadID = entryThread;
  return found;
}

void ZRDocDumpImages(__ZRDoc* doc, CFStringRef folder) { doc->DumpImages(folder); }
void ZRDocDumpSmartItemData(__ZRDoc* doc) { doc->DumpSmartItemData(); }
