// IZRNDProgressProvider: the modal progress window of a long settings command, made by the
// module that pushes the command. makeProgress shows it and hands out its progress (lent;
// null when there is none); runProgress blocks in the window's loop until endProgress
// ends it (a second endProgress does nothing). Reference counted (CBaseCore).
#pragma once

#include <ZRQtNd/ZRQtNdExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseProgress.h>

#include <QString>

class ZRQTND_EXPORT IZRNDProgressProvider : public CBaseCore {
 public:
  virtual __ZRProgress* makeProgress(const QString& title, bool cancelEnabled) = 0;
  virtual void runProgress() = 0;
  virtual void endProgress() = 0;

 protected:
  ~IZRNDProgressProvider() override;
};
