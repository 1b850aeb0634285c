/*
 * Looks for a printer's RGB profile at the colour daemon first and in the PPD second, then loads
 * the bytes into a colour engine object. Both sources fill the same byte array, so the header test
 * and the engine's own check apply to either. On the PPD route the text is read with a size limit,
 * profileFileInPpd picks a file name from it, and KLColorDaemon reads that file. The methods are
 * static and keep nothing between calls; failure comes back as null, false or an empty value.
 */
#include "KLPrinterProfile.h"

#include "KLColorDaemon.h"
#include "KLUtils.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRLog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

#include <array>

namespace {

// 16 MiB, 16777216 bytes; a larger PPD counts as none at all.
constexpr qint64 kLargestPpd = 16LL << 20;
constexpr int kICCHeaderSize = 128;

// One cupsICCProfile line. A qualifier that the line leaves out stays empty, which the matching
// below takes as a wildcard.
struct ProfileEntry {
  std::array<QByteArray, 3> qualifiers;  // colour model, media type, resolution
  QByteArray file;
};

// A missing, oversized or unreadable file comes back empty, just as an empty one does, so the
// caller needs a single test. The size is compared before the file is opened, and a folder fails
// isFile.
QByteArray readBounded(const QString& path, qint64 largest) {
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > largest) return QByteArray();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  return file.read(largest + 1);
}

// "*Keyword spec/text: value" with the value's quotes taken off; false for other lines.
bool splitLine(const QByteArray& line, QByteArray& keyword, QByteArray& spec, QByteArray& value) {
  if (!line.startsWith('*') || line.startsWith("*%")) return false;
  const int colon = line.indexOf(':');
  if (colon < 0) return false;
  // From *cupsICCProfile RGB.Plain.600dpi/Best: "a.icc" come the keyword cupsICCProfile, the spec
  // RGB.Plain.600dpi and the value a.icc. The text after the slash is for display and must not
  // take part in matching.
  QByteArray head = line.left(colon).trimmed();
  const int space = head.indexOf(' ');
  keyword = (space < 0 ? head : head.left(space)).mid(1);
  spec = space < 0 ? QByteArray() : head.mid(space + 1).trimmed();
  const int slash = spec.indexOf('/');
  if (slash >= 0) spec = spec.left(slash);
  value = line.mid(colon + 1).trimmed();
  if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) value = value.mid(1, value.size() - 2);
  return true;
}

}  // namespace

QString KLPrinterProfile::profileFileInPpd(const QByteArray& ppd, const QString& profileFolder) {
  // Defaults and entries are gathered from the whole text before any matching, because a default
  // may stand below the entries that depend on it. A default given twice keeps its last value.
  std::array<QByteArray, 3> defaults;
  QList<ProfileEntry> entries;
  for (QByteArray line : ppd.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    QByteArray keyword, spec, value;
    if (!splitLine(line, keyword, spec, value)) continue;
    if (keyword == "DefaultColorModel") defaults[0] = value;
    else if (keyword == "DefaultMediaType") defaults[1] = value;
    else if (keyword == "DefaultResolution") defaults[2] = value;
    else if (keyword == "cupsICCProfile" && !value.isEmpty()) {
      ProfileEntry entry;
      const QList<QByteArray> parts = spec.split('.');
      // RGB..600dpi splits into RGB, an empty media type and 600dpi. Parts past the third are
      // dropped.
      for (int i = 0; i < 3 && i < parts.size(); ++i) entry.qualifiers[static_cast<size_t>(i)] = parts[i];
      entry.file = value;
      entries.append(entry);
    }
  }
  // Most specific first: each qualifier either the default or empty, an exact colour model
  // before an exact media type before an exact resolution.
  for (int wildcards = 0; wildcards < 8; ++wildcards) {
    // Among entries that match equally well, the first in the PPD wins.
    for (const ProfileEntry& entry : entries) {
      bool matches = true;
      for (size_t i = 0; i < 3 && matches; ++i) {
        // Bit 2 stands for the colour model, bit 1 for the media type and bit 0 for the
        // resolution. At 3 (binary 011) the colour model must equal its default and the other two
        // must be empty; at 4 only the colour model must be empty.
        const bool wild = (wildcards >> (2 - i)) & 1;
        const QByteArray& q = entry.qualifiers[i];
        matches = wild ? q.isEmpty() : (!q.isEmpty() && q == defaults[i]);
      }
      if (!matches) continue;
      const QString file = QFile::decodeName(entry.file);
      return QDir::isAbsolutePath(file) ? QDir::cleanPath(file) : QDir::cleanPath(QDir(profileFolder).filePath(file));
    }
  }
  return QString();
}

bool KLPrinterProfile::isRGBProfile(const QByteArray& icc) {
  // The size test comes first so that both four-byte fields lie inside the header. The blank in
  // "RGB " belongs to the signature.
  return icc.size() >= kICCHeaderSize && icc.mid(36, 4) == "acsp" && icc.mid(16, 4) == "RGB ";
}

__ZRColorProfile* KLPrinterProfile::create(const QString& printer) {
  return create(printer, QDBusConnection::systemBus());
}

__ZRColorProfile* KLPrinterProfile::create(const QString& printer, const QDBusConnection& bus) {
  // A queue name is one file name of the PPD folder, nothing that leads elsewhere.
  if (printer.isEmpty() || printer.contains(QLatin1Char('/')) || printer.contains(QChar(0)) ||
      printer == QLatin1String(".") || printer == QLatin1String(".."))
    return nullptr;
  QByteArray bytes = KLColorDaemon::deviceProfile(bus, QStringLiteral("cups-") + printer);
  if (!bytes.isEmpty() && !isRGBProfile(bytes)) {
    ZRLogUTF8("The colour daemon's profile of the printer %s is no RGB profile\n", KLUtils::logText(printer).constData());
    // Emptying the bytes sends a daemon profile of another colour space on to the PPD route
    // instead of ending the search.
    bytes.clear();
  }
  if (bytes.isEmpty()) {
    const QString serverRoot = qEnvironmentVariable("CUPS_SERVERROOT", QStringLiteral("/etc/cups"));
    const QString dataDir = qEnvironmentVariable("CUPS_DATADIR", QStringLiteral("/usr/share/cups"));
    const QByteArray ppd = readBounded(QDir(serverRoot).filePath(QStringLiteral("ppd/%1.ppd").arg(printer)), kLargestPpd);
    if (ppd.isEmpty()) return nullptr;
    const QString file = profileFileInPpd(ppd, QDir(dataDir).filePath(QStringLiteral("profiles")));
    if (file.isEmpty()) return nullptr;
    bytes = KLColorDaemon::readProfileFile(file);
    if (!isRGBProfile(bytes)) {
      ZRLogUTF8("The printer's profile does not read as an RGB profile: %s\n", KLUtils::logText(file).constData());
      return nullptr;
    }
  }
  // The holder frees the profile on the failure return below; release() at the end hands the
  // reference to the caller.
  ZRHeld<__ZRColorProfile, ZRColorProfileRelease> profile(ZRColorProfileCreate());
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  const int32_t result = profile.get() != nullptr && data != nullptr ? ZRColorProfileSetICCData(profile.get(), data)
                                                                     : kZRAllocationErr;
  if (data != nullptr) CFRelease(data);
  // The colour library has logged why the bytes do not load.
  if (result != 0 || !ZRColorProfileIsValid(profile.get())) return nullptr;
  return profile.release();
}
