#pragma once

#include <QString>

#include <cstdint>

// Starts the raw engine with the camera files "cameras.xml" and "camera_spec.jsn" of
// `folder`. The photo readers reach the engine through their own run-time binding, which
// starts it only once it has been told the files; both are told here, so a raw photo
// opened later develops with the same cameras the start-up log names. 0, or the engine's
// refusal (logged).
int32_t KLInitializeRawEngine(const QString& folder);
