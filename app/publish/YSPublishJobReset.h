// YSPublishJobReset: resets the publish account (the metadata server's database, the
// local store, the published files on the remote drive, and optionally republishes).
// YSPublishJobSwitchService: starts a move to another storage service (records the switch
// on the metadata server, drops pending transactions, marks every published photo for
// unpublishing). Both run under the controller's modal progress window.
#pragma once

#include "YSPublishJob.h"

class YSPublishJobReset : public YSPublishJob {
 public:
  explicit YSPublishJobReset(const YSServices& services);

  int32_t Run() override;
  void TaskComplete() override;
  int32_t reset();

  bool mKeepAuthorization = true;
  bool mKeepPublishedItems = true;
  bool mRemoveRemoteData = true;
  std::atomic<YSPUblishJobResetError> mResetError{0};
};

class YSPublishJobSwitchService : public YSPublishJob {
 public:
  explicit YSPublishJobSwitchService(const YSServices& services);

  int32_t Run() override;
  void TaskComplete() override;
  int32_t switchService();
};
