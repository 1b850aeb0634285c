// The handles and value types of the preview imaging library. Every handle is a
// reference-counted object (CBaseCore): a function named Create or CreateCopy hands out one
// reference, Retain and Release count, Get functions lend what they return. Codes are
// four-character codes read big-endian, first character in the most significant byte
// (ZRFourCharCode); a leading blank is part of a code.
//
// Some of these types are also forward-declared by the plug-in framework (HBXForward.h);
// they are declared here the same way (the same typedefs, a struct for the shader
// attachment) so both declarations agree.
#pragma once

#include "ZRImagingExport.h"

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <stdint.h>

// ---- Handles ----------------------------------------------------------------------------

class CPreviewModel;
class CPreviewLayer;
class CPreviewMask;
class CPreviewDataSource;
class CPreviewBugModel;
class CBugModelSelector;
class CBugModelIterator;
typedef CPreviewModel __ZRPreviewModel;
typedef CPreviewLayer __ZRPreviewLayer;
typedef CPreviewMask __ZRPreviewMask;
typedef CPreviewDataSource __ZRPreviewDataSource;
typedef CPreviewBugModel __ZRPreviewBugModel;
typedef CBugModelSelector __ZRImagingBugModelSelector;
typedef CBugModelIterator __ZRImagingBugModelIterator;
struct __ZRPreviewShaderAttachment;

// ---- Display facets and modes -------------------------------------------------------------

// The parts of the preview a setting applies to, as bits; a getter given several bits
// reads the lowest one, a setter writes every one; -1 names all five.
typedef int32_t ZRPreviewDisplayModeFacet;
enum : ZRPreviewDisplayModeFacet {
  kZRPreviewFacetSingle = 1,           // the single view
  kZRPreviewFacetBeforeLeftRight = 2,  // the before part of a left/right split
  kZRPreviewFacetBeforeTopBottom = 4,  // the before part of a top/bottom split
  kZRPreviewFacetAfterLeftRight = 8,   // the after part of a left/right split
  kZRPreviewFacetAfterTopBottom = 16,  // the after part of a top/bottom split
  kZRPreviewFacetsBefore = 6,          // both before parts
  kZRPreviewFacetsDocument = 25,       // the single view and both after parts
  kZRPreviewFacetAll = -1,
};
constexpr int32_t kZRPreviewFacetCount = 5;

// How the view lays out the facets.
typedef uint32_t ZRPreviewDisplayMode;
enum : ZRPreviewDisplayMode {
  kZRPreviewDisplaySingle = ZRFourCharCode("dSin"),
  kZRPreviewDisplaySplitBeforeAfterH = ZRFourCharCode("dSBH"),
  kZRPreviewDisplaySplitH = ZRFourCharCode("dSpH"),
  kZRPreviewDisplaySplitBeforeAfterV = ZRFourCharCode("dSBV"),
  kZRPreviewDisplaySplitV = ZRFourCharCode("dSpV"),
};

// How the view shows the selected mask of a layer.
typedef uint32_t ZRPreviewContentMode;
enum : ZRPreviewContentMode {
  kZRPreviewContentNormal = ZRFourCharCode("cmSN"),
  kZRPreviewContentGray = ZRFourCharCode("cmSG"),
  kZRPreviewContentOverlay = ZRFourCharCode("cmSO"),
  kZRPreviewContentColorMask = ZRFourCharCode("cmCM"),
};

// A brush's mode.
typedef uint32_t ZRBrushMode;
enum : ZRBrushMode {
  kZRBrushModePaintIn = ZRFourCharCode("ptIN"),   // add to the mask: keep the larger value
  kZRBrushModePaintOut = ZRFourCharCode("pOUT"),  // remove from the mask: keep the smaller value
  kZRBrushModeErase = ZRFourCharCode("eras"),
};

// Where a shader attachment hangs on a layer or a model; the library only keeps them.
typedef int32_t ZRPreviewShaderAttachPoint;

// Passed through to a data source with block and image requests; its meaning is the data
// source's.
typedef int32_t ZRDatasourceFlag;

// A layer's blend mode: the four-character blend key of the document library.
typedef int32_t ZRBlendMode;

// ---- Pixel formats of layers and data sources ------------------------------------------

typedef uint32_t ZRPreviewImageMode;
enum : ZRPreviewImageMode {
  kZRPreviewImageModeGray8Alpha = ZRFourCharCode("grA8"),
  kZRPreviewImageModeGray8 = ZRFourCharCode("gra8"),
  kZRPreviewImageModeGray16Alpha = ZRFourCharCode("gA16"),
  kZRPreviewImageModeGray16 = ZRFourCharCode("gr16"),
  kZRPreviewImageModeRGB8 = ZRFourCharCode("rgb8"),
  kZRPreviewImageModeRGBA8 = ZRFourCharCode("rgba"),
  kZRPreviewImageModeRGB16 = ZRFourCharCode("rg16"),
  kZRPreviewImageModeRGBA16 = ZRFourCharCode("ra16"),
  kZRPreviewImageModeCMYK8 = ZRFourCharCode("cmyk"),
  kZRPreviewImageModeCMYK16 = ZRFourCharCode("cm16"),
};

// ---- Model codes ------------------------------------------------------------------------

// Where a layer goes, read in the model's top-first order: before (above) or after
// (below) the anchor layer, at the bottom or at the top.
typedef uint32_t ZRPreviewInsertCode;
enum : ZRPreviewInsertCode {
  kZRPreviewInsertBefore = ZRFourCharCode("inBF"),
  kZRPreviewInsertAfter = ZRFourCharCode("inAF"),
  kZRPreviewInsertBottom = ZRFourCharCode("inBT"),
  kZRPreviewInsertTop = ZRFourCharCode("inTP"),
};

// The kind of a preview mask: a mask the layer shows, or one it keeps hidden.
typedef uint32_t ZRPreviewMaskKind;
enum : ZRPreviewMaskKind {
  kZRPreviewMaskKindNormal = ZRFourCharCode("mtNO"),
  kZRPreviewMaskKindHidden = ZRFourCharCode("mtHI"),
};

// How the view draws while drawing is deferred.
typedef uint32_t ZRPreviewDeferredDrawStyle;
enum : ZRPreviewDeferredDrawStyle {
  kZRPreviewDeferredDrawProgressive = ZRFourCharCode("DSpr"),
  kZRPreviewDeferredDrawCheckerboard = ZRFourCharCode("DScb"),
  kZRPreviewDeferredDrawPreviousComposite = ZRFourCharCode("DSpc"),
  kZRPreviewDeferredDrawOverlay = ZRFourCharCode("Dovl"),
};

// The id and the index of a document's overlay layer, and the id of the group that carries
// a target layer's masks while a module works on the layer's pixels.
constexpr int32_t kZRPreviewOverlayLayerID = 0x7fff;
constexpr int32_t kZRPreviewLayerGroupID = 666666;
