// Linked into the application's test executables: the program under test never reaches the
// machine's system bus. The program asks that bus only for the colour daemon's monitor
// profile as its window starts, and the zero-configuration tests start and stop a system bus
// daemon of their own while other tests run beside them. A bus that goes away in the middle
// of a call makes libdbus abort the process, and a machine whose colour daemon answers would
// give the tests a monitor profile of its own. A test that wants a bus passes a connection of
// its own (MonitorProfileTest) or sets the address itself.
#include <cstdlib>

namespace {

struct NoSystemBus {
  NoSystemBus() { setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/corvane-test-no-system-bus", 0); }
};

NoSystemBus gNoSystemBus;

}  // namespace
