// KLUtils: small helpers of the application shell: the products' settings stores, paths,
// writeability and the log.
#pragma once

#include <ZRQtCore/ZRQtPath.h>

#include <CoreFoundation/CFString.h>

#include <QString>
#include <QStringList>

class HBXSettings;

class KLUtils {
 public:
  // A new settings object (the caller owns it) over the store of the product named by its
  // settings key; null (logged) when the store cannot be made.
  static HBXSettings* CreateSettingsForProduct(const QString& name);
  // The same for the product whose module identifier is `pluginID` (borrowed).
  static HBXSettings* CreateSettingsForProductByID(CFStringRef pluginID);

  // The entries of the list that are files or folders, order kept.
  static QStringList getFilesInList(const QStringList& paths);
  // Whether the file can be opened for writing.
  static bool isFileWriteable(const QString& path);
  // Whether the location can be written; an empty path never can.
  static bool isPathWriteable(const ZRQtPath& path);
  static bool isPathWriteable(const QString& path);
  // The running product's user application-data folder.
  static ZRQtPath userAppDataPath();
  // The running product's log file.
  static QString logFilePath();
  // Shows the log in the desktop's viewer.
  static void openLog();
  static bool isShiftKeyPressed();
  static bool isOptionKeyPressed();
};
