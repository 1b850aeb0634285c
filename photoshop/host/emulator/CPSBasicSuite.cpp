// The basic suite and the small procedures of the records: properties, UI hooks, the
// plug-ins suite, abort and progress.
#include "CPSHost.h"
#include "CPSSuites.h"

#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/PIUIHooks.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>

namespace {

// Holds a function rather than the suite pointer, so the table does not depend on other files'
// suites being initialised first.
struct SuiteEntry {
  const char* name;
  int32_t version;
  const void* (*suite)();
};

const SuiteEntry kSuites[] = {
    {kPSActionControlSuite, kPSActionControlSuiteVersion, [] { return static_cast<const void*>(CPSActionControlSuite()); }},
    {kPSActionDescriptorSuite, kPSActionDescriptorSuiteVersion, [] { return static_cast<const void*>(CPSDescriptorSuite()); }},
    {kPSActionReferenceSuite, kPSActionReferenceSuiteVersion, [] { return static_cast<const void*>(CPSReferenceSuite()); }},
    {kASZStringSuite, kASZStringSuiteVersion1, [] { return static_cast<const void*>(CPSZStringSuite()); }},
    {kPSHandleSuite, kPSHandleSuiteVersion2, [] { return static_cast<const void*>(CPSHandleSuite()); }},
    {kPSChannelPortsSuite, kPSChannelPortsSuiteVersion1, [] { return static_cast<const void*>(CPSChannelPortsSuite()); }},
    {kPSColorSpaceSuite, kPSColorSpaceSuiteVersion1, [] { return static_cast<const void*>(CPSColorSpaceSuite()); }},
    {kPSUIHooksSuite, kPSUIHooksSuiteVersion1, [] { return static_cast<const void*>(CPSUIHooksSuite()); }},
    {kSPPluginsSuite, kSPPluginsSuiteVersion4, [] { return static_cast<const void*>(CPSPluginsSuite()); }},
};

// Name and version both have to match exactly; a newer or older version is not offered as a
// substitute. On failure the output is null.
SPErr AcquireSuite(const char* name, int32_t version, const void** suite) {
  if (!name || !suite) return kSPBadParameterError;
  *suite = nullptr;
  for (const SuiteEntry& entry : kSuites) {
    if (std::strcmp(entry.name, name) == 0 && entry.version == version) {
      *suite = entry.suite();
      return kSPNoError;
    }
  }
  return kSPSuiteNotFoundError;
}

// The suites are static and no use is counted, so releasing only checks that the suite exists.
SPErr ReleaseSuite(const char* name, int32_t version) {
  if (!name) return kSPBadParameterError;
  for (const SuiteEntry& entry : kSuites)
    if (std::strcmp(entry.name, name) == 0 && entry.version == version) return kSPNoError;
  return kSPSuiteNotFoundError;
}

// Null equals nothing, not even another null.
SPBoolean IsEqual(const char* a, const char* b) { return a && b && std::strcmp(a, b) == 0 ? 1 : 0; }

// A size of 0 is raised to 1, because malloc(0) may return null, which would look like running out
// of memory.
SPErr AllocateBlock(size_t size, void** block) {
  if (!block) return kSPBadParameterError;
  *block = std::malloc(size ? size : 1);
  return *block ? kSPNoError : kSPOutOfMemoryError;
}

SPErr FreeBlock(void* block) {
  std::free(block);
  return kSPNoError;
}

// On failure the old block stays valid and newBlock is not written, so the caller still owns what
// it had. A size of 0 is raised to 1 here too, as realloc with 0 may free the block.
SPErr ReallocateBlock(void* block, size_t newSize, void** newBlock) {
  if (!newBlock) return kSPBadParameterError;
  void* grown = std::realloc(block, newSize ? newSize : 1);
  if (!grown) return kSPOutOfMemoryError;
  *newBlock = grown;
  return kSPNoError;
}

SPErr Undefined() { return kSPUnimplementedError; }

// Filled by position in the order of the SPBasicSuite fields.
SPBasicSuite gBasic = {AcquireSuite, ReleaseSuite, IsEqual, AllocateBlock, FreeBlock, ReallocateBlock, Undefined};

// Answers three properties: the version through simple, the title and the XMP of the current
// document through complex. Both outputs are cleared first, so a caller never reads an old value
// after an error. Each property needs its own output pointer and gives paramErr without it.
OSErr GetProperty(PIType signature, PIType key, int32_t, intptr_t* simple, Handle* complex) {
  if (simple) *simple = 0;
  if (complex) *complex = nullptr;
  if (signature != kPhotoshopSignature) return static_cast<OSErr>(errPlugInPropertyUndefined);
  CPSHost& host = CPSHost::Shared();
  // The version needs no document, so it is answered before one is looked up. Its parts are packed
  // by bytes: 1, 2 and 3 would give 0x010203.
  if (key == propVersion) {
    if (!simple) return paramErr;
    *simple = (CPSHost::kVersionMajor << 16) | (CPSHost::kVersionMinor << 8) | CPSHost::kVersionFix;
    return noErr;
  }
  if (key != propUnicodeName && key != propXMP) return static_cast<OSErr>(errPlugInPropertyUndefined);
  if (!complex) return paramErr;
  const PSEmuDocument* document = host.CallDocument();
  if (!document) return static_cast<OSErr>(errPlugInPropertyUndefined);
  // The title is handed out as UTF-16 without a closing zero, so the handle's size gives its
  // length: four units make 8 bytes.
  if (key == propUnicodeName) {
    *complex = CPSNewHandle(document->title.data(), document->title.size() * sizeof(char16_t));
  } else {
    // A document without XMP reports the property as undefined instead of returning an empty
    // handle.
    if (document->content.xmp.empty()) return static_cast<OSErr>(errPlugInPropertyUndefined);
    *complex = CPSNewHandle(document->content.xmp.data(), document->content.xmp.size());
  }
  return *complex ? noErr : memFullErr;
}

// No property can be changed; each attempt gets the same answer.
OSErr SetProperty(PIType, PIType, int32_t, intptr_t, Handle) { return static_cast<OSErr>(errPlugInPropertyUndefined); }

PropertyProcs gProperties = {1, 2, GetProperty, SetProperty};

void* MainAppWindow() { return nullptr; }

// Counts sixtieths of a second since the first call, which itself starts near 0. Multiplying
// before dividing keeps short times from vanishing: 50 ms gives 3 ticks.
uint32_t TickCount() {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() * 60 / 1000);
}

SPErr GetPluginNameAsZString(SPPluginRef reference, ASZString* name) {
  if (!name) return kSPBadParameterError;
  *name = nullptr;
  const CPSPlugin* plugin = CPSHost::Shared().PluginForRef(reference);
  if (!plugin) return kSPBadParameterError;
  return CPSZStringSuite()->MakeFromCString(plugin->name.data(), plugin->name.size(), name);
}

const PSUIHooksSuite1 kUIHooks = {MainAppWindow, TickCount, GetPluginNameAsZString};

SPErr GetPluginFileLocation(SPPluginRef reference, SPPlatformFileLocation* file) {
  const CPSPlugin* plugin = CPSHost::Shared().PluginForRef(reference);
  if (!plugin || !file) return kSPBadParameterError;
  // The path has to fit together with its closing zero, so a length equal to the buffer size is
  // already too long. It is refused rather than cut.
  if (plugin->bundlePath.empty() || plugin->bundlePath.size() >= sizeof file->path) return kSPPluginNotFound;
  std::memcpy(file->path, plugin->bundlePath.c_str(), plugin->bundlePath.size() + 1);
  return kSPNoError;
}

// Lends the characters of the plug-in's own name, which stay valid only as long as that string is
// unchanged. The caller must not free them.
SPErr GetPluginName(SPPluginRef reference, const char** name) {
  const CPSPlugin* plugin = CPSHost::Shared().PluginForRef(reference);
  if (!plugin || !name) return kSPBadParameterError;
  *name = plugin->name.c_str();
  return kSPNoError;
}

const SPPluginsSuite4 kPlugins = {GetPluginFileLocation, GetPluginName};

// Guards gProgressHandler, which may be replaced on one thread while another reports progress.
std::mutex gProgressMutex;
std::function<void(int32_t, int32_t)> gProgressHandler;

void Progress(int32_t done, int32_t total) {
  // The handler is copied under the lock and called after the lock is gone. It may therefore set a
  // new handler itself, which would deadlock if the mutex were still held.
  std::function<void(int32_t, int32_t)> handler;
  {
    std::lock_guard<std::mutex> lock(gProgressMutex);
    handler = gProgressHandler;
  }
  if (handler) handler(done, total);
}

}  // namespace

SPBasicSuite* CPSBasicSuite() { return &gBasic; }
PropertyProcs* CPSPropertyProcs() { return &gProperties; }
const PSUIHooksSuite1* CPSUIHooksSuite() { return &kUIHooks; }
const SPPluginsSuite4* CPSPluginsSuite() { return &kPlugins; }
ProgressProc CPSProgressProc() { return Progress; }

// An empty function turns reporting off. A call already under way still finishes with the old
// handler's copy, so what that handler uses has to outlive it.
void CPSSetProgressHandler(std::function<void(int32_t, int32_t)> handler) {
  std::lock_guard<std::mutex> lock(gProgressMutex);
  gProgressHandler = std::move(handler);
}
