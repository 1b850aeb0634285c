// KLBatchFileLoader: gathers a batch's sources into a KLBatchEntry tree: a folder (with or
// without its sub-folders), a list of chosen files and folders, the current photo of a
// module or an open document. Only files whose extension names a format of the document
// library's format table are taken; symbolic links and hidden items are passed over, so a
// batch never follows a link out of the folders the user chose.
//
// A plain object made for one load; every load replaces the tree. A caller that keeps the
// tree retains it before the loader goes. One thread.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QHash>
#include <QList>
#include <QString>

#include <stdint.h>

class CImageFormatDesc;
class HBXPluginInterface;
class KLBatchEntry;
class KLDoc;
class QFileInfo;

class KLBatchFileLoader {
 public:
  KLBatchFileLoader();
  ~KLBatchFileLoader();
  KLBatchFileLoader(const KLBatchFileLoader&) = delete;
  KLBatchFileLoader& operator=(const KLBatchFileLoader&) = delete;

  // Fills the readable extensions again from the format table.
  void loadFilters();

  // The root is a folder entry of `folder`, listed into it. 0.
  int32_t load(const ZRQtPath& folder, bool includeSubfolders, bool firstFileOnly);
  // The root is a list entry; files join the folder entry of their folder (one per
  // folder path), folders get an entry of their own and are listed. 0.
  int32_t loadFilesFolders(const QList<ZRQtPath>& paths, bool includeSubfolders, bool firstFileOnly);
  // The root is a list entry holding the folder of `file` with the file in it; the empty
  // path gives one empty file entry (counted) in a folder entry without a path. 0.
  int32_t loadFile(const ZRQtPath& file, bool includeSubfolders, bool firstFileOnly);
  // The module's current photo: -1 without a module, else loadFile.
  int32_t loadFileFromPlugin(HBXPluginInterface* module, bool includeSubfolders, bool firstFileOnly);
  // The document's original path (its display name when it has none): -1 without a
  // document, else loadFile.
  int32_t loadFileFromDoc(KLDoc* doc, bool includeSubfolders, bool firstFileOnly);

  // The tree of the last load (lent), or null before one.
  KLBatchEntry* root() const { return mRoot; }
  int32_t fileCount() const { return mFileCount; }
  bool isReadableExtension(const QString& extension) const;

 private:
  void resetRoot(KLBatchEntry* root);
  void listFolder(KLBatchEntry* folder);
  KLBatchEntry* addDirEntry(const QFileInfo& info, KLBatchEntry* parent);
  KLBatchEntry* addFileEntry(const QFileInfo& info, KLBatchEntry* parent);
  KLBatchEntry* addEmptyEntry(KLBatchEntry* parent);
  void counted();

  QHash<QString, CImageFormatDesc*> mFormats;  // lower-case extension -> row (lent by the table)
  int32_t mFileCount = 0;
  bool mIncludeSubfolders = false;
  bool mFirstFileOnly = false;
  bool mDone = false;
  KLBatchEntry* mRoot = nullptr;  // owned
};
