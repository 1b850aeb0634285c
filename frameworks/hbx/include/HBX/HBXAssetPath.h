// HBXAssetPath: where one kind of extras lives on disk: the product whose support folders
// hold it, the support kinds of its full-size files and of its small copies (0: the kind
// has none), the user's or the shared domain, and the category (a folder name; empty for
// the kind as a whole). A value: copied and assigned freely, used by one thread at a time.
//
// The folders are resolved by the product registry (ZRProductGetSupportURLCopy), which
// refuses a category that is not one path component; such a path resolves to nothing.
#pragma once

#include <HBX/HBXExport.h>

#include <QString>

#include <stdint.h>

class HBX_EXPORT HBXAssetPath {
 public:
  HBXAssetPath() = default;
  HBXAssetPath(const QString& productName, int32_t standardKind, int32_t smallKind, bool user);

  const QString& productName() const { return mProductName; }
  int32_t standardKind() const { return mStandardKind; }
  int32_t smallKind() const { return mSmallKind; }
  bool isUser() const { return mUser; }
  const QString& category() const { return mCategory; }
  void setCategory(const QString& category) { mCategory = category; }
  bool hasSmallCopies() const { return mSmallKind != 0; }

  // The folder of the category's full-size files and of its small copies (without a
  // category: the kind's folder); empty when it cannot be resolved, or for the small copies
  // of a kind that has none. Nothing is created.
  QString standardPath() const;
  QString smallPath() const;
  // The same folders, made when missing: 0 and the folder, or the registry's code.
  int32_t createStandardPath(QString& folder) const;
  int32_t createSmallPath(QString& folder) const;

  bool operator==(const HBXAssetPath& other) const;
  bool operator!=(const HBXAssetPath& other) const { return !(*this == other); }

 private:
  int32_t resolve(int32_t kind, bool create, QString& folder) const;

  QString mProductName;
  int32_t mStandardKind = 0;
  int32_t mSmallKind = 0;
  bool mUser = false;
  QString mCategory;
};
