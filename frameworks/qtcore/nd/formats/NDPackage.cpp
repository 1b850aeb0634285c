/*
 * Takes the preset files out of a zip package in two passes over one open archive. The first pass
 * walks the entries, refuses the package at the first unacceptable name or one entry too many, and
 * collects the names of presets; the second finds each collected name again and extracts it to a
 * numbered file. Each way out releases the archive. After a failure the returned list is empty,
 * but files already written stay in the folder for the caller to remove.
 */
#include "NDPackage.h"

#include "NDNames.h"
#include "NDPresetFileFormat.h"

#include <ZRCore/CUnZipArchive.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFURL.h>

#include <QDir>
#include <QFile>

#include <vector>

namespace nd {

namespace {

// The end of the entry list (minizip's UNZ_END_OF_LIST_OF_FILE).
constexpr int32_t kEndOfList = -100;
const QString kRawPresetsFolder = QStringLiteral("Raw Presets");
const QString kPresetSuffix = QStringLiteral(".zrp");

QString textOf(CFStringRef string) {
  const CFIndex length = CFStringGetLength(string);
  std::vector<UniChar> characters(static_cast<size_t>(length));
  if (length > 0) CFStringGetCharacters(string, CFRangeMake(0, length), characters.data());
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(characters.data()), static_cast<int>(length));
}

// The current entry's name; false when it has none that is text.
bool currentName(CUnZipArchive& archive, QString& name) {
  CFStringRef text = archive.getCurrentFileNameCopy();
  if (!text) return false;
  name = textOf(text);
  CFRelease(text);
  return true;
}

// The folder directly above the file decides: "Extras/raw presets/A.ZRP" counts, while "Raw
// Presets/Old/a.zrp" and a bare "a.zrp" do not.
bool isPresetEntry(const QString& name) {
  if (name.endsWith(QLatin1Char('/')) || !name.endsWith(kPresetSuffix, Qt::CaseInsensitive)) return false;
  const QStringList parts = name.split(QLatin1Char('/'));
  return parts.size() >= 2 && parts.at(parts.size() - 2).compare(kRawPresetsFolder, Qt::CaseInsensitive) == 0;
}

// The caller owns the returned URL and releases it; null when none could be made.
CFURLRef createFileURL(const QString& path) {
  const QByteArray bytes = QFile::encodeName(path);
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()),
                                                 bytes.size(), false);
}

// Logs a refused package: its entry's name short and escaped.
void logRefused(const QString& name) {
  ZRLogUTF8("Preset package refused: entry \"%s\" names a place outside the package.\n", logText(name).constData());
  ZR_LOG_EVENT(kZRBadArgumentErr);
}

}  // namespace

bool looksLikeZip(const QByteArray& head) {
  // An archive without entries begins with its end-of-directory record, which the second signature
  // matches.
  return head.startsWith(QByteArray("PK\x03\x04", 4)) || head.startsWith(QByteArray("PK\x05\x06", 4));
}

bool isSafeEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QChar(0)))
    return false;
  QStringList parts = name.split(QLatin1Char('/'));
  // "a/b/" splits into "a", "b" and an empty part. Only that last part is dropped, so "a//" still
  // holds an empty one and is refused.
  if (name.endsWith(QLatin1Char('/'))) parts.removeLast();  // a folder entry
  for (const QString& part : parts)
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
  return true;
}

int32_t extractPackagePresets(const QString& packagePath, const QString& folder, QStringList& files) {
  files.clear();
  auto* archive = new CUnZipArchive();
  archive->setExtractionLimits(static_cast<uint64_t>(kMaxPresetFileBytes), kMaxPackageBytes);
  const QByteArray path = QFile::encodeName(packagePath);
  if (!archive->openArchive(path.constData())) {
    archive->Release();
    ZRLogUTF8("Preset package: not a zip archive.\n");
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  // First every name, so a hostile package is refused before anything is written.
  QStringList presetEntries;
  int entries = 0;
  int32_t result = archive->setFirstFileCurrent();
  while (result == 0) {
    QString name;
    if (!currentName(*archive, name) || !isSafeEntryName(name)) {
      logRefused(name);
      archive->Release();
      return kZRBadArgumentErr;
    }
    // Folders and other files count too. Exactly kMaxPackageEntries entries pass; the next one
    // refuses the package.
    if (++entries > kMaxPackageEntries) {
      ZRLogUTF8("Preset package refused: more than %d entries.\n", kMaxPackageEntries);
      ZR_LOG_EVENT(kZRBadArgumentErr);
      archive->Release();
      return kZRBadArgumentErr;
    }
    if (isPresetEntry(name)) presetEntries.append(name);
    result = archive->setNextFileCurrent();
  }
  // The loop ends on any nonzero code, and only the end-of-list code means that every name has
  // been checked.
  if (result != kEndOfList) {
    archive->Release();
    ZRLogUTF8("Preset package: its entry list cannot be read (%d).\n", result);
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }
  // Then the presets, each by its name, under a name of our own.
  for (int i = 0; i < presetEntries.size(); ++i) {
    CFStringRef name = CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(presetEntries.at(i).utf16()),
                                                    presetEntries.at(i).size());
    // The first pass ran past the last entry, so each preset is located again by its name.
    result = name ? archive->setFileCurrent(name) : kZRAllocationErr;
    if (name) CFRelease(name);
    if (result != 0) break;
    // The index keeps apart presets of the same file name from different folders: the third one
    // becomes "preset-2.zrp".
    const QString target = QDir(folder).filePath(QStringLiteral("preset-%1%2").arg(i).arg(kPresetSuffix));
    CFURLRef url = createFileURL(target);
    result = url ? archive->extractCurrentFile(url) : kZRAllocationErr;
    if (url) CFRelease(url);
    if (result != 0) break;
    files.append(target);
  }
  archive->Release();
  if (result != 0) {
    files.clear();
    ZRLogUTF8("Preset package: a preset could not be extracted (%d).\n", result);
    ZR_LOG_EVENT(result);
  }
  return result;
}

}  // namespace nd
