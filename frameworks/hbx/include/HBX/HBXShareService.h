// HBXShareService: one way of handing files to another place (a program, a web service, a
// device), as the share manager offers them. A service is reference counted: the manager
// holds one reference for each service it offers, allocServiceByName hands out another.
//
// A service takes file URLs and reports how the share ended through the share manager
// (reportSuccess, reportPicked, reportFailure), on whichever thread it learns it.
// shareServiceName, shareServiceImage, canShareWithItems and shareWithItems are called on
// the main thread.
#pragma once

#include <HBX/HBXExport.h>

#include <ZRCore/CBaseCore.h>

#include <QIcon>
#include <QImage>
#include <QList>
#include <QString>
#include <QUrl>

class HBX_EXPORT HBXShareService : public CBaseCore {
 public:
  HBXShareService() = default;

  // The name the Share menu shows and the manager finds the service by.
  virtual QString shareServiceName() const = 0;
  virtual QIcon shareServiceImage() const = 0;
  // Whether the service would take these items (placeholders: only their number and kind
  // are known before the files are made).
  virtual bool canShareWithItems(const QList<QImage>& items) const = 0;
  // Hands over the files; the service reports the outcome through the share manager.
  virtual void shareWithItems(const QString& caption, const QList<QUrl>& items) = 0;

 protected:
  ~HBXShareService() override = default;
};
