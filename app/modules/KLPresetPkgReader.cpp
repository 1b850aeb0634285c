/*
 * Walks a zip archive one entry at a time, holding the current entry's name and folder flag for
 * the installer. Both moves go through load(), which refreshes those two fields and, for all but
 * the first entry, applies the entry rules. open() has to succeed before any walking, weighing or
 * extracting. refusal() looks at the sizes the archive declares, while extract() acts on whichever
 * entry the last first() or next() made current.
 */
#include "KLPresetPkgReader.h"

#include "KLPresetPkgEntry.h"

#include <ZRCore/CUnZipArchive.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

#include <algorithm>

KLPresetPkgReader::KLPresetPkgReader() : mUnzip(new CUnZipArchive()) {
  mUnzip->setExtractionLimits(kMaxEntryBytes, kMaxPackageBytes);
}

KLPresetPkgReader::~KLPresetPkgReader() { mUnzip->Release(); }

bool KLPresetPkgReader::open(const QString& path) { return mUnzip->openArchive(QFile::encodeName(path).constData()); }

void KLPresetPkgReader::setLimits(uint64_t maxEntryBytes, uint64_t maxPackageBytes) {
  mUnzip->setExtractionLimits(maxEntryBytes, maxPackageBytes);
}

// A refused entry leaves the name empty and the folder flag false, because both are cleared first
// and filled in only after the check passes. An entry without an information record is refused
// too, since its attributes could not be checked.
int32_t KLPresetPkgReader::load(bool check) {
  mName.clear();
  mFolder = false;
  CFStringRef name = mUnzip->getCurrentFileNameCopy();
  const QString text = name ? ZRQtStringUtils::createQStringFromCFStringRef(name) : QString();
  // The copied name is owned here, and CFRelease must not be given null.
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
    // A refused entry just sends the loop on to the following one, so a non-zero return always
    // comes from the archive itself.
    if (load(true) == 0) return 0;
  }
}

namespace {

// The formatter takes a signed size, so larger values are clamped to INT64_MAX instead of turning
// negative.
QString sizeText(uint64_t bytes) { return QLocale().formattedDataSize(static_cast<qint64>(std::min<uint64_t>(bytes, INT64_MAX)), 1); }

}  // namespace

QString KLPresetPkgReader::refusal() {
  ZRUnzipDeclared declared;
  ZRUnzipExceeded exceeded = ZRUnzipExceeded::kNone;
  // A directory that cannot be read is left to the walk, which reports it.
  mUnzip->checkDeclared(declared, exceeded);
  switch (exceeded) {
    case ZRUnzipExceeded::kArchive:
      return QCoreApplication::translate("KLPresetPkgMgr",
                                         "Its files would take %1, more than the %2 a preset package may install.")
          .arg(sizeText(declared.unpackedBytes), sizeText(mUnzip->maxArchiveBytes()));
    case ZRUnzipExceeded::kExpansion:
      return QCoreApplication::translate("KLPresetPkgMgr",
                                         "Its files would take %1 out of a package of %2, more than %3 times its size, "
                                         "which no package of presets takes.")
          .arg(sizeText(declared.unpackedBytes), sizeText(declared.archiveBytes))
          .arg(mUnzip->maxExpansion());
    case ZRUnzipExceeded::kNone:
      break;
  }
  return QString();
}

int32_t KLPresetPkgReader::extract(const QString& file, QString* reason) {
  CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(file, false);
  if (url == nullptr) return kZRBadArgumentErr;
  const int32_t result = mUnzip->extractCurrentFile(url);
  CFRelease(url);
  // The extraction refuses with 1005 only an entry beyond the bounds, before writing.
  if (result == kZRBadArgumentErr && reason) {
    // The declared size picks the wording: with the default bounds a 300 MB entry is over the 256
    // MB for one file, while a refused 10 MB entry must have hit the package total. A path that
    // gives no URL returned earlier with the same code and leaves `reason` untouched.
    const uint64_t declared = mUnzip->getCurrentFileUncompressedSize();
    *reason = declared > mUnzip->maxEntryBytes()
                  ? QCoreApplication::translate("KLPresetPkgMgr", "the file would take %1, more than the %2 one file of a "
                                                                  "preset package may take")
                        .arg(sizeText(declared), sizeText(mUnzip->maxEntryBytes()))
                  : QCoreApplication::translate("KLPresetPkgMgr", "the package's files would take more than the %1 a "
                                                                  "preset package may install")
                        .arg(sizeText(mUnzip->maxArchiveBytes()));
  }
  return result;
}
