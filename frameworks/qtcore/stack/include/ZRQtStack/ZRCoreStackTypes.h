// Shared values of the adjustment-stack model: node kinds, change kinds, the keys of the
// archive form (docs in stack/ArchiveFormat.md) and the records the controller's stroke and
// mask operations take.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <ZRCore/ZRGeometry.h>

#include <CoreFoundation/CFString.h>

#include <Qt>

#include <stdint.h>

// Node kinds. Groups, bundles and mask bundles are the kinds archive delegates tell apart;
// the model root and the stack items are nodes too, so a bundle's children are its items.
enum ZRCoreStackNodeType : int32_t {
  kZRCoreStackNodeTypeModel = 1,
  kZRCoreStackNodeTypeGroup = 2,
  kZRCoreStackNodeTypeBundle = 3,
  kZRCoreStackNodeTypeItem = 4,
  kZRCoreStackNodeTypeMaskBundle = 5,
};

// Kinds of one change of a change message.
enum ZRCoreStackChangeKind : int32_t {
  kZRCoreStackChangeRemoved = 1,
  kZRCoreStackChangeInserted = 2,
  kZRCoreStackChangeChanged = 3,
  kZRCoreStackChangeMoved = 4,
};

// The version the controller writes into every archive ("archive_version"); archives of a
// later version are refused.
constexpr int32_t kZRCoreStackArchiveVersion = 1;

// The class id that names a bundle's blending-options item ("blending_options") and the
// key of that item in the bundle's archive dictionary.
ZRQTSTACK_EXPORT extern const CFStringRef kZRCoreStackKeyBlendingOptions;
// The key of a bundle's mask in its archive dictionary ("mask2"), and the key of the mask
// bundles inside it ("items"; also the key of a bundle's stack items).
ZRQTSTACK_EXPORT extern const CFStringRef kZRCoreStackKeyMask;
ZRQTSTACK_EXPORT extern const CFStringRef kZRCoreStackKeyItems;

// The mode a brush paints a mask in.
typedef int32_t ZRCorePaintMode;
enum : int32_t {
  kZRCorePaintModeOut = 0,
  kZRCorePaintModeIn = 1,
};

// What a mask brush stroke starts with.
struct ZRCoreFilterBrushMaskParams {
  ZRCorePaintMode paintMode = kZRCorePaintModeIn;
  ZRRectF imageRect = {0, 0, 0, 0};  // the photo's rectangle at 100 %
  float opacity = 1.0f;              // 0 to 1
  bool smartBrush = false;
  float smartThreshold = 0.0f;
  float smartTransition = 0.0f;
  bool shiftHeld = false;
};

// One point of a brush stroke, in full-size pixels of the photo.
struct StrokeElement {
  ZRPointF position = {0, 0};
  float innerRadius = 0.0f;
  float outerRadius = 0.0f;
  float opacity = 1.0f;  // 0 to 1
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
