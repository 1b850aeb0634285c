/*
 * Holds a path as cleaned text with a folder flag and a volume id, and answers most questions from
 * the text alone. New text goes through setPath, which cleans it and resets the id, so the methods
 * that cut out names and parents can count on single separators and none at the end except for
 * "/". Existence is left to the core's file manager, while volume questions read the mount table
 * afresh. The folder flag is the caller's word and is not checked against the disk.
 */
#include <ZRQtBase/ZRQtPath.h>

#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include "ZRQtMountTable.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRPathComponent.h>

#include <QDir>
#include <QSet>

namespace {

// The document library's camera raw extensions, and DNG.
const QSet<QString>& rawSuffixes() {
  static const QSet<QString> kRaw = {"crw", "cr2", "erf", "raf", "3fr", "fff", "dcs", "dcr", "drf", "k25",
                                     "kdc", "raw", "rwl", "mos", "pxn", "mef", "mrw", "nef", "nrw", "orf",
                                     "rw2", "ptx", "pef", "cap", "iiq", "eip", "x3f", "cs1", "cs16", "cs4",
                                     "arw", "srw", "srf", "sr2", "dng"};
  return kRaw;
}

QString cleanText(const QString& text) { return text.isEmpty() ? QString() : QDir::cleanPath(text); }

}  // namespace

ZRQtPath::ZRQtPath(const QString& text, bool isFolder) { setPath(text, isFolder); }

ZRQtPath::ZRQtPath(CFURLRef url, bool isFolder) { setPath(url, isFolder); }

void ZRQtPath::setPath(const QString& text, bool isFolder) {
  mText = cleanText(text);
  mIsFolder = isFolder;
  // The id belonged to the old text; it stays 0 until determineVolumeID is called again.
  mVolumeID = 0;
}

void ZRQtPath::setPath(CFURLRef url, bool isFolder) {
  setPath(ZRQtStringUtils::createQStringFromFileSystemRepresentation(url), isFolder);
}

bool ZRQtPath::append(const QString& name, bool isFolder) {
  // Lets a path be rebuilt from the parts split() gives: "/", "a", "b" appended in turn make
  // "/a/b".
  if (mText.isEmpty() && name == QLatin1String("/")) {
    setPath(name, isFolder);
    return true;
  }
  // A refused name leaves the path as it was.
  if (!ZRIsOnePathComponent(name)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  if (mText.isEmpty()) {
    setPath(name, isFolder);
  } else {
    // The root already ends in a separator, so "/" and "a" give "/a".
    setPath(mText.endsWith('/') ? mText + name : mText + '/' + name, isFolder);
  }
  return true;
}

void ZRQtPath::clear() {
  mText.clear();
  mIsFolder = false;
  mVolumeID = 0;
}

QString ZRQtPath::filename() const {
  if (mText == QLatin1String("/")) return QString();
  // Without a separator lastIndexOf gives -1, and mid(0) returns the whole text.
  return mText.mid(mText.lastIndexOf('/') + 1);
}

QString ZRQtPath::baseName() const {
  const QString name = filename();
  // Dots in a folder's name are part of it. For a file the last dot counts: "a.tar.gz" gives
  // "a.tar" here and "gz" as suffix, and ".profile" gives an empty base name.
  if (mIsFolder) return name;
  const int dot = name.lastIndexOf('.');
  return dot < 0 ? name : name.left(dot);
}

QString ZRQtPath::suffix() const {
  if (mIsFolder) return QString();
  const QString name = filename();
  const int dot = name.lastIndexOf('.');
  return dot < 0 ? QString() : name.mid(dot + 1);
}

ZRQtPath ZRQtPath::pathOnly() const {
  if (mText.isEmpty() || mText == QLatin1String("/")) return ZRQtPath();
  const int slash = mText.lastIndexOf('/');
  // A single relative name has no parent, so the result is empty; "/a" has its slash at 0 and gets
  // "/".
  if (slash < 0) return ZRQtPath();
  return ZRQtPath(slash == 0 ? QStringLiteral("/") : mText.left(slash), true);
}

QStringList ZRQtPath::split() const {
  QStringList parts;
  if (mText.startsWith('/')) parts.append(QStringLiteral("/"));
  for (const QString& part : mText.split('/', Qt::SkipEmptyParts)) parts.append(part);
  return parts;
}

bool ZRQtPath::exists() const {
  if (mText.isEmpty()) return false;
  // The core's test knows not to touch removable-media folders that are not mounted.
  CFURLRef url = makeCFUrl();
  const bool found = url && ZRFileMgrPathExists(url);
  if (url) CFRelease(url);
  return found;
}

QFileInfo ZRQtPath::info() const { return QFileInfo(mText); }

int ZRQtPath::compare(const ZRQtPath& other, Qt::CaseSensitivity cs) const {
  return QString::compare(mText, other.mText, cs);
}

bool ZRQtPath::startsWith(const ZRQtPath& prefix, Qt::CaseSensitivity cs) const {
  return zrqt::hasComponentPrefix(mText, prefix.mText, cs);
}

ZRQtPath ZRQtPath::fullVolume() const {
  const QString root = zrqt::volumeRootOf(zrqt::volumesOf(zrqt::readMountTable()), mText);
  return root.isEmpty() ? ZRQtPath() : ZRQtPath(root, true);
}

QString ZRQtPath::volume() const {
  const ZRQtPath root = fullVolume();
  if (root.isEmpty()) return QString();
  // The root has no filename, so its text is returned instead of an empty name.
  return root.mText == QLatin1String("/") ? root.mText : root.filename();
}

uint32_t ZRQtPath::determineVolumeID() {
  mVolumeID = 0;
  if (!mText.startsWith('/')) return 0;
  const QList<zrqt::MountEntry> mounts = zrqt::readMountTable();
  // This looks through every mount, not just the volumes fullVolume knows: a disk mounted at /home
  // gets its own id though fullVolume answers "/". The pointer leads into the local list, which
  // must stay alive and unchanged while it is used.
  const zrqt::MountEntry* mount = zrqt::mountHolding(mounts, mText);
  if (!mount) return 0;
  QString uuid;
  // A pseudo file system gets id 0 whatever its UUID, so the lookup is spared.
  if (!zrqt::isPseudoFileSystem(mount->fsType)) {
    CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(mount->mountPoint, true);
    CFStringRef text = url ? ZRFileMgrGetVolumeUUIDCopy(url) : nullptr;
    uuid = ZRQtStringUtils::createQStringFromCFStringRef(text);
    if (text) CFRelease(text);
    if (url) CFRelease(url);
  }
  mVolumeID = zrqt::volumeIdentifier(*mount, uuid);
  return mVolumeID;
}

bool ZRQtPath::isVolume() const { return ZRQtPathUtils::isVolume(*this); }

bool ZRQtPath::isXMP() const { return suffix().compare(QLatin1String("xmp"), Qt::CaseInsensitive) == 0; }

bool ZRQtPath::isCorvane() const { return suffix().compare(QLatin1String("corvane"), Qt::CaseInsensitive) == 0; }

bool ZRQtPath::isPhotoshop() const {
  const QString ext = suffix().toLower();
  return ext == QLatin1String("psd") || ext == QLatin1String("psb");
}

bool ZRQtPath::isRawPhoto() const { return rawSuffixes().contains(suffix().toLower()); }

int32_t ZRQtPath::isWriteable(bool& writeable) const {
  writeable = false;
  if (mText.isEmpty()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // A file is as writable as the folder that holds it (where a new version is written).
  const ZRQtPath folder = mIsFolder ? *this : pathOnly();
  // A path without a parent, such as a single relative name, is tested itself.
  return ZRQtPathUtils::dirPathWriteable(folder.isEmpty() ? *this : folder, writeable);
}

QString ZRQtPath::platformSpecificPath() const { return QDir::toNativeSeparators(mText); }

// The caller owns the URL and must release it, as exists() does.
CFURLRef ZRQtPath::makeCFUrl() const {
  return ZRQtStringUtils::createFileSystemRepresentationFromQString(mText, mIsFolder);
}

CFStringRef ZRQtPath::makeCFString() const { return ZRQtStringUtils::createCFStringRefFromQString(mText); }

QUrl ZRQtPath::makeQUrl() const { return mText.isEmpty() ? QUrl() : QUrl::fromLocalFile(mText); }

void ZRQtPath::registerMetaType() { qRegisterMetaType<ZRQtPath>("ZRQtPath"); }

// Paths that differ only in case share a hash, so this agrees with equality whether or not that
// heeds case.
uint qHash(const ZRQtPath& path, uint seed) { return qHash(path.text().toLower(), seed); }
