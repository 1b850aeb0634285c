// The plug-in framework's value types: exit and run modes, view indexes, previewer kinds,
// tool ids, pixel options and the small records of the module and document interfaces.
// Four-character codes are 32-bit values with the first character in the most significant
// byte ('PTpa' is 0x50547061).
#pragma once

#include <HBX/HBXExport.h>

#include <cstdint>

// The four-character code of a four-letter text literal.
constexpr uint32_t HBXFourCC(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// The interface version a module bundle's GetAPIVersion must answer.
constexpr int32_t kHBXAPIVersion = 308;

// How a module is left.
typedef int32_t HBXExitMode;
enum : HBXExitMode {
  kHBXExitModeLeave = 0,         // switch or close: neither apply nor cancel
  kHBXExitModeCancel = 1,
  kHBXExitModeApply = 2,         // "Done"
  kHBXExitModeKeepSettings = 3,  // keep the photo's non-destructive settings
};

// How files are opened for a module; 1 is the ordinary open.
typedef int32_t HBXRunMode;
enum : HBXRunMode { kHBXRunModeNormal = 1 };

// The run record's document kind and host kind.
enum : int32_t {
  kHBXDocModeNormal = 1,      // an ordinary document, or none
  kHBXDocModeHostApp = 2,     // a document from a host application (conduit or proxy)
  kHBXHostKindNormal = 1,
  kHBXHostKindProxy = 2,      // a proxy session runs
};

// The central views of the main window.
typedef int32_t HBXViewIndex;
enum : HBXViewIndex {
  kHBXViewIndexGrid = 0,
  kHBXViewIndexDetail = 1,
  kHBXViewIndexCompare = 2,
  kHBXViewIndexCoreView = 3,      // 1 to 3 show the core view
  kHBXViewIndexBrowseWidget = 6,  // the central browse widget
};

// The previewer a document is drawn with.
typedef int32_t HBXPreviewer;
enum : HBXPreviewer {
  kHBXPreviewerNone = 0,
  kHBXPreviewerOld = 1,       // the preview widget over the imaging library
  kHBXPreviewerCoreView = 2,  // the core view and its controller
};

// Which preview of a document: the main one or the navigator's.
typedef int32_t HBXPreviewPart;
enum : HBXPreviewPart { kHBXPreviewPartMain = 0, kHBXPreviewPartSecond = 1 };

// Tool ids of the tool manager.
typedef uint32_t HBXPreviewerToolName;
constexpr HBXPreviewerToolName kHBXPreviewerToolPan = HBXFourCC("PTpa");
constexpr HBXPreviewerToolName kHBXPreviewerToolZoom = HBXFourCC("PTzo");
constexpr HBXPreviewerToolName kHBXPreviewerToolPanZoom = HBXFourCC("PTpz");
constexpr HBXPreviewerToolName kHBXPreviewerToolPan2 = HBXFourCC("P2pa");
constexpr HBXPreviewerToolName kHBXPreviewerToolCentering = HBXFourCC("PTuc");
constexpr HBXPreviewerToolName kHBXPreviewerToolCentering2 = HBXFourCC("P2uc");
constexpr HBXPreviewerToolName kHBXPreviewerToolEyeDropper2 = HBXFourCC("P2ey");
constexpr HBXPreviewerToolName kHBXPreviewerToolCrop = HBXFourCC("PTcr");
constexpr HBXPreviewerToolName kHBXPreviewerToolCrop2 = HBXFourCC("P2cr");
constexpr HBXPreviewerToolName kHBXPreviewerToolTransform = HBXFourCC("PTxf");
constexpr HBXPreviewerToolName kHBXPreviewerToolTrim = HBXFourCC("PTtr");
constexpr HBXPreviewerToolName kHBXPreviewerToolRetouchBrush = HBXFourCC("PTrb");
constexpr HBXPreviewerToolName kHBXPreviewerToolCloneStamp = HBXFourCC("PTcs");
constexpr HBXPreviewerToolName kHBXPreviewerToolKestinEraser = HBXFourCC("PTpe");
constexpr HBXPreviewerToolName kHBXPreviewerToolRedEye = HBXFourCC("PTre");
constexpr HBXPreviewerToolName kHBXPreviewerToolBlemishBrush2 = HBXFourCC("P2bl");
constexpr HBXPreviewerToolName kHBXPreviewerToolCloneStamp2 = HBXFourCC("P2cs");
constexpr HBXPreviewerToolName kHBXPreviewerToolKestinEraser2 = HBXFourCC("P2pe");
constexpr HBXPreviewerToolName kHBXPreviewerToolMaskBrush = HBXFourCC("PTmb");
constexpr HBXPreviewerToolName kHBXPreviewerToolMaskBrush2 = HBXFourCC("PTm2");
constexpr HBXPreviewerToolName kHBXPreviewerToolMaskBug = HBXFourCC("PTbu");
constexpr HBXPreviewerToolName kHBXPreviewerToolMaskBug2 = HBXFourCC("PTb2");
constexpr HBXPreviewerToolName kHBXPreviewerToolQuickMask = HBXFourCC("PTqm");
constexpr HBXPreviewerToolName kHBXPreviewerToolQuickMaskBrush = HBXFourCC("PTqb");
constexpr HBXPreviewerToolName kHBXPreviewerToolPolygonalMask = HBXFourCC("PTpm");
constexpr HBXPreviewerToolName kHBXPreviewerToolRefineBrush = HBXFourCC("PTfi");
constexpr HBXPreviewerToolName kHBXPreviewerToolRefineBrush2 = HBXFourCC("P2rf");
constexpr HBXPreviewerToolName kHBXPreviewerToolBlurBrush = HBXFourCC("PTbl");
constexpr HBXPreviewerToolName kHBXPreviewerToolChiselBrush = HBXFourCC("PTch");
constexpr HBXPreviewerToolName kHBXPreviewerToolUnknown = HBXFourCC("PTun");  // no tool

// Flags of the tool manager's SetCurrentTool: bit 0 marks a temporary switch.
typedef uint32_t HBXToolManagerFlags;
enum : HBXToolManagerFlags { kHBXToolManagerFlagTemporary = 0x1 };

// What a pixel request of the document interface asks for.
typedef int32_t HBXPixelOption;
enum : HBXPixelOption {
  kHBXPixelOptionRead = 0,   // the stored image, lent, for reading
  kHBXPixelOptionWrite = 1,  // the stored image made mutable first, lent, for writing
  kHBXPixelOptionCopy = 2,   // a copy the caller owns (masks)
};

// How the document redraws after a pixel change; the values are the document's.
typedef uint32_t HBXPixelsChangedOptions;

// Flags of the document's createImageForLayers.
typedef uint32_t HBXCreateImageForLayersFlags;
enum : HBXCreateImageForLayersFlags {
  kHBXCreateImageNoBackground = 0x1,           // the layers without a background layer
  kHBXCreateImageTransparentBackground = 0x2,  // transparent instead of a checkerboard
  kHBXCreateImageWhiteBackground = 0x4,        // the composite's destination filled with 255
};

// Why bug masks are about to be flattened.
typedef uint32_t HBXBurnBugMaskReason;
constexpr HBXBurnBugMaskReason kHBXBurnBugMaskCrop = HBXFourCC("BBMc");
constexpr HBXBurnBugMaskReason kHBXBurnBugMaskInvert = HBXFourCC("BBMi");
constexpr HBXBurnBugMaskReason kHBXBurnBugMaskTrim = HBXFourCC("BBMt");
constexpr HBXBurnBugMaskReason kHBXBurnBugMaskTransform = HBXFourCC("BBMx");

// Which colour the red-eye removal measures redness against; the values are the effects
// engine's (0 unless a caller sets another).
typedef int32_t HBXRedEyeThresholdColorIndex;

// How a new bug-mask selector is shown: 0 not at all; 1, 2 and 3 refresh the mask's
// thumbnail and preview (the values are the tools').
typedef uint32_t HBXUpateBugMaskFlags;

// A mask bug preset: 0 custom, 1 "Vignette", 2 "StrongVignette", 3 "LinearTop" (the
// default), 4 "LinearBottom", 5 "LinearLeft", 6 "LinearRight".
typedef int32_t HBXMaskBugPreset;

// The masks of a layer by type.
typedef int32_t HBXMaskType;
enum : HBXMaskType { kHBXMaskTypeBrush = 0, kHBXMaskTypeBug = 1, kHBXMaskTypeHidden = 2 };

// The kind of crop a crop tool starts; -1 while no crop is in progress.
typedef int32_t HBXCropType;
enum : HBXCropType { kHBXCropTypeNone = -1, kHBXCropTypeDocument = 1 };

// Options of the document's canvas resize.
typedef uint32_t HBXResizeOptions;
enum : HBXResizeOptions {
  kHBXResizeSkipOverlayUpdate = 0x2,
  kHBXResizeSkipPreviewRefresh = 0x4,
};

// The kind of a preview overlay; 4 is a module's custom overlay.
typedef int32_t HBXOverlayType;
enum : HBXOverlayType { kHBXOverlayTypeCustom = 4 };

// The central-widget environments the host shows for the built-in modules.
inline constexpr char kHBXPluginEnvironmentLayers[] = "com.mavrelsoftware.layers_env";
inline constexpr char kHBXPluginEnvironmentBrowseLight[] = "com.mavrelsoftware.browse_light_env";
// The documents' view (tabs over the open documents' previews) that the document modules
// work in.
inline constexpr char kHBXPluginEnvironmentDocuments[] = "documents";

// One 512 × 512 tile of a layer's image that a canvas rectangle touches.
struct HBXTileRect {
  int32_t column = 0;
  int32_t row = 0;
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;
};

// What a crop does to the document's size: handed for each side of a crop and kept in layer
// snapshots.
struct HBXResizeInfo {
  bool resize = false;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  int32_t densityX = 300;
  int32_t densityY = 300;
  int32_t densityUnit = 1;
};
