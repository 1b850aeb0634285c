// The resize settings' texture values as the scaler takes them. The settings pane, the
// presets and the Photoshop-side actions keep three texture values (and a photo type that
// stands for a set of them); the scaler has no fields of those names, so each is written
// into the fractal 2x zoom's field that does its job:
//
//   texture (1 .. 6, "BiasYPref", 'vtBS')      -> ZoomQuadShift and ZoomQuadShiftAlt: the
//        gain of the edge gradient that the quad step lays into a low-variance block, for
//        the first component and the others alike (the default 3 is the engine's own);
//   threshold (10 .. 100, "ThresholdPref", 'vtTD') -> ZoomSearchLimit: the block variance
//        at or below which a block takes the low-variance (flat-block) steps instead of the
//        domain search, the limit that ZoomMarkFlat and ZoomFlatBlocks act below (the
//        default 25 is the engine's own);
//   smoothness (0 .. 100, "Smoothness", 'vtTS') -> ZoomFilterWeight: how much of the 4x4
//        filter step's correction is taken back, 1 - value / 100 of it kept (the default 0
//        keeps all of it, the engine's own).
//
// A photo type is the set of these three its menu entry writes. Values outside their
// ranges are held to them, as the settings controller holds them.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>
#include <ResizeEngine/STScaler.h>

#include <cstdint>

struct RESIZEENGINE_EXPORT VTTextureSettings {
  int32_t texture = 3;
  int32_t threshold = 25;
  int32_t smoothness = 0;

  // Writes the three into the fields above of `control`; nothing else changes.
  void applyTo(STScaleControlStruct& control) const;
};
