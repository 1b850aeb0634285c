// The preview model: the ordered layers of one document as the preview composites them,
// with the selected layer, the drawing switches, deferred drawing and the model's shader
// attachments. One model per previewed document; the process has one current model.
//
// Order: layers are kept top first, the order of the document's layer array. The insertion
// codes read in that order: 'inBF' puts a layer before the anchor (just above it), 'inAF'
// after it (just below), 'inBT' at the bottom, 'inTP' at the top; the anchor is a layer id
// searched through the whole model, groups included, and only 'inBF' and 'inAF' read it.
// A layer sits in at most one place of one model.
//
// Threads: the model is edited on the main thread. Every edit, and every read, takes the
// model's lock for as long as the call lasts; render threads take it only to copy what
// they draw. Results: 0, 1005 for a null handle, an unknown code or a layer that sits in a
// model already, 1016 for an anchor, layer or group the model does not hold, 1025 for a
// group argument that is no group, 1026 for a layer that was never initialised.
#pragma once

#include "ZRImagingTypes.h"

#include <ZRCore/CColorProfileTypes.h>

#include <CoreFoundation/CFArray.h>

// +1: an empty model with drawing on and the progressive deferred style; null without
// memory.
ZRIMAGING_EXPORT __ZRPreviewModel* ZRPreviewModelCreate();
ZRIMAGING_EXPORT __ZRPreviewModel* ZRPreviewModelRetain(__ZRPreviewModel* model);
ZRIMAGING_EXPORT void ZRPreviewModelRelease(__ZRPreviewModel* model);

// The current model of the process, lent (the process holds a reference until another
// becomes current); null when there is none. Setting retains the new one (null clears).
ZRIMAGING_EXPORT __ZRPreviewModel* ZRPreviewModelCurrentModel();
ZRIMAGING_EXPORT void ZRPreviewModelSetCurrentModel(__ZRPreviewModel* model);
// The current model's layer selection changed: its preview is drawn again. Nothing without
// a current model.
ZRIMAGING_EXPORT void ZRPreviewModelCurrentLayerChanged();

// ---- Layers ---------------------------------------------------------------------------------

// Inserts a layer (retained) at the place the code names (see above).
ZRIMAGING_EXPORT int32_t ZRPreviewModelInsertLayer(__ZRPreviewModel* model, __ZRPreviewLayer* layer,
                                                   ZRPreviewInsertCode code, int32_t anchorID);
// The same inside a group the model holds: 'inBT' and 'inTP' are the group's bottom and
// top; the anchor must be one of the group's layers.
ZRIMAGING_EXPORT int32_t ZRPreviewModelInsertLayerIntoGroup(__ZRPreviewModel* model, __ZRPreviewLayer* group,
                                                            __ZRPreviewLayer* layer, ZRPreviewInsertCode code,
                                                            int32_t anchorID);
// Takes a layer of the model out of its place (a group included) and puts it at the place
// the code names relative to the anchor, wherever in the model the anchor sits. A layer
// cannot be its own anchor, nor go into itself.
ZRIMAGING_EXPORT int32_t ZRPreviewModelMoveLayer(__ZRPreviewModel* model, __ZRPreviewLayer* layer,
                                                 ZRPreviewInsertCode code, int32_t anchorID);
// Takes the layer (with what a group holds) out of the model and releases it; a selected
// layer is deselected.
ZRIMAGING_EXPORT int32_t ZRPreviewModelRemoveLayer(__ZRPreviewModel* model, __ZRPreviewLayer* layer);
// +1: the ids (32-bit numbers) of the model's top-level layers, or of a group's layers
// (a group the model holds), top first; null on failure.
ZRIMAGING_EXPORT CFArrayRef ZRPreviewModelCreateLayerIDOrder(__ZRPreviewModel* model, __ZRPreviewLayer* group);
// The layer with an id anywhere in the model, lent; null when none.
ZRIMAGING_EXPORT __ZRPreviewLayer* ZRPreviewModelGetLayerWithID(__ZRPreviewModel* model, int32_t id);

// The selected layer (one the model holds; null deselects) and its reading, lent.
ZRIMAGING_EXPORT int32_t ZRPreviewModelSelectLayer(__ZRPreviewModel* model, __ZRPreviewLayer* layer);
ZRIMAGING_EXPORT __ZRPreviewLayer* ZRPreviewModelGetSelectedLayer(__ZRPreviewModel* model);

// ---- Drawing --------------------------------------------------------------------------------

// Drawing as a whole, and drawing to the screen; both on at creation. False for null.
ZRIMAGING_EXPORT bool ZRPreviewModelIsDrawingEnabled(__ZRPreviewModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewModelSetDrawingEnabled(__ZRPreviewModel* model, bool enabled);
ZRIMAGING_EXPORT bool ZRPreviewModelIsScreenDrawingEnabled(__ZRPreviewModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewModelSetScreenDrawingEnabled(__ZRPreviewModel* model, bool enabled);
// The image shown while drawing is deferred (retained; null removes it), lent back.
ZRIMAGING_EXPORT int32_t ZRPreviewModelSetDeferredDrawImage(__ZRPreviewModel* model, __ZRImage* image);
ZRIMAGING_EXPORT __ZRImage* ZRPreviewModelGetDeferredDrawImage(__ZRPreviewModel* model);
// One of the four styles, else 1005; 0 for null.
ZRIMAGING_EXPORT ZRPreviewDeferredDrawStyle ZRPreviewModelGetDeferredDrawStyle(__ZRPreviewModel* model);
ZRIMAGING_EXPORT int32_t ZRPreviewModelSetDeferredDrawStyle(__ZRPreviewModel* model,
                                                            ZRPreviewDeferredDrawStyle style);
// State flags as bit values (non-zero, else 1005); all clear at creation.
ZRIMAGING_EXPORT bool ZRPreviewModelGetStateFlag(__ZRPreviewModel* model, uint32_t flag);
ZRIMAGING_EXPORT int32_t ZRPreviewModelSetStateFlag(__ZRPreviewModel* model, uint32_t flag, bool on);

// The colour profile the model's pixels are in (retained; null: none). A view of a model
// with a profile shows its pixels converted from it to the monitor profile
// (ZRDisplayTransform); a model without one is shown as its pixels are. Lent back.
ZRIMAGING_EXPORT int32_t ZRPreviewModelSetColorProfile(__ZRPreviewModel* model, __ZRColorProfile* profile);
ZRIMAGING_EXPORT __ZRColorProfile* ZRPreviewModelGetColorProfile(__ZRPreviewModel* model);

// Shader attachments of the whole model, one per attach point (as for layers).
ZRIMAGING_EXPORT __ZRPreviewShaderAttachment* ZRPreviewModelGetShaderAttachment(__ZRPreviewModel* model,
                                                                               ZRPreviewShaderAttachPoint point);
ZRIMAGING_EXPORT int32_t ZRPreviewModelSetShaderAttachment(__ZRPreviewModel* model,
                                                           __ZRPreviewShaderAttachment* attachment,
                                                           ZRPreviewShaderAttachPoint point);

// ---- Diagnostics ------------------------------------------------------------------------------
// Text descriptions written into an existing folder (UTF-8 path, borrowed) under names the
// library makes ("model.txt", "layer-<id>-mip-<level>.txt", ...); nothing is created
// outside it. 1005 for a null model or folder, 1016 for an unknown layer or mask, the
// file's errno when it cannot be written.
ZRIMAGING_EXPORT int32_t ZRPreviewModelDebugDump(__ZRPreviewModel* model, const char* folder);
ZRIMAGING_EXPORT int32_t ZRPreviewModelDebugDumpImageForLayer(__ZRPreviewModel* model, int32_t layerID,
                                                              int32_t level, const char* folder);
ZRIMAGING_EXPORT int32_t ZRPreviewModelDebugDumpMaskForLayer(__ZRPreviewModel* model, int32_t layerID,
                                                             int32_t maskID, int32_t level, const char* folder);
// The preview keeps no tiles on a graphics card: these write a note saying so.
ZRIMAGING_EXPORT int32_t ZRPreviewModelDebugDumpCompositeVRAMTiles(__ZRPreviewModel* model, int32_t row,
                                                                   int32_t column, int32_t level, const char* folder);
ZRIMAGING_EXPORT int32_t ZRPreviewModelDebugDumpCompositeVRAMTileWithTexName(__ZRPreviewModel* model,
                                                                             int32_t textureID, const char* folder);
// Logs the model's layers and their data sources (level 4).
ZRIMAGING_EXPORT void ZRPreviewModelDebugDumpResidentTileDB(__ZRPreviewModel* model);
