// KLPresetPkgReader: walks a preset package entry by entry for the installer. next()
// passes over entries that break the rules of KLPresetPkgEntry, telling `onRefused` about
// each, so the installer only ever sees entries it may use; first() hands out the first
// entry as it is, since the installer skips it unread.
//
// Extraction is bounded per entry and per package (kMaxEntryBytes, kMaxPackageBytes), and
// a package is weighed whole before anything of it is written (refusal): what its files
// would take together, and against the package's own size. Entries are extracted only to
// files the installer names, never under their own names. One thread at a time.
#pragma once

#include <QString>

#include <functional>
#include <stdint.h>

class CUnZipArchive;

class KLPresetPkgReader {
 public:
  // Presets and extras are a few megabytes each, a package of them rarely a hundred; the
  // bounds only keep a package from filling the disk. A package may also unpack to no more
  // than 100 times its own size (the zip reader's expansion bound): files of presets and
  // pictures pack to far less than that, zeros to a thousandth.
  static constexpr uint64_t kMaxEntryBytes = 256ull << 20;
  static constexpr uint64_t kMaxPackageBytes = 1ull << 30;

  KLPresetPkgReader();
  ~KLPresetPkgReader();
  KLPresetPkgReader(const KLPresetPkgReader&) = delete;
  KLPresetPkgReader& operator=(const KLPresetPkgReader&) = delete;

  bool open(const QString& path);
  // Tests use small bounds.
  void setLimits(uint64_t maxEntryBytes, uint64_t maxPackageBytes);
  // Why the open package may not be installed at all, in words for the user (its files
  // would take more than a package may install, or far more than its own size); empty when
  // it may. Read from the package's directory alone: nothing is extracted.
  QString refusal();

  // 0 with a current entry; -100 at the end of the package; else the reader's code.
  int32_t first();
  int32_t next();

  const QString& name() const { return mName; }
  bool isFolder() const { return mFolder; }
  // Writes the current entry's bytes to the file (created or replaced). 0 or the code; an
  // entry larger than a file of a package may be is 1005, with the reason in words in
  // `reason` when given.
  int32_t extract(const QString& file, QString* reason = nullptr);

  std::function<void(const QString& name, const QString& reason)> onRefused;

 private:
  int32_t load(bool check);

  CUnZipArchive* mUnzip;  // one reference
  QString mName;
  bool mFolder = false;
};
