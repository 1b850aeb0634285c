// The resize module's bundle: the module manager binds these two entry points by name and
// talks to the one plug-in object through the plug-in interface.
#include "KRPlugin.h"

#include <HBX/HBXExport.h>

extern "C" HBX_EXPORT HBXPluginInterface* CreateInstance() { return KRPlugin::instance(); }

extern "C" HBX_EXPORT int GetAPIVersion() { return 308; }
