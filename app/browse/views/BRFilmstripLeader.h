// BRFilmstripLeader: what the filmstrip below the editing views follows: the browse grid's
// data set, its pictures, labels and paths. While the browse grid is active the
// filmstrip's selection and double clicks act on the grid; while another module is active
// they open the chosen photo in that module, unless it is the photo already open.
// Reference counted; main thread.
#pragma once

#include "BRServices.h"

#include <ZRWidgets/IFilmstripLeader.h>

#include <QPointer>

#include <functional>

class BRGridController;
class BRModelAdaptor;
class ZRExploreService;

class BRFilmstripLeader : public IFilmstripLeader {
 public:
  BRFilmstripLeader(const BRServices& services, BRModelAdaptor* model, BRGridController* grid);

  ZRExploreResultView* datasetView() override { return mDataset; }
  // Retains the new view before letting the old one go; tells the follower.
  void setDatasetView(ZRExploreResultView* view);
  QImage image(const ZRExploreKey& key, const QSize& size, bool queueAlways, bool& available,
               int32_t& serial) override;
  QString label(const ZRExploreKey& key) override;
  ZRExploreKey parent(const ZRExploreKey& key) override;
  bool isContainer(const ZRExploreKey& key) override;
  ZRQtPath getObjectPathByID(const ZRExploreKey& key) override;
  ZRExploreKey getObjectIDByPath(const ZRQtPath& path) override;
  int32_t serial(const ZRExploreKey& key) override;
  void setFollower(IFilmstripFollower* follower) override { mFollower = follower; }
  IFilmstripFollower* follower() const override { return mFollower; }
  void selectionChanged(const ZRExploreKey& key) override;
  void doubleClick(const ZRExploreKey& key) override;
  MavrelBrowserItemEditHandler* editHandler() override;
  MavrelBrowserMetadataDelegate* metadataDelegate() override;
  void setCacheHints(const QList<ZRExploreKey>& keys, bool shown) override;

  // Opens the photo in the current module unless it is the document already open.
  void openDocFromFilmStrip(const ZRExploreKey& key);
  // The open document's path and the opening in the current module (the document manager's
  // current document and the module manager's openDoc, queued, unless tests put their own
  // in place).
  void setDocumentHooks(std::function<QString()> currentPath, std::function<void(const QString&)> open) {
    mCurrentPath = std::move(currentPath);
    mOpen = std::move(open);
  }

 protected:
  ~BRFilmstripLeader() override;

 private:
  IFilmstripFollower* mFollower = nullptr;    // not owned
  ZRExploreResultView* mDataset = nullptr;    // one reference
  QPointer<BRModelAdaptor> mModel;            // not owned
  QPointer<BRGridController> mGrid;           // not owned
  std::function<QString()> mCurrentPath;
  std::function<void(const QString&)> mOpen;
  const KLServiceAsk<ZRExploreService*> mCatalogue;  // the metadata delegates' catalogue
};
