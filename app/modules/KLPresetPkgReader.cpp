#include "KLPresetPkgReader.h"

#include "KLPresetPkgEntry.h"

#include <ZRCore/CUnZipArchive.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QFile>

KLPresetPkgReader::KLPresetPkgReader() : mUnzip(new CUnZipArchive()) {
  mUnzip->setExtractionLimits(kMaxEntryBytes, kMaxPackageBytes);
}

KLPresetPkgReader::~KLPresetPkgReader() { mUnzip->Release(); }

bool KLPresetPkgReader::open(const QString& path) { return mUnzip->openArchive(QFile::encodeName(path).constData()); }

void KLPresetPkgReader::setLimits(uint64_t maxEntryBytes, uint64_t maxPackageBytes) {
  mUnzip->setExtractionLimits(maxEntryBytes, maxPackageBytes);
}

int32_t KLPresetPkgReader::load(bool check) {
  mName.clear();
  mFolder = false;
  CFStringRef name = mUnzip->getCurrentFileNameCopy();
  const QString text = name ? ZRQtStringUtils::createQStringFromCFStringRef(name) : QString();
  if (name) CFRelease(name);
  const unz_file_info64* info = mUnzip->getCurrentFileInfoRecord();
  QString reason;
  if (check && (info == nullptr || !KLPresetPkgEntry::check(text, info ? static_cast<uint32_t>(info->external_fa) : 0, &reason))) {
    if (onRefused) onRefused(text, info == nullptr ? QStringLiteral("an entry without information") : reason);
    return kZRBadArgumentErr;
  }
  mName = text;
  mFolder = KLPresetPkgEntry::isDirectory(text);
  return 0;
}

int32_t KLPresetPkgReader::first() {
  const int32_t result = mUnzip->setFirstFileCurrent();
  if (result != 0) return result;
  load(false);
  return 0;
}

int32_t KLPresetPkgReader::next() {
  for (;;) {
    const int32_t result = mUnzip->setNextFileCurrent();
    if (result != 0) {
      mName.clear();
      mFolder = false;
      return result;
    }
    if (load(true) == 0) return 0;
  }
}

int32_t KLPresetPkgReader::extract(const QString& file) {
  CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(file, false);
  if (url == nullptr) return kZRBadArgumentErr;
  const int32_t result = mUnzip->extractCurrentFile(url);
  CFRelease(url);
  return result;
}
