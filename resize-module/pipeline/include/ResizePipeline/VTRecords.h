// The records that travel between the resize action, its filter driver and the tiling
// output during one resize. Value records; the action owns the scene record for the whole
// resize.
//
// The engine plug-ins' records (PSEngine/VTRecords.h) travel between two plug-ins inside
// command descriptors, with the scaler's control record and scratch files; these never leave
// the module and hold what its action and filter driver share.
#pragma once

#include <ResizeEngine/VTScene.h>
#include <ResizeSettings/VTBatchData.h>

#include <ZRCore/ZRImageTypes.h>

#include <cstdint>

// The scene record: the result's resolution, the straightening angle, the scene of the
// resize (magnifications and the source rectangle in document pixels) and its settings.
struct VTGetSceneData {
  float resolution = 0;  // pixels per inch
  float angle = 0;       // degrees
  VTScene scene{0, 0, 0, 0, 0, 0};
  VTBatchData batch{};
};

// One layer to turn: the layer, its image (not used by the turn), the scene whose
// destination size is the target size, that size, and the angle in whole degrees.
struct VTRotateLayerData {
  int32_t layerId = -1;
  __ZRImage* image = nullptr;  // lent
  VTScene scene;
  int32_t width = 0;
  int32_t height = 0;
  float angle = 0;
};
