// KLUndoCmdExportPresetCategory: writes one preset category of the settings service into
// a package that another installation imports: the destination folder D (which must not
// exist yet) ends up holding D/B.ZRPreset, B being D's name, a zip archive of
//   B/Raw Presets/<preset>.zrp                 each preset with a fresh uuid, a member of a
//                                              copy of the category named B
//   B/Textures|Borders/<category>/Small|Large/<file>
//                                              the user's textures and borders the presets
//                                              use
// with a folder entry before each file for every folder above it, each folder once.
//
// Names: preset names, asset categories and asset names become path components here, so
// each must be one component (the MavrelFilePathValidator rule); a preset or asset that
// breaks it is not exported and counts as a failure. Presets of equal names get files of
// their own ("name.zrp", "name 1.zrp").
//
// Results: every failing step records its code (and a text when it has one); the export
// goes on with the next preset; redo shows the last failure or the success. Cancel is
// honoured between presets: the export stops, its folder is removed, nothing is shown.
//
// Threads: redo on the main thread; run() as a job on a pool worker, which talks to the
// settings service, a scratch stack controller of its own and the file system. The main
// thread waits in the progress loop, then for the run.
#pragma once


#include <ZRQtBase/ZRQtPath.h>

#include <QString>
#include <QStringList>
#include <ZRQtBase/ZRQtJob.h>
#include <QUndoCommand>

#include <stdint.h>
#include <string>

class MavrelProgressMgr;
class ZRNDPresetCategory;
class ZRNDPresetWrapper;
class ZRNDService;
class ZRZipArchive;
class QWidget;

class KLUndoCmdExportPresetCategory : public ZRQtJob, public QUndoCommand {
 public:
  // `progress` is the progress window the export shows (it outlives the command); `presets`
  // is the per-photo settings service the presets are read from, with one reference the
  // command takes over (null when the service is not running: the export then fails).
  KLUndoCmdExportPresetCategory(MavrelProgressMgr& progress, ZRNDService* presets, QWidget* parent,
                                const std::string& categoryUUID, const ZRQtPath& destination);
  ~KLUndoCmdExportPresetCategory() override;

  void redo() override;
  void undo() override {}

  int32_t exportPresetCategory(const std::string& uuid, const ZRQtPath& destination);
  int32_t getPresetsForCategory(ZRNDPresetCategory* category, QStringList& ids);
  int32_t outputPresetForExport(const QString& id, ZRNDPresetCategory* category, const ZRQtPath& folder);
  int32_t outputAssetsForPreset(ZRNDPresetWrapper* preset, const ZRQtPath& folder);
  int32_t packageExportFolder(const ZRQtPath& folder, const ZRQtPath& package);
  int32_t packageOneFile(ZRZipArchive* zip, const ZRQtPath& file, const ZRQtPath& folder);
  static int32_t createPathForZipFile(const ZRQtPath& folder, const ZRQtPath& file, QString& relative);
  static void getFilesRecursive(const ZRQtPath& folder, QList<ZRQtPath>& files);

  int32_t result() const { return mResult; }
  const QString& message() const { return mMessage; }

 protected:
  void run() override;

 private:
  // textures (true) or borders (false) of the preset.
  int32_t outputAssetForPreset(bool textures, ZRNDPresetWrapper* preset, const ZRQtPath& folder);
  int32_t fail(int32_t code, const QString& message = QString());
  int32_t makeFolder(const QString& path);

  MavrelProgressMgr& mProgress;
  QWidget* mParent;         // not owned
  int32_t mResult = 0;      // the last failure recorded
  QString mMessage;         // the text of the last failure that has one
  std::string mCategoryUUID;
  ZRQtPath mDestination;
  ZRNDService* mService;    // one reference, or null
  bool mCanceled = false;
};
