// KLBatchParams: the request every caller of the batch manager fills: where the photos come
// from and, for a host application's request, which module and preset run directly and in
// which format the results are written. Callers make it on the stack and drop it after the
// request returns.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QString>

#include <stdint.h>

class HBXPluginInterface;
class HBXPreset;
class KLDoc;

class KLBatchParams : public CBaseCore {
 public:
  KLBatchParams() = default;
  ~KLBatchParams() override;

  // Retains the new preset before releasing the old one (the same preset again is safe).
  void setPreset(HBXPreset* preset);
  HBXPreset* preset() const { return mPreset; }

  int32_t fileType = 0;
  int32_t quality = 100;
  bool hostRun = false;
  bool rememberSettings = true;
  int32_t host = 0;
  QList<ZRQtPath> files;
  HBXPluginInterface* sourceModule = nullptr;  // not retained
  KLDoc* sourceDoc = nullptr;                  // not retained here; the job retains it
  QString pluginID;
  ZRQtPath origPath;
  bool isExport = false;

 private:
  HBXPreset* mPreset = nullptr;  // retained
};
