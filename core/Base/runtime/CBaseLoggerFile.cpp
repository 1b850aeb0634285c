#include "CBaseLoggerFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <vector>

int32_t CBaseLoggerFile::Writer::Open(const std::string& path, const char* mode) {
  Close();
  // Close-on-exec: programs the process starts do not inherit its log.
  const std::string closeOnExec = std::string(mode) + "e";
  mFile = std::fopen(path.c_str(), closeOnExec.c_str());
  return mFile ? 0 : errno;
}

void CBaseLoggerFile::Writer::Write(const void* bytes, size_t count) {
  if (!mFile) return;
  std::fwrite(bytes, 1, count, mFile);
  std::fflush(mFile);
}

void CBaseLoggerFile::Writer::Close() {
  if (mFile) std::fclose(mFile);
  mFile = nullptr;
}

CBaseLoggerFile::~CBaseLoggerFile() = default;

void CBaseLoggerFile::SetPath(CFURLRef url) {
  mPath.clear();
  if (!url) return;
  std::vector<UInt8> buffer(4096);
  if (CFURLGetFileSystemRepresentation(url, true, buffer.data(), static_cast<CFIndex>(buffer.size())))
    mPath = reinterpret_cast<const char*>(buffer.data());
}

int32_t CBaseLoggerFile::Startup() {
  if (mPath.empty()) return ENOENT;
  // A missing file counts as empty and is created by the append.
  struct stat info;
  const int64_t size = ::stat(mPath.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
  return mWriter.Open(mPath, size > kSizeLimit ? "w" : "a");
}

void CBaseLoggerFile::Log(CFStringRef line) {
  if (!line || !mWriter.IsOpen()) return;
  const CFIndex length = CFStringGetLength(line);
  CFIndex byteCount = 0;
  CFStringGetBytes(line, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, nullptr, 0, &byteCount);
  std::vector<UInt8> bytes(static_cast<size_t>(byteCount));
  CFStringGetBytes(line, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, bytes.data(), byteCount, &byteCount);
  mWriter.Write(bytes.data(), static_cast<size_t>(byteCount));
}

void CBaseLoggerFile::Shutdown() { mWriter.Close(); }
