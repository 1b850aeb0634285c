// Test support for the file-system services: file helpers beside the shared temporary
// folder, owned references, string and URL helpers, saved environment variables and log
// capture.
#pragma once

#include "ZRTestSupport.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace filetest {

using zrtest::Cf;
using zrtest::FileURL;
using zrtest::LogCapture;
using zrtest::Owned;
using zrtest::PathOf;
using zrtest::ScopedEnvironment;
using zrtest::TempFolder;
using zrtest::Utf8;

inline bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

inline bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

inline std::string ReadFile(const std::string& path) {
  std::string text;
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  if (descriptor < 0) return "<missing>";
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(descriptor, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<size_t>(got));
  ::close(descriptor);
  return text;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0) << path;
  ASSERT_EQ(::write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(descriptor);
}

inline void MakeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

}  // namespace filetest
