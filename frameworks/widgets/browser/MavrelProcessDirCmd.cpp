/*
 * Runs one folder exploration: it checks the arguments, passes the stored filter, depth and
 * progress settings to the model's explorePath, and returns that call's result code.
 */
#include <ZRWidgets/MavrelProcessDirCmd.h>

#include <ZRWidgets/MavrelCommonObjectModel.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>

MavrelProcessDirCmd::MavrelProcessDirCmd(QObject* parent) : QObject(parent) {}

MavrelProcessDirCmd::~MavrelProcessDirCmd() = default;

void MavrelProcessDirCmd::setIncludeSubFolders(bool include, int32_t maxDepth) {
  mRecursive = include;
  // Without subfolders the depth is 0 whatever maxDepth says; with them a negative depth becomes
  // 0.
  mMaxDepth = include ? std::max<int32_t>(0, maxDepth) : 0;
}

int32_t MavrelProcessDirCmd::process(const ZRQtPath& path, MavrelCommonObjectModel* model, ZRExploreKey& key) {
  // Cleared first, so a refused call leaves no key from an earlier run.
  key.clear();
  if (path.isEmpty() || !model) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Metadata read from the files (1); folders and photos in the result (3).
  const int32_t result =
      model->explorePath(ZRQtPath(path.text(), true), mFilter, 1, mRecursive, 3, mMaxDepth > 0, mMaxDepth, mProgress, key);
  // A cancel by the user goes back to the caller but isn't logged as an error.
  if (result != kZRNoErr && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}
