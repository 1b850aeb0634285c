// ZRBookmark: a stored reference to a file or folder, kept in settings, recent lists,
// album files, presets and batch records so the program finds the item again. There is
// no sandbox on Linux: a bookmark is the absolute path and its folder flag, and access is
// always granted; checking an item out only asks that it is there.
//
// Two stored forms, both ours:
//  - bytes (save/load): a format version byte (1), a flags byte (bit 0: folder; no other
//    bit set) and the path as UTF-8, nothing else. At most kMaxPathBytes path bytes.
//  - an information dictionary (getInfoCopy/load): "version" (number 1), "path" (string),
//    "is_folder" (boolean).
// Both are read with bounds and refused whole when anything does not fit: the bookmark
// then stays as it was.
//
// Reference counted (CBaseCore). A bookmark may be shared between threads: mMutex guards
// every field.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <stdint.h>

class ZRQTBASE_EXPORT ZRBookmark : public CBaseCore {
 public:
  static constexpr uint8_t kFormatVersion = 1;
  static constexpr uint8_t kFlagFolder = 0x01;
  // PATH_MAX: no longer path can be opened.
  static constexpr int32_t kMaxPathBytes = 4096;

  // An empty bookmark (no path) for load.
  ZRBookmark();

  // 0 and a new bookmark (+1) of the path; 1005 (logged) and null for a path that is
  // empty, relative, longer than kMaxPathBytes or holds NUL. The item need not exist.
  static int32_t create(const QString& path, bool isFolder, ZRBookmark*& bookmark);
  // Whether the process may use the item: always on Linux.
  static bool hasSandboxAccess(const QString& path, bool isFolder);

  // Restores the bookmark from its bytes: 0; 1005 for no bytes; 1027 (logged) for bytes
  // that are not a bookmark of this form.
  int32_t load(const QByteArray& bytes);
  // Restores it from an information dictionary (borrowed): 0; 1005 for null; 1027
  // (logged) for a dictionary that is not one.
  int32_t load(CFDictionaryRef info);
  // The byte form; empty for an empty bookmark.
  QByteArray save() const;
  // +1: the information dictionary; null for an empty bookmark.
  CFDictionaryRef getInfoCopy() const;

  QString path() const;
  bool isFolder() const;
  // A new path for the same kind of item; refused (1005, logged) like create refuses it.
  int32_t setPath(const QString& path);
  // Access data kept with the path for the platform (retained; null clears). Linux needs
  // none, so nothing reads it and it is not stored in either form.
  void setData(CFDataRef data);

  // Starts a use of the item: 0 when it is there (the check-out count goes up and the
  // access flag is set); ENOENT (logged) when it is not, 1005 for an empty bookmark.
  int32_t checkout();
  // Ends a use: the count goes down (never below 0) and the access flag clears at 0.
  int32_t checkin();
  int32_t checkoutCount() const;
  bool hasAccess() const;

 protected:
  ~ZRBookmark() override;

 private:
  mutable QMutex mMutex;  // guards every field below
  QString mPath;          // cleaned absolute path; empty for an empty bookmark
  bool mIsFolder = false;
  CFDataRef mData = nullptr;  // retained, or null
  int32_t mCheckouts = 0;
  bool mAccess = false;
};
