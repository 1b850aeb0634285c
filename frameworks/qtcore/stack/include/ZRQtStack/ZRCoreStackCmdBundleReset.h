// ZRCoreStackCmdBundleReset: puts a bundle back to its initial settings (its mask stays);
// undo restores the settings it had. Carries the bundle's class id.
#pragma once

#include <ZRQtStack/ZRCoreStackCmd.h>
#include <ZRQtStack/ZRQtStackExport.h>

#include <QString>

class ZRQTSTACK_EXPORT ZRCoreStackCmdBundleReset : public ZRCoreStackCmd {
 public:
  ZRCoreStackCmdBundleReset(ZRCoreStackCtrlr* ctrlr, ZRCoreStackGroup* group, ZRCoreStackBundle* bundle,
                            QUndoCommand* parent = nullptr);
  ~ZRCoreStackCmdBundleReset() override;

  const QString& classID() const { return mClassID; }

  void undo() override;
  void redo() override;

 private:
  QString mClassID;
  bool mRecorded = false;
};
