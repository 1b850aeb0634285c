// The CoreFoundation layer stands below the core's interface and sees none of it, save
// this one self-contained header: the bundle's resource names are checked by the same
// path-component rule as every other name of the system.
#pragma once

#include "../../include/ZRCore/ZRPathComponent.h"
