// The browse module's bundle. The module's code is part of the application, because the
// rest of the application reaches the browse module's single object directly (the browse
// services, the photo builder, the edit transactions); the bundle is how the module manager
// finds, checks and loads the module like any other. CreateInstance hands over the object
// the application exports under KLBrowseModuleInstance; in a process without it (a program
// that is not the application) the bundle offers no module.
#include <HBX/HBXExport.h>
#include <HBX/HBXPluginInterface.h>

#include <dlfcn.h>

extern "C" HBX_EXPORT HBXPluginInterface* CreateInstance() {
  using Instance = HBXPluginInterface* (*)();
  void* symbol = dlsym(RTLD_DEFAULT, "KLBrowseModuleInstance");
  return symbol != nullptr ? reinterpret_cast<Instance>(symbol)() : nullptr;
}

extern "C" HBX_EXPORT int GetAPIVersion() { return 308; }
