// The resize engine is a static library linked into the resize module and into the
// Photoshop plug-in; each of those bundles exports only its own entry points. The engine
// is therefore built with hidden visibility and this macro marks its interface without
// making anything visible outside the bundle that links it.
#pragma once

#define RESIZEENGINE_EXPORT
