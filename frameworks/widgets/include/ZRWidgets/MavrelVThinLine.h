// MavrelVThinLine: see MavrelLines.h.
#pragma once

#include <ZRWidgets/MavrelLines.h>
