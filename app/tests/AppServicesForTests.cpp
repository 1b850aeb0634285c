#include "AppServicesForTests.h"

namespace apptest {

KLAppServices& services() {
  // Never destroyed: objects a test leaves behind (and threads still winding down as the
  // process ends) may still ask for a service.
  static KLAppServices* const owner = new KLAppServices();
  return *owner;
}

}  // namespace apptest

namespace {

// Installed before main(): code that reaches a service through its class's door finds it.
[[maybe_unused]] KLAppServices& gInstalled = apptest::services();

}  // namespace
