// The application's real services for programs that run parts of the application without
// its application object (the unit tests, the benchmarks, the fuzz targets): one owner of
// them (KLAppServices), made as the application makes them, each service on its first ask,
// installed as the process's owner before main() and kept to the process's end, so that
// what a test leaves behind never outlives the services it reaches.
//
// Programs that link this file must not make an application object (KLApplication owns
// services of its own); the window tests do not link it.
#pragma once

#include "KLAppContext.h"
#include "KLAppServices.h"

namespace apptest {

// The process's owner of the real services.
KLAppServices& services();
// A context of the real services, as the application hands them to the code it makes.
inline KLAppContext context() { return services().context(); }

}  // namespace apptest
