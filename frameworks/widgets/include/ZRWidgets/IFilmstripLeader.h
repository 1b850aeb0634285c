// IFilmstripLeader: what the filmstrip follows: the data set it shows, its items' pictures,
// labels and paths, and where its clicks go. The browse module's grid is the leader of the
// application's filmstrip. Reference counted; main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRCore/CBaseCore.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class IFilmstripFollower;
class MavrelBrowserItemEditHandler;
class MavrelBrowserMetadataDelegate;
class ZRExploreResultView;

class ZRWIDGETS_EXPORT IFilmstripLeader : public CBaseCore {
 public:
  // The result the filmstrip shows (lent; null when none).
  virtual ZRExploreResultView* datasetView() = 0;
  // The key's thumbnail at the size. `queueAlways` asks for a new preview even when one is
  // cached; `available` says whether the photo's file is there; `serial` is the key's
  // current serial number.
  virtual QImage image(const ZRExploreKey& key, const QSize& size, bool queueAlways, bool& available,
                       int32_t& serial) = 0;
  virtual QString label(const ZRExploreKey& key) = 0;
  virtual ZRExploreKey parent(const ZRExploreKey& key) = 0;
  virtual bool isContainer(const ZRExploreKey& key) = 0;
  virtual ZRQtPath getObjectPathByID(const ZRExploreKey& key) = 0;
  virtual ZRExploreKey getObjectIDByPath(const ZRQtPath& path) = 0;
  virtual int32_t serial(const ZRExploreKey& key) = 0;
  // The follower (lent, not counted; null to forget it).
  virtual void setFollower(IFilmstripFollower* follower) = 0;
  virtual IFilmstripFollower* follower() const = 0;
  // The filmstrip's selection changed; the key is its most selected item.
  virtual void selectionChanged(const ZRExploreKey& key) = 0;
  virtual void doubleClick(const ZRExploreKey& key) = 0;
  // The edit handler the filmstrip's items use (lent; may be null).
  virtual MavrelBrowserItemEditHandler* editHandler() = 0;
  // +1: a metadata delegate for the filmstrip's items; the caller releases it.
  virtual MavrelBrowserMetadataDelegate* metadataDelegate() = 0;
  // The filmstrip shows the keys (true) or stopped showing them (false).
  virtual void setCacheHints(const QList<ZRExploreKey>& keys, bool shown) = 0;
};
