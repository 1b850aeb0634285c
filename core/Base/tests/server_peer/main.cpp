// server_peer: the client half of the two-process request-server test as a program of its
// own. Usage: server_peer <port>. Exits with 0 when the exchange went as expected,
// otherwise with the number of the failed step (64 for bad usage).
#include "ServerPeerClient.h"

#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) return 64;
  const long port = std::strtol(argv[1], nullptr, 10);
  if (port <= 0 || port > 65535) return 64;
  return serverpeer::RunServerPeerClient(static_cast<uint16_t>(port));
}
