/*
 * Hands out a new KEPresetToner for each create() call.
 */
#include "KETonerPresetFactory.h"

#include "KEPresetToner.h"

KETonerPresetFactory::~KETonerPresetFactory() = default;

ZRPreset* KETonerPresetFactory::create() { return new KEPresetToner(); }
