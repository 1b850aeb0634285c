/*
 * Turns a folder, a list of paths or a single photo into a KLBatchEntry tree and counts its files.
 * The load methods start with resetRoot, so the count and the stop flag belong to the latest load.
 * File entries are made in two places, and both report to counted(), which raises the stop flag
 * when one file is enough; the loops test that flag. Entries are released as soon as their parent
 * holds them, so the pointers passed around are lent by the tree.
 */
#include "KLBatchFileLoader.h"

#include "KLBatchEntry.h"
#include "KLDoc.h"

#include <HBX/HBXPluginInterface.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QDir>
#include <QFileInfo>

namespace {

// What the batch answers for a source it has no means to read.
constexpr int32_t kBatchNoSource = -1;

}  // namespace

KLBatchFileLoader::KLBatchFileLoader() { loadFilters(); }

KLBatchFileLoader::~KLBatchFileLoader() { resetRoot(nullptr); }

void KLBatchFileLoader::loadFilters() {
  // Cleared first, so without a format table no extension counts as readable and addFileEntry
  // takes nothing.
  mFormats.clear();
  CFArrayRef rows = ZRImageFormatGetImageFormatDescs();
  if (!rows) return;
  for (CFIndex i = 0; i < CFArrayGetCount(rows); ++i) {
    auto* row = static_cast<CImageFormatDesc*>(const_cast<void*>(CFArrayGetValueAtIndex(rows, i)));
    CFArrayRef extensions = ZRImageFormatDescGetExtensions(row);
    if (!extensions) continue;
    for (CFIndex e = 0; e < CFArrayGetCount(extensions); ++e) {
      auto extension = static_cast<CFStringRef>(CFArrayGetValueAtIndex(extensions, e));
      const QString key = ZRQtStringUtils::createQStringFromCFStringRef(extension).toLower();
      // Keys are lower case to match isReadableExtension, so "JPG" and "jpg" meet in one key. When
      // two rows name the same extension, the later row replaces the earlier.
      if (!key.isEmpty()) mFormats.insert(key, row);
    }
  }
}

bool KLBatchFileLoader::isReadableExtension(const QString& extension) const {
  return mFormats.contains(extension.toLower());
}

// Takes over the caller's reference to root without adding one; the destructor passes null to let
// the tree go.
void KLBatchFileLoader::resetRoot(KLBatchEntry* root) {
  if (mRoot) mRoot->Release();
  mRoot = root;
  mFileCount = 0;
  mDone = false;
}

int32_t KLBatchFileLoader::load(const ZRQtPath& folder, bool includeSubfolders, bool firstFileOnly) {
  resetRoot(new KLBatchEntry(kBatchEntryFolder));
  mRoot->setPath(ZRQtPath(folder.text(), true));
  mIncludeSubfolders = includeSubfolders;
  mFirstFileOnly = firstFileOnly;
  listFolder(mRoot);
  return 0;
}

int32_t KLBatchFileLoader::loadFilesFolders(const QList<ZRQtPath>& paths, bool includeSubfolders, bool firstFileOnly) {
  resetRoot(new KLBatchEntry(kBatchEntryList));
  mIncludeSubfolders = includeSubfolders;
  mFirstFileOnly = firstFileOnly;
  for (const ZRQtPath& path : paths) {
    // With firstFileOnly the first readable file ends the load; an unreadable one does not set the
    // flag.
    if (mDone) break;
    if (path.isEmpty()) continue;
    const QFileInfo info(path.text());
    if (info.isSymLink()) continue;
    if (info.isDir()) {
      listFolder(addDirEntry(info, mRoot));
    } else if (info.isFile()) {
      // Files of one folder share its entry; equal folder names in different places
      // stay apart because the entry is found by its whole path.
      const ZRQtPath folderPath(info.absolutePath(), true);
      KLBatchEntry* folder = nullptr;
      for (int32_t i = 0; i < mRoot->childCount() && !folder; ++i) {
        KLBatchEntry* child = mRoot->childAt(i);
        if (child->type() == kBatchEntryFolder && child->path() == folderPath) folder = child;
      }
      // The folder entry is made before the extension is checked, so an unreadable file can leave
      // an empty folder in the tree.
      if (!folder) folder = addDirEntry(QFileInfo(info.absolutePath()), mRoot);
      addFileEntry(info, folder);
    }
  }
  return 0;
}

int32_t KLBatchFileLoader::loadFile(const ZRQtPath& file, bool includeSubfolders, bool firstFileOnly) {
  resetRoot(new KLBatchEntry(kBatchEntryList));
  mIncludeSubfolders = includeSubfolders;
  mFirstFileOnly = firstFileOnly;
  const QFileInfo info(file.text());
  if (file.isEmpty() || info.isRelative()) {
    // A photo that has never been saved has no folder: its entry gets none rather than
    // the process's working directory, so nothing is ever written there in its name.
    auto* folder = new KLBatchEntry(kBatchEntryFolder);
    mRoot->addChild(folder);
    folder->Release();
    if (file.isEmpty()) {
      addEmptyEntry(folder);
    } else {
      addFileEntry(info, folder);
    }
    return 0;
  }
  // If the extension is not readable, the load still answers 0, with a folder entry and a file
  // count of 0.
  addFileEntry(info, addDirEntry(QFileInfo(info.absolutePath()), mRoot));
  return 0;
}

int32_t KLBatchFileLoader::loadFileFromPlugin(HBXPluginInterface* module, bool includeSubfolders, bool firstFileOnly) {
  if (!module) return kBatchNoSource;
  QString path;
  // Without a path from the module, loadFile gets the empty path and makes one empty entry, so the
  // batch still counts one file.
  if (!module->inputFilePath(path)) path.clear();
  return loadFile(ZRQtPath(path), includeSubfolders, firstFileOnly);
}

int32_t KLBatchFileLoader::loadFileFromDoc(KLDoc* doc, bool includeSubfolders, bool firstFileOnly) {
  if (!doc) return kBatchNoSource;
  QString path = doc->originalPath();
  if (path.isEmpty()) path = doc->displayName();
  return loadFile(ZRQtPath(path), includeSubfolders, firstFileOnly);
}

void KLBatchFileLoader::listFolder(KLBatchEntry* folder) {
  // An empty path must stop here, because QDir takes it for the working directory.
  if (!folder || folder->path().isEmpty()) return;
  const QFileInfoList items = QDir(folder->path().text())
                                  .entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
  for (const QFileInfo& item : items) {
    // Tested before each item, so once the flag is set the enclosing recursion levels return as
    // well.
    if (mDone) return;
    if (item.isSymLink()) continue;
    if (item.isDir()) {
      if (mIncludeSubfolders) listFolder(addDirEntry(item, folder));
    } else if (item.isFile()) {
      addFileEntry(item, folder);
    }
  }
}

KLBatchEntry* KLBatchFileLoader::addDirEntry(const QFileInfo& info, KLBatchEntry* parent) {
  auto* entry = new KLBatchEntry(kBatchEntryFolder);
  entry->setName(info.fileName());
  entry->setPath(ZRQtPath(info.absoluteFilePath(), true));
  parent->addChild(entry);
  // The parent's array holds the entry now, so the returned pointer is valid while the tree is.
  entry->Release();
  return entry;
}

KLBatchEntry* KLBatchFileLoader::addFileEntry(const QFileInfo& info, KLBatchEntry* parent) {
  // Null means the file was not taken and not counted; callers here ignore the result.
  if (!isReadableExtension(info.suffix())) return nullptr;
  auto* entry = new KLBatchEntry(kBatchEntryFile);
  // The name goes up to the last dot, so "a.b.png" is split into "a.b" and "png", and fullName
  // joins it again unchanged.
  entry->setName(info.completeBaseName());
  entry->setExtension(info.suffix());
  parent->addChild(entry);
  entry->Release();
  counted();
  return entry;
}

KLBatchEntry* KLBatchFileLoader::addEmptyEntry(KLBatchEntry* parent) {
  auto* entry = new KLBatchEntry(kBatchEntryFile);
  parent->addChild(entry);
  entry->Release();
  // An entry without a name or extension skips the format check and is counted, so a photo that
  // was never saved is still one file to process.
  counted();
  return entry;
}

void KLBatchFileLoader::counted() {
  ++mFileCount;
  if (mFirstFileOnly) mDone = true;
}
