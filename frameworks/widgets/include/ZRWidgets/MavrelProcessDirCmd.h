// MavrelProcessDirCmd: loads one folder into a browser's model: the model explores the
// folder on disk through the catalogue (MavrelCommonObjectModel::explorePath) with the
// file filter of the supported types, and answers the folder's key. Set up to take the
// sub-folders in or to stay in the folder itself. Main thread; delete it later
// (deleteLater) when done.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathFilter.h>

#include <QObject>

class CBaseProgress;
typedef class CBaseProgress __ZRProgress;
class MavrelCommonObjectModel;

class ZRWIDGETS_EXPORT MavrelProcessDirCmd : public QObject {
  Q_OBJECT

 public:
  explicit MavrelProcessDirCmd(QObject* parent = nullptr);
  ~MavrelProcessDirCmd() override;

  // The files taken (folders always are).
  void setFilterTypes(const ZRQtPathFilter& filter) { mFilter = filter; }
  const ZRQtPathFilter& filterTypes() const { return mFilter; }
  // Sub-folders are taken in, down to `maxDepth` levels (0: no limit); off at first.
  void setIncludeSubFolders(bool include, int32_t maxDepth = 0);
  bool includesSubFolders() const { return mRecursive; }
  // The progress report handed to the exploration (lent; may be null).
  void setProgress(__ZRProgress* progress) { mProgress = progress; }

  // Explores the folder into the model (lent) and answers its key in `key`. 0; 1005 for
  // an empty path or no model; 1007 when the progress was cancelled; the model's code
  // otherwise.
  int32_t process(const ZRQtPath& path, MavrelCommonObjectModel* model, ZRExploreKey& key);

 private:
  ZRQtPathFilter mFilter;
  bool mRecursive = false;
  int32_t mMaxDepth = 0;
  __ZRProgress* mProgress = nullptr;
};
