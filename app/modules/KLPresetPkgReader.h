// KLPresetPkgReader: walks a preset package entry by entry for the installer. next()
// passes over entries that break the rules of KLPresetPkgEntry, telling `onRefused` about
// each, so the installer only ever sees entries it may use; first() hands out the first
// entry as it is, since the installer skips it unread.
//
// Extraction is bounded per entry and per package (kMaxEntryBytes, kMaxPackageBytes);
// entries are extracted only to files the installer names, never under their own names.
// One thread at a time.
#pragma once

#include <QString>

#include <functional>
#include <stdint.h>

class CUnZipArchive;

class KLPresetPkgReader {
 public:
  // Presets and extras are a few megabytes each; the bounds only keep a package from
  // filling the disk.
  static constexpr uint64_t kMaxEntryBytes = 256ull << 20;
  static constexpr uint64_t kMaxPackageBytes = 2ull << 30;

  KLPresetPkgReader();
  ~KLPresetPkgReader();
  KLPresetPkgReader(const KLPresetPkgReader&) = delete;
  KLPresetPkgReader& operator=(const KLPresetPkgReader&) = delete;

  bool open(const QString& path);
  // Tests use small bounds.
  void setLimits(uint64_t maxEntryBytes, uint64_t maxPackageBytes);

  // 0 with a current entry; -100 at the end of the package; else the reader's code.
  int32_t first();
  int32_t next();

  const QString& name() const { return mName; }
  bool isFolder() const { return mFolder; }
  // Writes the current entry's bytes to the file (created or replaced). 0 or the code.
  int32_t extract(const QString& file);

  std::function<void(const QString& name, const QString& reason)> onRefused;

 private:
  int32_t load(bool check);

  CUnZipArchive* mUnzip;  // one reference
  QString mName;
  bool mFolder = false;
};
