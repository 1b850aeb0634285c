// HBXAssetPath: where one kind of extras lives on disk: the product whose support folders
// hold it, the support kinds of its full-size files and of its small copies (0: the kind
// has none), the domain (the user's, the shared one, or the extras the program ships), and
// the category (a folder name; empty for the kind as a whole). A value: copied and
// assigned freely, used by one thread at a time.
//
// The user's and the shared folders are resolved by the product registry
// (ZRProductGetSupportURLCopy), which refuses a category that is not one path component;
// such a path resolves to nothing. The shipped extras lie in the program's resources folder
// ("share/corvane" of its install folder) as "Extras/<kind>/<category>" with the small
// copies in "<category>/Small", for the borders and textures kinds only; they are the
// program's own files, so they are never made or deleted there. Shipped and shared extras
// are both factory extras (isUser() false).
#pragma once

#include <HBX/HBXExport.h>

#include <QString>

#include <stdint.h>

class HBX_EXPORT HBXAssetPath {
 public:
  enum Domain : int32_t { kShared = 0, kUser = 1, kShipped = 2 };

  HBXAssetPath() = default;
  HBXAssetPath(const QString& productName, int32_t standardKind, int32_t smallKind, bool user);
  HBXAssetPath(const QString& productName, int32_t standardKind, int32_t smallKind, Domain domain);

  const QString& productName() const { return mProductName; }
  int32_t standardKind() const { return mStandardKind; }
  int32_t smallKind() const { return mSmallKind; }
  Domain domain() const { return mDomain; }
  bool isUser() const { return mDomain == kUser; }
  bool isShipped() const { return mDomain == kShipped; }
  const QString& category() const { return mCategory; }
  void setCategory(const QString& category) { mCategory = category; }
  bool hasSmallCopies() const { return mSmallKind != 0; }

  // The folder of the category's full-size files and of its small copies (without a
  // category: the kind's folder); empty when it cannot be resolved, or for the small copies
  // of a kind that has none. Nothing is created.
  QString standardPath() const;
  QString smallPath() const;
  // The same folders, made when missing: 0 and the folder, or the registry's code (1016
  // for the shipped extras, which are not made).
  int32_t createStandardPath(QString& folder) const;
  int32_t createSmallPath(QString& folder) const;

  bool operator==(const HBXAssetPath& other) const;
  bool operator!=(const HBXAssetPath& other) const { return !(*this == other); }

 private:
  int32_t resolve(int32_t kind, bool create, QString& folder) const;
  int32_t resolveShipped(int32_t kind, QString& folder) const;

  QString mProductName;
  int32_t mStandardKind = 0;
  int32_t mSmallKind = 0;
  Domain mDomain = kShared;
  QString mCategory;
};
