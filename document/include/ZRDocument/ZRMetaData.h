// The ZRMetaData flat interface: the metadata record every document holds. A record is a
// field model of values keyed by namespace and key, plus the smart-object resource read
// from the document's file.
//
// Null records: every function logs a null record (1005) and then does nothing, returning
// 1005, false or null.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <stdint.h>

// The namespaces of the field model.
typedef int32_t ZRMetaDataNameSpace;
enum : ZRMetaDataNameSpace {
  kZRMetaDataNameSpaceUnknown = 0,
  kZRMetaDataNameSpaceGlobal = 1,
  kZRMetaDataNameSpaceEXIF = 2,
  kZRMetaDataNameSpaceTIFF = 3,
  kZRMetaDataNameSpaceIPTCIIM = 4,
  kZRMetaDataNameSpaceIPTC = 5,
  kZRMetaDataNameSpaceGPS = 6,
  kZRMetaDataNameSpaceXMP = 7,
  kZRMetaDataNameSpacePhotoshop = 8,
  kZRMetaDataNameSpacePhotomechanic = 9,
  kZRMetaDataNameSpaceMavrel = 10,
  kZRMetaDataNameSpaceCount = 11,
};

// +1: a new empty record; null only without memory.
ZRDOCUMENT_EXPORT __ZRMetaData* ZRMetaDataCreate();
// The new count.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataRetain(__ZRMetaData* meta);
// Destroys the record with its last reference.
ZRDOCUMENT_EXPORT void ZRMetaDataRelease(__ZRMetaData* meta);
// *out is set to null, then to a new record (+1) holding copies of the fields; the copy
// holds no smart-object resource.
ZRDOCUMENT_EXPORT int32_t ZRMetaDataCreateCopy(__ZRMetaData* meta, __ZRMetaData** out);

// The Global "ColorSpace" value (a standard profile code such as 'srgb', or 1 for another
// profile): true and the value when present; false and 0 otherwise. A null out argument is
// logged (1005) and gives false.
ZRDOCUMENT_EXPORT bool ZRMetaDataGetColorSpace(__ZRMetaData* meta, uint32_t* code);
// Stores Global "ColorSpace" as a 32-bit integer.
ZRDOCUMENT_EXPORT void ZRMetaDataSetColorSpace(__ZRMetaData* meta, uint32_t code);

// The record's smart-object resource, lent, or null.
ZRDOCUMENT_EXPORT __ZRSmartRSRC* ZRMetaDataGetSmartRSRC(__ZRMetaData* meta);
// Retains the new resource (may be null) and releases the one held.
ZRDOCUMENT_EXPORT void ZRMetaDataSetSmartRSRC(__ZRMetaData* meta, __ZRSmartRSRC* resource);
