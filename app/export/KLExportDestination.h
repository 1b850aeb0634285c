// KLExportDestination: the destination step of the Export dialog, behind its three last
// panes (file type, location, file names). It fills the panes from a job and, when the
// dialog builds a job, checks what they say and writes where, under which names and in
// which format the results go. Before a run it checks that no generated name will be too
// long for the file system: on Linux a name, extension included, takes at most 255 bytes
// of UTF-8.
//
// Main thread.
#pragma once

#include "KLExportPaneStepBase.h"

#include <ZRDocument/ZRDocTypes.h>
#include <ZRQtBase/ZRQtPath.h>

#include <CoreFoundation/CFArray.h>

#include <QObject>
#include <QPointer>
#include <QStringList>

class KLBatchJob;
class KLExportFileNamesPane;
class KLExportFileTypePane;
class KLExportLocationPane;
class MavrelPane;
class ZRBookmark;

class KLExportDestination : public QObject, public KLExportPaneStepBase {
  Q_OBJECT

 public:
  // Which file-system rule the length checks apply; the platform's by default (tests
  // choose one).
  enum class NameLimitRule { kLinux, kWindows, kMac };

  KLExportDestination(const KLExportServices& services, QWidget* parentWidget);
  ~KLExportDestination() override;

  // A new frame holding the pane (the frame owns it; the caller owns the frame).
  MavrelPane* getFileTypePane();
  MavrelPane* getLocationPane();
  MavrelPane* getFileNamesPane();

  // Fills the panes from a job with sources; keeps the job's destination folder unless it
  // is a host run. True.
  bool initialize(KLBatchJob* job);
  using KLExportPaneStepBase::initialize;
  // Writes the destination into the job; false (after a warning when the job is exported)
  // when it cannot run.
  bool save(KLBatchJob* job) override;
  virtual void reset();
  // The destination has no module preset: null.
  HBXPreset* presetCopy() override;

  ZRQtPath path() const;
  bool getShowFilesWhenDone() const;
  // The name the rules make of "MyFile" (no serial number advances).
  QString getDestFileName() const;
  ZRImageFormatType getDestFileType() const;
  static bool nameEditorUsesFilename(CFArrayRef rules);
  // The per-file checks: every offending file is logged; false when any was found.
  bool checkForLengthLimitations(KLBatchJob* job, CFArrayRef rules) const;
  bool checkSourceDirsForLengthLimitations(KLBatchJob* job, CFArrayRef rules) const;
  bool checkSelectedFilesForLengthLimitations(KLBatchJob* job, CFArrayRef rules) const;
  static bool canWriteToFileDirs(const QStringList& paths);
  void setBookmark(ZRBookmark* bookmark);
  ZRBookmark* bookmark() const { return mBookmark; }

  void setNameLimitRule(NameLimitRule rule) { mRule = rule; }
  // How far a file name (with the extension the job gives it) and the folder before it go
  // past the rule's limit; 0 or less when they fit. The folder counts only on Windows.
  int nameExcess(const QString& name, const QString& extension, const QString& folder) const;

  KLExportFileTypePane* fileTypePane() const { return mFileTypePane; }
  KLExportLocationPane* locationPane() const { return mLocationPane; }
  KLExportFileNamesPane* fileNamesPane() const { return mFileNamesPane; }

 private:
  // The extension the job's saves add to names (".jpg" for JPEG...); the longest of the
  // writable ones when the type follows each source.
  QString extensionFor(ZRImageFormatType type) const;
  void warn(KLBatchJob* job, const QString& text) const;
  // What the rules are applied to for a source file, and the extension its result gets.
  QString currentName(const ZRQtPath& file) const;
  QString outputExtension(ZRImageFormatType type, const ZRQtPath& file) const;

  ZRBookmark* mBookmark = nullptr;  // retained
  bool mRoundTrip = false;
  KLExportFileTypePane* mFileTypePane = nullptr;  // owned by its frame
  KLExportLocationPane* mLocationPane = nullptr;  // owned by its frame
  KLExportFileNamesPane* mFileNamesPane = nullptr;  // owned by its frame
  QWidget* mParentWidget;
  NameLimitRule mRule;
};
