// The entry points the host finds in the bundle's shared object by name.
#include <PSEngine/VTAction.h>
#include <PSEngine/VTFilter.h>

#define CORVANE_RESIZE_EXPORT extern "C" __attribute__((visibility("default")))

CORVANE_RESIZE_EXPORT SPErr KestinResizeMainEngineAutomation(const char* caller, const char* selector, void* message) {
  return VTActionEntry(caller, selector, message);
}

CORVANE_RESIZE_EXPORT void KestinResizeMainEngineFilter(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  VTFilterEntry(selector, parameters, data, result);
}
