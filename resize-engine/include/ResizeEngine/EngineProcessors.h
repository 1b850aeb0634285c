// Processor facts the engine asks for.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <stdint.h>

// The processors this process may run on, at least 1.
RESIZEENGINE_EXPORT uint16_t GetNumProcessors();
// Whether vector instructions may be used: the engine settings' UseVectorUnit (the
// processor itself is not asked; every processor this build runs on has SSE2).
RESIZEENGINE_EXPORT signed char SSEAvailable();
// Never: no MMX path exists.
RESIZEENGINE_EXPORT signed char IntelMMXAvailable();
// Never on this platform: there is no AltiVec unit.
RESIZEENGINE_EXPORT signed char MacAltiVecAvailable();
