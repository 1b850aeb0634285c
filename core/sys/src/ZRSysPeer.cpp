#include "zrsys/ZRSysPeer.h"

#include "ZRSysProcFiles.h"

#include <QFile>

#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <unistd.h>

using namespace zrsys_internal;

namespace {

// A table row's fields, split at runs of blanks.
std::vector<std::string> Fields(const char* line) {
  std::vector<std::string> fields;
  const char* at = line;
  while (*at) {
    while (*at == ' ' || *at == '\t' || *at == '\n') ++at;
    const char* start = at;
    while (*at && *at != ' ' && *at != '\t' && *at != '\n') ++at;
    if (at > start) fields.emplace_back(start, static_cast<size_t>(at - start));
  }
  return fields;
}

// `count` hex digits as a number; false for anything else.
bool ParseHex(const std::string& text, size_t offset, size_t count, uint64_t* value) {
  if (offset + count > text.size()) return false;
  uint64_t result = 0;
  for (size_t i = offset; i < offset + count; ++i) {
    const char c = text[i];
    int digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return false;
    result = (result << 4) | static_cast<uint64_t>(digit);
  }
  *value = result;
  return true;
}

// An address column: "AAAAAAAA:PPPP" in /proc/net/tcp, 32 address digits in tcp6. The
// kernel prints each 32-bit word of the address as the number it is in memory, so the word
// compares equal to sin_addr.s_addr on any byte order. A tcp6 address counts only when it
// is IPv4-mapped (::ffff:a.b.c.d).
bool ParseEndpoint(const std::string& column, bool ipv6, ZRSysTcpEndpoint* endpoint) {
  const size_t addressDigits = ipv6 ? 32 : 8;
  if (column.size() != addressDigits + 5 || column[addressDigits] != ':') return false;
  uint64_t words[4] = {0, 0, 0, 0};
  const size_t wordCount = addressDigits / 8;
  for (size_t i = 0; i < wordCount; ++i)
    if (!ParseHex(column, i * 8, 8, &words[i])) return false;
  uint64_t port = 0;
  if (!ParseHex(column, addressDigits + 1, 4, &port)) return false;
  if (ipv6) {
    if (words[0] != 0 || words[1] != 0 || words[2] != htonl(0x0000FFFFu)) return false;
    endpoint->address = static_cast<uint32_t>(words[3]);
  } else {
    endpoint->address = static_cast<uint32_t>(words[0]);
  }
  endpoint->port = static_cast<uint16_t>(port);
  return true;
}

bool SameEndpoint(const ZRSysTcpEndpoint& a, const ZRSysTcpEndpoint& b) {
  return a.address == b.address && a.port == b.port;
}

bool ParseDecimal(const std::string& text, uint64_t* value) {
  if (text.empty() || text.size() > 19) return false;
  uint64_t result = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = result;
  return true;
}

// Columns: sl, local_address, rem_address, st, tx_queue:rx_queue, tr:tm->when, retrnsmt,
// uid, timeout, inode, ...
bool FindInTable(const QString& path, bool ipv6, ZRSysTcpEndpoint socketEnd, ZRSysTcpEndpoint remoteEnd,
                 ZRSysSocketOwner* owner) {
  FILE* file = std::fopen(QFile::encodeName(path).constData(), "re");
  if (!file) return false;
  char* line = nullptr;
  size_t capacity = 0;
  bool found = false;
  bool header = true;
  while (!found && getline(&line, &capacity, file) > 0) {
    if (header) {  // the column names
      header = false;
      continue;
    }
    const std::vector<std::string> fields = Fields(line);
    if (fields.size() < 10) continue;
    ZRSysTcpEndpoint local, remote;
    if (!ParseEndpoint(fields[1], ipv6, &local) || !ParseEndpoint(fields[2], ipv6, &remote)) continue;
    if (!SameEndpoint(local, socketEnd) || !SameEndpoint(remote, remoteEnd)) continue;
    uint64_t uid = 0, inode = 0;
    if (!ParseDecimal(fields[7], &uid) || !ParseDecimal(fields[9], &inode) || uid > UINT32_MAX) continue;
    owner->uid = static_cast<uint32_t>(uid);
    owner->inode = inode;
    found = true;
  }
  std::free(line);
  std::fclose(file);
  return found;
}

// The inode a descriptor link names when it is a socket ("socket:[12345]"), else 0.
uint64_t SocketInodeOfLink(const std::string& link) {
  if (link.size() < 10 || link.compare(0, 8, "socket:[") != 0 || link.back() != ']') return 0;
  uint64_t inode = 0;
  return ParseDecimal(link.substr(8, link.size() - 9), &inode) ? inode : 0;
}

bool IsProcessFolderName(const char* name) {
  if (!*name) return false;
  for (const char* c = name; *c; ++c)
    if (*c < '0' || *c > '9') return false;
  return true;
}

}  // namespace

bool zrsysFindTcpSocketOwner(const QString& root, ZRSysTcpEndpoint socketEnd, ZRSysTcpEndpoint remoteEnd,
                             ZRSysSocketOwner* owner) {
  if (!owner) return false;
  return FindInTable(SystemPath(root, "/proc/net/tcp"), false, socketEnd, remoteEnd, owner) ||
         FindInTable(SystemPath(root, "/proc/net/tcp6"), true, socketEnd, remoteEnd, owner);
}

std::vector<std::vector<int32_t>> zrsysProcessesHoldingSockets(const QString& root, const std::vector<uint64_t>& inodes) {
  std::vector<std::vector<int32_t>> holders(inodes.size());
  const std::string procFolder = QFile::encodeName(SystemPath(root, "/proc")).toStdString();
  DIR* processes = opendir(procFolder.c_str());
  if (!processes) return holders;
  while (dirent* process = readdir(processes)) {
    if (!IsProcessFolderName(process->d_name)) continue;
    const int32_t pid = static_cast<int32_t>(std::strtol(process->d_name, nullptr, 10));
    const std::string fdFolder = procFolder + "/" + process->d_name + "/fd";
    DIR* descriptors = opendir(fdFolder.c_str());
    if (!descriptors) continue;  // another user's process, or one that just ended
    while (dirent* descriptor = readdir(descriptors)) {
      if (descriptor->d_name[0] == '.') continue;
      char target[64];
      const std::string linkPath = fdFolder + "/" + descriptor->d_name;
      const ssize_t length = readlink(linkPath.c_str(), target, sizeof target - 1);
      if (length <= 0) continue;
      const uint64_t inode = SocketInodeOfLink(std::string(target, static_cast<size_t>(length)));
      if (inode == 0) continue;
      for (size_t i = 0; i < inodes.size(); ++i) {
        std::vector<int32_t>& list = holders[i];
        if (inodes[i] == inode && (list.empty() || list.back() != pid)) list.push_back(pid);
      }
    }
    closedir(descriptors);
  }
  closedir(processes);
  for (std::vector<int32_t>& list : holders) std::sort(list.begin(), list.end());
  return holders;
}
