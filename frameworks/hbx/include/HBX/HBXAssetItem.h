// HBXAssetItem: one extras file of a category: its full-size file in the category's folder
// and, for kinds with small copies, the small copy of the same file name in the category's
// "Small" folder. The name shown may be a translation; the file name is the name on disk.
#pragma once

#include <HBX/HBXAssetBase.h>

#include <ZRCore/ZRImageTypes.h>

#include <QIcon>

class HBX_EXPORT HBXAssetItem : public HBXAssetBase {
 public:
  // `path` names the item's category; `fileName` is one path component.
  HBXAssetItem(const HBXAssetPath& path, const QString& fileName, const QString& name);

  const QString& fileName() const { return mFileName; }
  const QString& categoryName() const { return path().category(); }
  bool isUser() const { return path().isUser(); }
  // The full-size file and the small copy (empty when the kind has none or the folder
  // cannot be resolved).
  QString standardFilePath() const;
  QString smallFilePath() const;

  // A 64-pixel icon made from the small copy (the full-size file when there is none),
  // made on first use and kept; a null icon when neither can be read.
  QIcon icon();
  void clearIcon() { mIcon = QIcon(); }

  // Deletes the full-size file and its small copy (a link is removed, never followed). 0
  // when the full-size file is gone afterwards; a missing small copy is no failure; else
  // the platform's error number (the item is left as it was when the full-size file
  // stays); 1005 for a shipped item, which is the program's own file.
  int32_t removeFromDisk();

  // +1: the item's image at its standard or small size (the small size falls back to the
  // full-size file when there is no small copy); null when it cannot be read.
  __ZRImage* createStandardImage() const;
  __ZRImage* createSmallImage() const;

 private:
  QString mFileName;
  QIcon mIcon;
};
