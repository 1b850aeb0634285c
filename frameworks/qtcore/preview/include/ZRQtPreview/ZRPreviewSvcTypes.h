// The numbers of the preview service and its disk caches: the kind flags of a request, the
// picture kinds and quality levels of the disk caches, the states of a cached record and
// the failure kinds of a notice. What each one means is written once, in
// frameworks/qtcore/preview/PreviewKinds.md; these are their names.
#pragma once

#include <stdint.h>

// ---- Kind flags of a request (ZRPreviewSvcParams::setKindFlags), a bit set ----------------
enum : int32_t {
  kPreviewSvcKindSmallThumbnail = 0x001,  // the picture the disk caches keep as kind 1
  kPreviewSvcKindLargeThumbnail = 0x002,  // ... as kind 2
  kPreviewSvcKindPreview = 0x004,         // a preview fitted to the requested size
  kPreviewSvcKindThumbnail = 0x008,       // the thumbnail (embedded, else 160 x 120)
  kPreviewSvcKindFullSize = 0x080,        // the whole photo at 100 percent
  kPreviewSvcKindRawProxy = 0x200,        // a raw file's developed proxy, not its embedded JPEG
  kPreviewSvcKindAccurate = 0x400,        // no embedded picture serves: decode or develop
  // The combinations callers pass for camera raw files.
  kPreviewSvcKindRawFast = kPreviewSvcKindPreview | kPreviewSvcKindRawProxy,                              // 516
  kPreviewSvcKindRawAccurate = kPreviewSvcKindPreview | kPreviewSvcKindRawProxy | kPreviewSvcKindAccurate,  // 1540
};

// ---- Picture kinds of the disk caches (ZRImageCache::write, read) --------------------------
enum : int32_t {
  kImageCacheKindSmallThumbnail = 1,  // fits 160 x 120
  kImageCacheKindLargeThumbnail = 2,
  kImageCacheKindPreview = 4,
};
// The thumbnail box: small thumbnails and kind-8 requests fit it.
constexpr int32_t kPreviewSvcThumbnailWidth = 160;
constexpr int32_t kPreviewSvcThumbnailHeight = 120;

// ---- Quality levels of a stored picture ------------------------------------------------------
enum : int32_t {
  kPreviewSvcLevelThumbnail = 1,  // an embedded thumbnail, or a picture of at most 160 x 120
  kPreviewSvcLevelEmbedded = 2,   // the file's embedded preview
  kPreviewSvcLevelFinal = 3,      // the last step of a state machine, or a picture rendered elsewhere
  kPreviewSvcLevelDecoded = 4,    // decoded (a raw file developed) at the stored size
  kPreviewSvcLevelFullSize = 5,   // the whole photo
};

// ---- States of a cached record (ZRPreviewSvcEntry::state) --------------------------------------
enum : int32_t {
  kPreviewSvcStateNew = 0,         // nothing made yet, or invalidated
  kPreviewSvcStateFailed = 1,      // the last decode failed: on the exclusion list
  kPreviewSvcStateReady = 2,       // holds a picture
  kPreviewSvcStateProcessing = 3,  // a job for the file is queued or running
};

// ---- Failure kinds of a notice (ZRPreviewSvcInfo::failureKind) -----------------------------------
enum : int32_t {
  kPreviewSvcFailureNone = 0,
  kPreviewSvcFailureDecode = 1,   // the file is there but could not be read
  kPreviewSvcFailureMissing = 2,  // the file is not there: the preview is missing
};

// The client name under which the service queues the later steps of state machines (under
// its own client id, ZRPreviewSvc::fsmClientID); notices of those jobs carry it.
inline constexpr char kPreviewSvcFSMUserId[] = "FSM";

// The client id of requests made before a client asked for its own (ZRPreviewSvc::
// makeClientID); it names no client of its own.
constexpr int32_t kPreviewSvcNoClientID = -1;
