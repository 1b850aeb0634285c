// One channel port handed to a plug-in during one call. Ports name what they read and write
// by document, layer id and channel, never by address, so events played from inside the call
// (which may reshape the document) cannot leave a port pointing at freed pixels.
#pragma once

#include <PSHostAPI/PITypes.h>

#include <stdint.h>

struct PSEmuPlane;

enum class CPSPortKind : int32_t {
  LayerColour,        // colour channel `channel` of layer `layerID`
  LayerTransparency,
  LayerMask,
  MergedColour,       // the call's composite (read only)
  MergedTransparency,
  Alpha,              // alpha channel `channel`
  Selection,          // the document's selection (read only)
  NewSelection,       // the selection plug-in's result (8-bit, write only)
};

struct CPSCallContext;

struct CPSPort {
  CPSCallContext* call = nullptr;  // the call that owns the port
  CPSPortKind kind = CPSPortKind::LayerColour;
  int32_t documentID = 0;
  int32_t layerID = 0;
  int32_t channel = 0;
  bool writable = false;
};
