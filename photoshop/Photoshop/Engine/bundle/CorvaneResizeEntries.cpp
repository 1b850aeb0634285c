// The entry points the host finds in the bundle's shared object by name. The format
// entry is the format plug-in's own (Format/VTFormat.cpp).
#include <CorvaneResize/CorvaneResizeEntries.h>
#include <PSEngine/VTAction.h>
#include <PSEngine/VTFilter.h>
#include <PSProxy/CHiddenProxyFilter.h>
#include <PSProxy/CPluginProxyAutomation.h>

CORVANE_RESIZE_EXPORT SPErr KestinResizeMainEngineAutomation(const char* caller, const char* selector, void* message) {
  return VTActionEntry(caller, selector, message);
}

CORVANE_RESIZE_EXPORT void KestinResizeMainEngineFilter(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  VTFilterEntry(selector, parameters, data, result);
}

CORVANE_RESIZE_EXPORT int32_t KestinResizeMainAutomation(const char* caller, const char* selector, void* message) {
  return KestinResizeMainAutomationEntry(caller, selector, message);
}

CORVANE_RESIZE_EXPORT void PluginMainFilter(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  PluginMainFilterEntry(selector, parameters, data, result);
}

CORVANE_RESIZE_EXPORT void PluginMainSelection(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  PluginMainSelectionEntry(selector, parameters, data, result);
}
