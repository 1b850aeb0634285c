// The numbers of the catalogue service: item types, change-message kinds, change flags
// (hints), preview types, read options and update selectors. What each value means to the
// service is recorded in explore/ExploreValues.md beside the code.
#pragma once

#include <stdint.h>

// The kind of a catalogue item.
typedef int32_t ExploreItemType;
enum : ExploreItemType {
  kExploreItemTypeUnknown = 0,
  kExploreItemTypeFolder = 1,
  kExploreItemTypePhoto = 2,
  kExploreItemTypeAlbum = 3,
  kExploreItemTypeFile = 4,
  kExploreItemTypeSmartAlbum = 5,
};

// The kind of a change message.
typedef int32_t ZRExploreMessage;
enum : ZRExploreMessage {
  kExploreMessageUnknown = 0,
  kExploreMessageAdd = 1,
  kExploreMessageUpdate = 2,
  kExploreMessageRemove = 3,
  kExploreMessageStartProcessingWatchedFolder = 4,
  kExploreMessageProcessingWatchedFolder = 5,
  kExploreMessageStopProcessingWatchedFolder = 6,
  kExploreMessageVolumeAppeared = 7,
  kExploreMessageVolumeWentAway = 8,
  kExploreMessageSidecarChanged = 9,
  kExploreMessageCatalogRootBegin = 10,
  kExploreMessageCatalogRootEnd = 11,
};

// The 32-bit flag word of a change message: what changed, and which album or folder the
// hint key names.
typedef uint32_t ZRExploreHints;
enum : ZRExploreHints {
  kExploreHintNone = 0,
  kExploreHintMetadataChange = 0x2,
  kExploreHintAddToAlbum = 0x4,
  kExploreHintRemoveFromAlbum = 0x8,
  kExploreHintAddToFolder = 0x10,
  kExploreHintRemoveFromFolder = 0x20,
  kExploreHintPublishChange = 0x40,
  kExploreHintWatchChange = 0x80,
  kExploreHintPreviewOutdated = 0x200,
  kExploreHintLensChange = 0x800,
  kExploreHintGuidChange = 0x1000,
  kExploreHintSidecarConflict = 0x4000,
  kExploreHintDevelopSettings = 0x8000,
  kExploreHintUserSettingPreviews = 0x10000,
};

// Bits of the change message's marker (its second flag byte).
enum : uint16_t {
  kExploreMarkerItemUpdate = 0x1,  // the item's file or preview changed: redraw it
};

// What represents a container in the browser.
typedef int32_t ZRExplorePreviewType;
enum : ZRExplorePreviewType {
  kExplorePreviewTypeDefault = 1,
  kExplorePreviewTypeFirstSubPhoto = 2,
};

// Options of ZRExploreService::readCopy.
enum : int32_t {
  kExploreReadDefault = 0,           // the item; a photo with its metadata, a container with its children
  kExploreReadItemOnly = 2,          // the item's own fields only: no metadata, no children
  kExploreReadMetadataFromFile = 16, // as 0; a photo the catalogue holds no metadata for reads it from its file
};

// Selectors of ZRExploreService::update: what the write stores and announces. A photo's
// metadata properties are stored whenever they are marked modified, whatever the selector.
enum : int32_t {
  kExploreUpdateItem = 0,         // the item's own fields (and everything of a new item)
  kExploreUpdateMetadata = 4,     // also a photo's metadata properties, announced as a metadata change
  kExploreUpdateLensChange = 0x40,// as 4, and the lens changed: announced as a lens change too
};

// The result of a call that needs the shared catalogue when none runs.
enum : int32_t {
  kExploreNoServiceErr = 1063,
};
