// The out-of-line members of the tools' header interfaces, so that each interface's type
// information and table live once, in the framework, and a tool's class is recognised the
// same way on both sides of the library.
#include <HBX/HBXCenteringToolCtrlr.h>
#include <HBX/HBXCropToolCtrlr.h>
#include <HBX/HBXMaskBrushToolCtrlr.h>
#include <HBX/HBXMaskBugToolCtrlr.h>
#include <HBX/HBXPanToolCtrlr.h>
#include <HBX/HBXPanZoomToolCtrlr.h>
#include <HBX/HBXRetouchToolCtrlrs.h>
#include <HBX/HBXTransformToolCtrlr.h>
#include <HBX/HBXTrimToolCtrlr.h>
#include <HBX/HBXZoomToolCtrlr.h>

// The parent travels through HBXToolCtrlrBase to QObject. No overlay or document is attached yet;
// that happens in Init.
HBXPanToolCtrlr::HBXPanToolCtrlr(QObject* parent) : HBXToolCtrlrBase(parent) {}
// Defaulting this in the header would make it inline and emit it in each user of the class. The
// cleanup itself, cutting the document link and releasing overlay and factory, runs in the
// HBXToolCtrlrBase destructor.
HBXPanToolCtrlr::~HBXPanToolCtrlr() = default;

HBXZoomToolCtrlr::HBXZoomToolCtrlr(QObject* parent) : HBXToolCtrlrBase(parent) {}
HBXZoomToolCtrlr::~HBXZoomToolCtrlr() = default;

HBXPanZoomToolCtrlr::HBXPanZoomToolCtrlr(QObject* parent) : HBXToolCtrlrBase(parent) {}
HBXPanZoomToolCtrlr::~HBXPanZoomToolCtrlr() = default;

HBXCenteringToolCtrlr::HBXCenteringToolCtrlr(QObject* parent) : HBXToolCtrlrBase(parent) {}
HBXCenteringToolCtrlr::~HBXCenteringToolCtrlr() = default;

HBXCropToolCtrlr::HBXCropToolCtrlr(QObject* parent) : HBXToolCtrlrBase(parent) {}
HBXCropToolCtrlr::~HBXCropToolCtrlr() = default;

// Unlike the tools above, brush tools are told their name by the creator and pass it up through
// HBXBrushToolCtrlrBase.
HBXMaskBrushToolCtrlr::HBXMaskBrushToolCtrlr(HBXPreviewerToolName id, QObject* parent)
    : HBXBrushToolCtrlrBase(id, parent) {}
HBXMaskBrushToolCtrlr::~HBXMaskBrushToolCtrlr() = default;

HBXMaskBugToolCtrlr::HBXMaskBugToolCtrlr(QObject* parent) : HBXToolCtrlrBase(parent) {}
HBXMaskBugToolCtrlr::~HBXMaskBugToolCtrlr() = default;

HBXTransformToolCtrlr::HBXTransformToolCtrlr(QObject* parent) : HBXToolCtrlrBase(parent) {}
HBXTransformToolCtrlr::~HBXTransformToolCtrlr() = default;

HBXTrimToolCtrlr::HBXTrimToolCtrlr(QObject* parent) : HBXToolCtrlrBase(parent) {}
HBXTrimToolCtrlr::~HBXTrimToolCtrlr() = default;

// A sibling of HBXMaskBrushToolCtrlr under the same brush base, so a cast between the two fails.
HBXRetouchBrushToolCtrlr::HBXRetouchBrushToolCtrlr(HBXPreviewerToolName id, QObject* parent)
    : HBXBrushToolCtrlrBase(id, parent) {}
HBXRetouchBrushToolCtrlr::~HBXRetouchBrushToolCtrlr() = default;

// Derives from the mask brush, not the retouch brush, so a dynamic_cast to HBXMaskBrushToolCtrlr
// also succeeds here; code that treats them differently must test for this class first.
HBXRedEyeBrushToolCtrlr::HBXRedEyeBrushToolCtrlr(HBXPreviewerToolName id, QObject* parent)
    : HBXMaskBrushToolCtrlr(id, parent) {}
HBXRedEyeBrushToolCtrlr::~HBXRedEyeBrushToolCtrlr() = default;

// Also passes for a mask brush in a cast, with the same consequence for the order of type tests.
HBXPolygonalMaskToolCtrlr::HBXPolygonalMaskToolCtrlr(HBXPreviewerToolName id, QObject* parent)
    : HBXMaskBrushToolCtrlr(id, parent) {}
HBXPolygonalMaskToolCtrlr::~HBXPolygonalMaskToolCtrlr() = default;
