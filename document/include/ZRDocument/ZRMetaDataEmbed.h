// Writing an XMP packet into an image file in place, without decoding or re-encoding its
// pixels: JPEG and TIFF files keep every image byte, only their metadata segments are
// written anew (exiv2); Photoshop files (PSD and PSB) get a new image resource section
// before their unchanged layer and image data; DNG files get the packet through the DNG
// merge, which appends it. The file's own packet takes every property of the new one
// (added or replacing its own); a file without a packet gets the new one.
//
// The new contents go to a temporary file beside the photo, are flushed to the disk, and
// replace the photo in one rename (CBaseSafeFileReplace): a failed write leaves the photo
// as it was and no temporary file behind. The replacement can be made in two steps, so a
// caller that embeds into many files prepares several at once (their flushes overlap) and
// replaces them in its own order.
//
// Thread-safe for different files.
#pragma once

#include <ZRDocument/ZRDocumentExport.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFURL.h>

#include <stdint.h>

// A prepared replacement: the temporary file with the photo's new contents.
typedef struct __ZRMetaDataEmbedding __ZRMetaDataEmbedding;

// Prepares the photo's new contents with the packet (borrowed) and flushes them to the
// disk; the photo is not touched. 0 and *embedding (+1); 1005 for a null argument (logged);
// 1006 for a packet that is not XMP or a Photoshop file whose sections do not fit; 1025 for
// a file this writer cannot keep whole (any other format, a file exiv2 cannot take apart, a
// BigTIFF DNG); the file's code when it cannot be read or written (ENOSPC, EFBIG, EACCES).
ZRDOCUMENT_EXPORT int32_t ZRMetaDataPrepareXMPEmbedding(CFURLRef image, CFDataRef packet,
                                                        __ZRMetaDataEmbedding** embedding);
// The two halves of the preparation, for a caller that keeps the work on the bytes apart
// from the waits for the disk (a few threads make new contents, many more wait for their
// flushes). Write: the photo's new contents in the temporary file, not yet flushed; the
// same arguments and codes as the preparation, without the flush's. Flush: the flush of a
// written embedding (borrowed), once; 0 or the flush's error (ENOSPC, EIO), the temporary
// file then gone and only Release left to call.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataWriteXMPEmbedding(CFURLRef image, CFDataRef packet,
                                                      __ZRMetaDataEmbedding** embedding);
ZRDOCUMENT_EXPORT int32_t ZRMetaDataFlushXMPEmbedding(__ZRMetaDataEmbedding* embedding);
// Replaces the photo by the prepared contents in one rename (flushing them first when they
// were only written); with `syncFolder` the folder is flushed as well (a caller that
// replaces many files in one folder flushes it once, CBaseSafeFileReplace::SyncFolderOf).
// 0 or the flush's or the rename's error (the photo then unchanged).
ZRDOCUMENT_EXPORT int32_t ZRMetaDataCommitXMPEmbedding(__ZRMetaDataEmbedding* embedding, bool syncFolder);
// Drops the embedding; a temporary file that was not committed is removed.
ZRDOCUMENT_EXPORT void ZRMetaDataEmbeddingRelease(__ZRMetaDataEmbedding* embedding);

// Both steps in one call. 0, or the codes of the two steps.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataEmbedXMPPacket(CFURLRef image, CFDataRef packet);
