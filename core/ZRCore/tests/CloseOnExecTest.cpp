// Every descriptor the library opens is close-on-exec, so the programs it starts inherit
// none of its files: file streams, zip archives being written and read, the log file and
// colour profiles read from files (which stay open while the profile lives).
#include "CBaseLoggerFile.h"
#include "CColorProfileEngine.h"
#include "ZRStream.h"
#include "ZRTestSupport.h"
#include "ZRUnzip.h"
#include "ZRZipArchive.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>
#include <lcms2.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <string>

namespace {

using zrtest::Cf;
using zrtest::FileURL;
using zrtest::Owned;

// The open descriptors of this process that programs it starts would inherit, with what
// each one is open on.
std::map<int, std::string> InheritedDescriptors() {
  std::map<int, std::string> found;
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return found;
  while (const dirent* entry = readdir(folder)) {
    const int fd = std::atoi(entry->d_name);
    if (entry->d_name[0] == '.' || fd <= STDERR_FILENO || fd == dirfd(folder)) continue;
    const int flags = fcntl(fd, F_GETFD);
    if (flags < 0 || (flags & FD_CLOEXEC)) continue;
    char target[PATH_MAX] = {};
    const std::string link = std::string("/proc/self/fd/") + entry->d_name;
    if (readlink(link.c_str(), target, sizeof(target) - 1) < 0) target[0] = '\0';
    found[fd] = target;
  }
  closedir(folder);
  return found;
}

TEST(CloseOnExec, TheLibrarysOwnDescriptorsAreNotInherited) {
  zrtest::TempFolder folder("cloexec");
  ASSERT_FALSE(folder.path().empty());
  const std::map<int, std::string> before = InheritedDescriptors();

  // A file stream, open for writing.
  Owned<CFURLRef> dataURL(FileURL(folder.path("data.bin")));
  __ZRStream* stream = ZRStreamCreateForFile(dataURL, CFSTR("w"));
  ASSERT_EQ(0, ZRStreamOpen(stream));

  // An archive being written, and another one being read.
  const std::string written = folder.path("written.zip");
  ZRZipArchive writer;
  ASSERT_TRUE(writer.openArchive(written.c_str(), true));
  const std::string read = folder.path("read.zip");
  {
    ZRZipArchive made;
    ASSERT_TRUE(made.openArchive(read.c_str(), true));
    ASSERT_EQ(0, made.addToArchive(CFSTR("entry.txt"), "text", 4));
    ASSERT_EQ(0, made.closeArchive());
  }
  __ZRUnzip* reader = ZRUnzipCreate();
  Owned<CFURLRef> readURL(FileURL(read));
  ASSERT_EQ(0, ZRUnzipOpen(reader, readURL));

  // The log file.
  CBaseLoggerFile logger;
  Owned<CFURLRef> logURL(FileURL(folder.path("log.txt")));
  logger.SetPath(logURL);
  ASSERT_EQ(0, logger.Startup());

  // A colour profile read from a file.
  const std::string iccPath = folder.path("sRGB.icc");
  cmsHPROFILE made = cmsCreate_sRGBProfile();
  ASSERT_TRUE(cmsSaveProfileToFile(made, iccPath.c_str()));
  cmsCloseProfile(made);
  cmsHPROFILE profile = colorprofile_engine::OpenFromFile(iccPath.c_str());
  ASSERT_NE(nullptr, profile);

  const std::map<int, std::string> after = InheritedDescriptors();
  cmsCloseProfile(profile);
  logger.Shutdown();
  ZRUnzipRelease(reader);
  writer.closeArchive();
  ZRStreamRelease(stream);

  for (const auto& [fd, target] : after) {
    EXPECT_TRUE(before.count(fd)) << "descriptor " << fd << " on " << target << " would be inherited";
  }
}

}  // namespace
