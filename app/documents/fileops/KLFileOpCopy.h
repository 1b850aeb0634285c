// KLFileOpCopy: copies files and folders (a folder file by file, sidecars first in each
// folder; links and hidden entries stay behind) into the groups' destination folders; a
// copied photo gets a catalogue record of its own with the source's settings and metadata,
// and the settings service writes its sidecar.
#pragma once

#include "KLFileOp.h"

class KLFileOpCopy : public KLFileOp {
  Q_OBJECT

 public:
  KLFileOpCopy(const KLFileOpServices& services, KLFileOpItemGroups* groups) : KLFileOp(services, kFileOpCmdCopy, groups) {}

 protected:
  int32_t doFileOp() override;
  int32_t doFileOpSelf(KLFileOpItemGroup*, int) override { return 0; }
  bool givesSettingsBeside() const override { return true; }
};
