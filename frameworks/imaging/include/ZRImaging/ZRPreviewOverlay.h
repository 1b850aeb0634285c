// Preview overlays: what a tool draws over the preview and through which it receives the
// preview's input. An overlay has a type, a message handler (a callback with a user value,
// the owner), enabled and visible flags, and the state of its type, which the owner sets
// and reads with messages (ZRPreviewOverlaySendMessage).
//
// Input: the view hands each input message to every enabled overlay registered with it,
// in the order of registration: the overlay reacts as its type does (a handle or a corner
// under the pointer is reported back with 'GrCH' or 'iscl'; 'oPan' moves the view with a
// drag so that the image follows the pointer; 'oZoo' zooms on the release, a click one
// step in about the point, or out with Alt held, a marquee to the canvas part it framed;
// 'oTrm' without its 'ETRm' option drags its box: a press outside it starts a new one, on
// a handle it moves that corner or edge, inside it moves the box),
// then the message goes to the handler with the handler's user value in the message.
//
// Drawing: the view draws every visible overlay on a ZRPreviewOverlayDrawer, a small line
// and fill interface (the widget paints it on the screen, tests record it): first what the
// type draws itself (a crop rectangle, a polygon, a marquee), then the handler receives
// 'mdrw' whose first parameter holds the drawer (ZRPreviewOverlayDrawContext). Drawing is
// in the view's local pixels; ZRPreviewOverlayDrawContext maps canvas points.
//
// Messages of each type (anything else answers 1005 and leaves the message as it was; a
// reading message whose value the overlay cannot give keeps or writes its preset):
//   'oZoo' 'zmMU' bool: an empty marquee (a click) is ignored.
//   'oCro' 'gcrp' result scene, 'scrp' scene, 'sSts' / 'sSte' point (straighten line),
//          'dSst' bool / 'dGst' result bool (level line shown), 'sodg' bool / 'godg' result
//          bool (detailed grid).
//   'oTrm' 'gtrp' result scene, 'strp' scene, 'Gtrs' result size, 'Strs' size, 'Gori'
//          result orientation, 'Sori' orientation, 'Egto' 'Epot' 'EGCh' 'ETRm' 'Ctrp'
//          'ERot' bool options, 'CFst' bool and point, 'rset'.
//   'oBug' 'glbh' object parameter (ZRVariantPointerContainer) pointing to a
//          ZRPreviewBugHitRecord, 'm2bc' the same with a ZRPreviewBugDirectionRecord,
//          'sopa' float / 'gopa' result float (overlay opacity 0 .. 1).
//   'oPol' 'addp' point, 'rmlp', 'clsp' corner count, 2, then that many points, 'clrp',
//          'gpol' object parameter pointing to a std::vector<ZRPointF> it fills.
//   'oCBr' 'sTLA' int layer id, 'rAST', 'gAST' result int anchor state, 'gAVC' result
//          point anchor vector, 'sOPA' float opacity, 'sSIZ' int brush size 1 .. 500.
//   'oPan', 'oCus' take no messages of their own.
// Points and scenes are canvas coordinates (document pixels at magnification 1).
//
// Lifetime: an overlay is counted. The view keeps a registered overlay alive; an overlay
// is also kept alive while it is in one of its own callbacks. When its owners (Create and
// Retain) have all released it, it forgets its handler and leaves the views it was
// registered with, so a released tool receives nothing more.
//
// Threads: main thread.
#pragma once

#include "ZRImagingTypes.h"
#include "ZRMessageParams.h"
#include "ZRPreviewBugModel.h"

#include <CoreFoundation/CFString.h>

class CPreviewOverlay;
class CPreviewView;
typedef CPreviewOverlay ZRPreviewOverlay;
typedef CPreviewOverlay __ZRPreviewOverlay;
typedef CPreviewView ZRPreviewView;
typedef CPreviewView __ZRPreviewView;

typedef uint32_t ZRPreviewOverlayType;
enum : ZRPreviewOverlayType {
  kZRPreviewOverlayPan = ZRFourCharCode("oPan"),
  kZRPreviewOverlayZoom = ZRFourCharCode("oZoo"),
  kZRPreviewOverlayCustom = ZRFourCharCode("oCus"),
  kZRPreviewOverlayCrop = ZRFourCharCode("oCro"),
  kZRPreviewOverlayTransform = ZRFourCharCode("oTrm"),
  kZRPreviewOverlayBug = ZRFourCharCode("oBug"),
  kZRPreviewOverlayPolygon = ZRFourCharCode("oPol"),
  kZRPreviewOverlayCloneBrush = ZRFourCharCode("oCBr"),
};

// Handles of the crop and transform rectangles ('GrCH' reports the one under the pointer).
typedef uint32_t ZRCropOverlayGripper;
enum : ZRCropOverlayGripper {
  kZRGripperTopLeft = ZRFourCharCode("grTL"),
  kZRGripperTopRight = ZRFourCharCode("grTR"),
  kZRGripperBottomLeft = ZRFourCharCode("grBL"),
  kZRGripperBottomRight = ZRFourCharCode("grBR"),
  kZRGripperTopCenter = ZRFourCharCode("grTC"),
  kZRGripperBottomCenter = ZRFourCharCode("grBC"),
  kZRGripperCenterLeft = ZRFourCharCode("grCL"),
  kZRGripperCenterRight = ZRFourCharCode("grCR"),
  kZRGripperDragBody = ZRFourCharCode("grDB"),
  kZRGripperRotate = ZRFourCharCode("grRO"),
  kZRGripperLevel = ZRFourCharCode("grLV"),
  kZRGripperNone = ZRFourCharCode("grBO"),
};
constexpr uint32_t kZRMessageGripperChanged = ZRFourCharCode("GrCH");
constexpr uint32_t kZRMessagePolygonCloseReady = ZRFourCharCode("iscl");

// 'glbh': the bug under the last pointer position (lent; null when none) and its part.
struct ZRPreviewBugHitRecord {
  __ZRPreviewBugModel* bugModel = nullptr;
  ZRPreviewBugPart part = 0;
};
// 'm2bc': the unit direction from a round bug's centre to `point` (canvas), which the
// overlay writes into `direction` ((0, 0) when the point is the centre).
struct ZRPreviewBugDirectionRecord {
  __ZRPreviewBugModel* bugModel = nullptr;
  ZRPointF point{0.0f, 0.0f};
  ZRVec2F direction{0.0f, 0.0f};
};

// The drawing interface: colours are red, green, blue, alpha 0 .. 1; coordinates local
// pixels of the view (0, 0 at the top left).
class ZRIMAGING_EXPORT ZRPreviewOverlayDrawer {
 public:
  virtual ~ZRPreviewOverlayDrawer();
  virtual void setColor(float red, float green, float blue, float alpha) = 0;
  virtual void setLineWidth(float width) = 0;
  virtual void drawLine(ZRPointF from, ZRPointF to) = 0;
  virtual void strokeRect(ZRRectF rect) = 0;
  virtual void fillRect(ZRRectF rect) = 0;
  virtual void strokeEllipse(ZRRectF bounds) = 0;
  // Corners in order; closed joins the last to the first.
  virtual void strokePolygon(const ZRPointF* points, int32_t count, bool closed) = 0;
};

// What 'mdrw' carries in its first parameter.
class ZRIMAGING_EXPORT ZRPreviewOverlayDrawContext : public CBaseCore {
 public:
  ZRPreviewOverlayDrawContext(ZRPreviewOverlayDrawer* drawer, __ZRPreviewView* view) : drawer(drawer), view(view) {}
  ~ZRPreviewOverlayDrawContext() override;
  ZRPreviewOverlayDrawer* drawer;  // borrowed for the call
  __ZRPreviewView* view;           // borrowed for the call
  // A canvas point in the drawer's local pixels (the view's mapping, its first facet).
  ZRPointF CanvasToLocal(ZRPointF canvas) const;
  float ScreenMag() const;
};

// Receives the overlay's messages; the user value is in the message (GetHandlerData).
typedef void (*ZRPreviewOverlayMessageHandler)(ZRMessageParams* params);

// +1: a new overlay of the type, enabled and hidden; null for an unknown type or without
// memory.
ZRIMAGING_EXPORT __ZRPreviewOverlay* ZRPreviewOverlayCreateWithType(ZRPreviewOverlayType type);
// One more owner. Null for null.
ZRIMAGING_EXPORT __ZRPreviewOverlay* ZRPreviewOverlayRetain(__ZRPreviewOverlay* overlay);
// One owner less; the last one's release detaches the handler and leaves the views.
ZRIMAGING_EXPORT void ZRPreviewOverlayRelease(__ZRPreviewOverlay* overlay);
ZRIMAGING_EXPORT ZRPreviewOverlayType ZRPreviewOverlayGetType(__ZRPreviewOverlay* overlay);

// Names the overlay (copied; null clears), sets its handler and registers it with the view
// (null: none). 1005 for a null overlay.
ZRIMAGING_EXPORT int32_t ZRPreviewOverlayInit(__ZRPreviewOverlay* overlay, CFStringRef id, __ZRPreviewView* view,
                                              ZRPreviewOverlayMessageHandler handler, void* user);
// The handler and its user value (null handler: messages go nowhere); the id is copied.
ZRIMAGING_EXPORT int32_t ZRPreviewOverlaySetMessageHandler(__ZRPreviewOverlay* overlay, CFStringRef id,
                                                           ZRPreviewOverlayMessageHandler handler, void* user);
// A message to the overlay's type (params borrowed): 0, or 1005 for a code the type does
// not take or parameters of the wrong kind or number (the message is left unchanged).
ZRIMAGING_EXPORT int32_t ZRPreviewOverlaySendMessage(__ZRPreviewOverlay* overlay, ZRMessageParams* params);

ZRIMAGING_EXPORT bool ZRPreviewOverlayIsEnabled(__ZRPreviewOverlay* overlay);  // false for null
ZRIMAGING_EXPORT bool ZRPreviewOverlayIsVisible(__ZRPreviewOverlay* overlay);  // false for null
ZRIMAGING_EXPORT int32_t ZRPreviewOverlaySetEnabled(__ZRPreviewOverlay* overlay, bool enabled);
ZRIMAGING_EXPORT int32_t ZRPreviewOverlaySetVisible(__ZRPreviewOverlay* overlay, bool visible);
