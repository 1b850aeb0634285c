/*
 * Builds scale managers, choosing only their worker count.
 */
#include "ScaleManagerFactory.h"

#include "MultipleThreadedScaleManager.h"

#include <ResizeEngine/EngineProcessors.h>

#include <new>

// Callers must check for null: nothrow new reports exhausted memory that way.
ScaleManager* ScaleManagerFactory::CreateScaleManager(bool multiThreaded) {
  return new (std::nothrow) MultipleThreadedScaleManager(multiThreaded ? GetNumProcessors() : 1);
}
