#include "CBaseLoggerFile.h"

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>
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

std::string CBaseLoggerFile::KeptPath(const std::string& path, int index) {
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = path.rfind('.');
  // A dot that starts the name (".log") or stands in a folder's name is no extension.
  const bool extension = dot != std::string::npos && dot > nameStart;
  const std::string number = "." + std::to_string(index);
  return extension ? path.substr(0, dot) + number + path.substr(dot) : path + number;
}

bool CBaseLoggerFile::Roll() {
  ::unlink(KeptPath(mPath, kKeptFiles).c_str());
  for (int index = kKeptFiles - 1; index >= 1; --index)
    ::rename(KeptPath(mPath, index).c_str(), KeptPath(mPath, index + 1).c_str());
  return ::rename(mPath.c_str(), KeptPath(mPath, 1).c_str()) == 0 || errno == ENOENT;
}

int32_t CBaseLoggerFile::Startup() {
  if (mPath.empty()) return ENOENT;
  // A missing file counts as empty and is created by the append.
  struct stat info;
  int64_t size = ::stat(mPath.c_str(), &info) == 0 ? static_cast<int64_t>(info.st_size) : 0;
  const char* mode = "a";
  if (size > kSizeLimit) {
    if (!Roll()) mode = "w";
    size = 0;
  }
  const int32_t result = mWriter.Open(mPath, mode);
  mSize = result == 0 ? size : 0;
  return result;
}

void CBaseLoggerFile::Log(CFStringRef line) {
  if (!line || !mWriter.IsOpen()) return;
  if (mSize > kSizeLimit) {
    const bool rolled = Roll();
    mSize = 0;
    // A log that cannot be opened again loses its lines from here on, as any logger
    // that cannot write.
    if (mWriter.Open(mPath, rolled ? "a" : "w") != 0) return;
  }
  const CFIndex length = CFStringGetLength(line);
  CFIndex byteCount = 0;
  CFStringGetBytes(line, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, nullptr, 0, &byteCount);
  std::vector<UInt8> bytes(static_cast<size_t>(byteCount));
  CFStringGetBytes(line, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, bytes.data(), byteCount, &byteCount);
  mWriter.Write(bytes.data(), static_cast<size_t>(byteCount));
  mSize += byteCount;
}

void CBaseLoggerFile::Shutdown() { mWriter.Close(); }
