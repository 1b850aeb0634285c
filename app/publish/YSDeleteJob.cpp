/*
 * Carries one remote delete from its stored record to the drive, leaving the outcome in two flags
 * that the manager reads when TaskComplete hands the job back.
 */
#include "YSDeleteJob.h"

#include "YSDefs.h"
#include "YSDeleteMgr.h"

#include <ZRQtRemote/ZRRemoteDrive.h>

const QString YSDeleteJob::kFieldFileId = QStringLiteral("file_id");
const QString YSDeleteJob::kFieldAuthId = QStringLiteral("authentication_id");

YSDeleteJob::YSDeleteJob() = default;

YSDeleteJob::~YSDeleteJob() = default;

void YSDeleteJob::save(QJsonObject& json) const {
  json.insert(kFieldFileId, mFileId);
  json.insert(kFieldAuthId, mAuthorizationId);
}

void YSDeleteJob::load(const QJsonObject& json) {
  YSDefs::readString(json, kFieldFileId, mFileId);
  YSDefs::readString(json, kFieldAuthId, mAuthorizationId);
}

// Returns 0 on every path; failure shows only in mSucceeded.
int32_t YSDeleteJob::Run() {
  mSucceeded = false;
  mAttempted = false;
  // A job reaches a queue only through the manager that registered it.
  YSDeleteMgr* manager = mManager;
  if (manager == nullptr || GetStop() || manager->isSuspended()) return 0;
  // Set before signing in, so a failed sign-in counts as an attempt and jobComplete does not queue
  // the job again at once.
  mAttempted = true;
  ZRRemoteDrive* drive = nullptr;
  if (manager->authorizedServiceWithID(mAuthorizationId, drive) != 0) return 0;
  ZRRemoteDriveResult result;
  mSucceeded = drive->deleteItems(QStringList{mFileId}, result);
  drive->Release();
  return 0;
}

void YSDeleteJob::TaskComplete() {
  if (mManager != nullptr) mManager->jobComplete(this);
}
