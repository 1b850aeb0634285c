#pragma once
// Values shared by the encoder's procedures.
#include <cstdint>

// The scale engine kinds of the frame procedure's prescaling (the compressor sets the
// bicubic one).
#include "ScaleEngineTypes.h"

// What the encoder keeps of each coefficient: with QualityLossless every bit, so that the
// reversible transform gives the pixels back exactly; with QualityVisual the low-bit pass
// of every screen is left out (the lowest bit planes of every coefficient are dropped).
// The compressor's coding mode chooses it.
enum EQualitySetting : int32_t {
  QualityLossless = 0,
  QualityVisual = 1,
};


// Panel procedure states as State() reports them.
enum EPanelEncodeState : uint32_t {
  PStateWaitImage = 0,
  PStateWorking = 1,
  PStateDone = 2,
};

constexpr uint16_t kMaxScreens = 24;
constexpr uint32_t kPanelSide = 256;
