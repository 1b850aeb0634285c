// Gives this test process a user data folder of its own before any test runs (see
// PrivateDataHome).
#include "SettingsTestSupport.h"

#include <cstdlib>

zrtest::TempFolder& PrivateDataHome::ProcessFolder() {
  static zrtest::TempFolder folder("data");
  return folder;
}

namespace {

// After the executable's test environment (init_priority 101) has pointed TMPDIR at the
// build's test folder.
const bool gDataHomeSet = setenv("XDG_DATA_HOME", PrivateDataHome::ProcessFolder().path().c_str(), 1) == 0;

}  // namespace
