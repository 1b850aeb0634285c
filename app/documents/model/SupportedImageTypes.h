// SupportedImageTypes: which files the application treats as images, built once from the
// document library's format table so that every format the library reads is openable and
// nothing else. One instance, made on first use and never destroyed; the lists never
// change after that, so they may be read from any thread.
#pragma once

#include <ZRQtBase/ZRQtPathFilter.h>

#include <QString>
#include <QStringList>

class SupportedImageTypes {
 public:
  static SupportedImageTypes* instance();

  // Whether the extension (without dot) belongs to a format, ignoring case.
  static bool isSupported(const QString& extension);
  // "Images (*.jpg *.jpeg … )" for open dialogs.
  static QString filterString();
  // "*.psd *.psb … " for the formats that can store transparency.
  static QString filterStringTransparent();
  static QStringList filterList();
  static QStringList extensions();
  // A new path filter (the caller owns it) over every extension of the table.
  static ZRQtPathFilter* filterObject();

  static SupportedImageTypes* sInstance;

 private:
  SupportedImageTypes();

  QStringList mExtensions;
  QString mFilterString;
  QString mTransparentFilterString;
  QStringList mFilterList;
};
