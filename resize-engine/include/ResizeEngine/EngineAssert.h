// Contract checks of the engine. A caller that breaks a documented precondition (a
// component index out of range, a view without a store, a rectangle outside its view, an
// unsupported format pair) is a programming error: the check names the broken condition
// and stops the process in every build, so that no such call goes on to touch memory it
// does not own. Data from files and peers is never checked this way; it is validated and
// refused with a status.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

[[noreturn]] RESIZEENGINE_EXPORT void EngineAssertFailed(const char* condition, const char* file, int line);

#define ENGINE_ASSERT(condition) \
  ((condition) ? static_cast<void>(0) : EngineAssertFailed(#condition, __FILE__, __LINE__))
