// The one export mark of the PSEmulator library. The library is built with hidden
// visibility: only what carries PSEMULATOR_EXPORT is part of its interface.
#pragma once

#define PSEMULATOR_EXPORT __attribute__((visibility("default")))
