// Zip archives made with minizip for the package tests: entries by name, with their bytes
// and, where a test needs it, their external attributes (a Unix mode in the high half), so
// that names and kinds of entries no archive writer of ours would make can be tried.
#pragma once

#include <minizip/zip.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <vector>

namespace pkgtest {

struct Entry {
  QByteArray name;   // ends with "/" for a folder
  QByteArray bytes;  // empty for a folder
  uint32_t externalAttributes = 0;
};

inline Entry folder(const char* name) { return Entry{name, {}, (uint32_t(S_IFDIR | 0755) << 16) | 0x10}; }
inline Entry file(const char* name, const char* bytes = "data") { return Entry{name, bytes, uint32_t(S_IFREG | 0644) << 16}; }
inline Entry link(const char* name, const char* target) { return Entry{name, target, uint32_t(S_IFLNK | 0777) << 16}; }

inline bool writeZip(const QString& path, const std::vector<Entry>& entries) {
  zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const Entry& entry : entries) {
    zip_fileinfo info{};
    info.external_fa = entry.externalAttributes;
    ok = ok && zipOpenNewFileInZip64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
    ok = ok && (entry.bytes.isEmpty() ||
                zipWriteInFileInZip(zip, entry.bytes.constData(), static_cast<unsigned>(entry.bytes.size())) == ZIP_OK);
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Gives the entry `name` of the archive at `path` (written by writeZip, sizes in 32 bits)
// `size` as its declared uncompressed size, in its local header and in the directory, as
// a damaged or hostile archive does: the data stay as they were. False when the entry is
// not found in both.
inline bool setDeclaredSize(const QString& path, const QByteArray& name, uint32_t size) {
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return false;
  QByteArray bytes = file.readAll();
  const auto put32 = [&](int at) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
  };
  const auto get16 = [&](int at) { return static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8); };
  int patched = 0;
  for (int at = 0; at + 46 <= bytes.size(); ++at) {
    if (bytes.mid(at, 4) == QByteArray("PK\x03\x04", 4) && bytes.mid(at + 30, get16(at + 26)) == name) {
      put32(at + 22);
      ++patched;
    } else if (bytes.mid(at, 4) == QByteArray("PK\x01\x02", 4) && bytes.mid(at + 46, get16(at + 28)) == name) {
      put32(at + 24);
      ++patched;
    }
  }
  file.seek(0);
  return patched == 2 && file.write(bytes) == bytes.size();
}

}  // namespace pkgtest
