// KLImportPresetCmd: imports preset files into one user category of the settings
// service. Preset files and packages of the service are handed to it to ingest; legacy
// effects presets (".ZREffects", any case) are converted by the legacy preset converter
// into a preset named after the file (up to its last dot), leaving a preset of that name
// the category already has as it is. The user picks the files
// (unless the caller gives them) and the category; a job on a pool worker imports behind the
// progress window, and a summary tells how many presets arrived.
//
// Callers build the command on the stack and call redo; it cannot be undone (1025).
//
// Cancel: the progress window's Cancel is honoured between files; the files done until
// then stay imported and the result is 1007.
//
// Threads: redo on the main thread; run() in the command's job on a pool worker, which talks only to
// the settings service; the main thread waits in the progress loop and then for the run, and
// reads the counts only afterwards.
#pragma once

#include "KLServiceAsk.h"

#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <functional>
#include <stdint.h>

class ZRNDService;

class KLImportPresetCmd : public QUndoCommand, public ZRQtJob {
 public:
  // The command takes a reference to the per-photo settings of `context` and asks it for
  // its windows and its progress at each use.
  explicit KLImportPresetCmd(const KLAppContext& context);
  KLImportPresetCmd(const KLAppContext& context, const QList<ZRQtPath>& paths);
  // The same over the caller's asks; `service` is the per-photo settings with one reference
  // added for the command to release (or null).
  KLImportPresetCmd(KLServiceAsk<QWidget*> dialogParent, KLServiceAsk<MavrelProgressMgr&> progress, ZRNDService* service,
                    const QList<ZRQtPath>& paths = {});
  ~KLImportPresetCmd() override;

  void redo() override;
  void undo() override;
  int32_t import();
  int32_t execute();

  QStringList getCategories();
  bool categoryExists(const QString& name);
  void addCategory(const QString& name);
  static bool isLegacyEffectsPreset(const ZRQtPath& path);
  int32_t convertLegacyEffectsPreset(const ZRQtPath& path, const QString& category);
  void showSummaryDialog();

  int32_t result() const { return mResult; }
  int32_t importedCount() const { return mImported; }
  int32_t errorCount() const { return mErrors; }
  const QString& fileFilter() const { return mFilter; }
  void setCategoryName(const QString& name) { mCategoryName = name; }

  // The files the user chooses (caption, filter); tests put their own in place. An empty
  // function restores the system's open dialog.
  static std::function<QStringList(const QString& caption, const QString& filter)> chooseFiles;

 protected:
  void run() override;

 private:
  KLServiceAsk<QWidget*> mDialogParent;  // null while no main window is installed
  KLServiceAsk<MavrelProgressMgr&> mProgress;
  QString mFilter;
  ZRNDService* mService;  // one reference, or null
  QList<ZRQtPath> mPaths;
  int32_t mResult = 0;
  QString mCategoryName;
  int32_t mImported = 0;
  int32_t mErrors = 0;
};
