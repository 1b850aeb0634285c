// The keys of the stack's archive dictionaries (stack/ArchiveFormat.md describes them).
// Internal to the stack.
#pragma once

#include <CoreFoundation/CFString.h>

#include <stdint.h>

namespace zrstack {

// Archive root.
#define ZRSTACK_KEY(name, text) inline CFStringRef name() { return CFSTR(text); }
ZRSTACK_KEY(kKeyArchiveVersion, "archive_version")
ZRSTACK_KEY(kKeyModel, "model")
ZRSTACK_KEY(kKeyOrientation, "orientation")
ZRSTACK_KEY(kKeyPhotoWidth, "photo_width")
ZRSTACK_KEY(kKeyPhotoHeight, "photo_height")
ZRSTACK_KEY(kKeyGroups, "groups")
ZRSTACK_KEY(kKeyTarget, "target")
// Every node.
ZRSTACK_KEY(kKeyClassID, "class_id")
ZRSTACK_KEY(kKeyNodeType, "node_type")
ZRSTACK_KEY(kKeyEnabled, "enabled")
ZRSTACK_KEY(kKeyPermanent, "permanent")
ZRSTACK_KEY(kKeyNonDeletable, "non_deletable")
ZRSTACK_KEY(kKeyRenderWeight, "render_weight")
ZRSTACK_KEY(kKeyCachedItem, "cached_item")
// Groups.
ZRSTACK_KEY(kKeyChildren, "children")
// Bundles and items.
ZRSTACK_KEY(kKeyPresetStyleID, "preset_style_id")
ZRSTACK_KEY(kKeyFilterClass, "class")
ZRSTACK_KEY(kKeyParams, "params")
// Mask bundles.
ZRSTACK_KEY(kKeyStroke, "stroke")
ZRSTACK_KEY(kKeyColor, "color")
ZRSTACK_KEY(kKeyRange, "range")
ZRSTACK_KEY(kKeyLow, "low")
ZRSTACK_KEY(kKeyHigh, "high")
ZRSTACK_KEY(kKeyBug, "bug")
#undef ZRSTACK_KEY

// Bounds of what an archive may hold; data beyond them is malformed. They lie far above
// what an edit makes (a few groups of a few dozen bundles).
constexpr int32_t kMaxIDLength = 256;
constexpr int32_t kMaxGroups = 256;
constexpr int32_t kMaxBundlesPerGroup = 4096;
constexpr int32_t kMaxItemsPerBundle = 64;
constexpr int32_t kMaxMaskBundles = 1024;
// An archive of a photo's settings is kilobytes; strokes make it megabytes at most.
constexpr int64_t kMaxArchiveBytes = int64_t(64) * 1024 * 1024;

}  // namespace zrstack
