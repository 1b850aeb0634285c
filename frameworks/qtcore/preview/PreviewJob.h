// One work of the preview service, run on a worker thread: the picture from the memory
// cache, else the disk cache, else the file's embedded pictures, else a decode; then the
// photo's settings rendered in, the record and the disk cache filled, and the metadata
// handed to the catalogue. PreviewKinds.md gives the rules each step follows.
#pragma once

#include "PreviewQueue.h"

#include <ZRQtPreview/IPreviewSvcMetadataTools.h>
#include <ZRQtPreview/IZRPhotoSettingsBridge.h>
#include <ZRQtPreview/IZRPreviewSvcDecoder.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>

#include <ZRDocument/ZRImageFormatOptions.h>

#include <QString>

#include <stdint.h>

namespace preview {

// What the job may use (all borrowed for the job).
struct JobContext {
  IZRPreviewSvcDecoder* decoder = nullptr;
  IZRPhotoSettingsBridge* bridge = nullptr;    // may be null
  IPreviewSvcMetadataTools* tools = nullptr;   // may be null
  ZRImageCacheParams* diskCache = nullptr;     // may be null
};

// What the job made.
struct JobOutcome {
  JobOutcome() = default;
  JobOutcome(const JobOutcome&) = delete;
  JobOutcome& operator=(const JobOutcome&) = delete;
  ~JobOutcome();

  int32_t status = 0;
  int32_t failureKind = 0;
  __ZRDoc* doc = nullptr;        // owned reference; may be null
  // Owned reference; may be null; once made, in the photo's profile it carries, or sRGB.
  __ZRImage* picture = nullptr;
  // Owned reference: the picture made, in the decoded document's own profile, when keeping
  // it (in sRGB, or at 8 bits) changed it; the decoded document keeps it as its preview,
  // so document and preview stay in one profile.
  __ZRImage* ownProfilePicture = nullptr;
  int32_t level = 0;
  QString variant;               // the variant the picture was stored as
  ZRImageFormatImplementation implementation = kZRImageFormatImplDefault;
  bool fromDiskCache = false;
  bool fromMemoryCache = false;
  bool settingsApplied = false;
  int64_t nanoseconds = 0;
  // The bytes of the pixels the decode made (0 without one): what the allocator holds of
  // them, freed, once the job is over.
  int64_t decodedBytes = 0;
};

// Whether the record holds a picture for the requested work: of its variant, made for its
// serial or a newer one, of the rank its kinds need, covering its box. +1 in `image` when it does.
bool memoryHit(ZRPreviewSvcEntry* entry, const WorkSpec& spec, __ZRImage*& image, int32_t& level);

// Runs the work (whose progress stops it when cancelled). The work's first request gives
// what the decode needs to know.
void runJob(const JobContext& context, Work& work, JobOutcome& outcome);

}  // namespace preview
