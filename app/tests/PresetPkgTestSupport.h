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

}  // namespace pkgtest
