/*
 * Hands out a separately allocated curves preset on each call.
 */
#include "KECurvesPresetFactory.h"

#include "KEPresetCurves.h"

KECurvesPresetFactory::~KECurvesPresetFactory() = default;

ZRPreset* KECurvesPresetFactory::create() { return new KEPresetCurves(); }
