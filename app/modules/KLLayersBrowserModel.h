// KLLayersBrowserModel: what the layers module asks of the model behind one tab of its mini
// browser (the folder tab or the extras tab). The model lists catalogue items the way the
// browse grid's model does, so the browse module makes it: it installs the maker when it
// starts; until then make() answers null and the mini browser gets no tab.
//
// The widget set sees the model as objectModel(); the layers module finds its own
// operations again from the browser controller's model with
// qobject_cast<KLLayersBrowserModel*>(model).
//
// Threads: main thread, except previewListenerID and thumbnailSize, which the preview
// listener may read from the preview service's thread.
#pragma once

#include "KLAppContext.h"

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <stdint.h>

class MavrelBrowserCache;
class MavrelCommonObjectModel;
class ZRExploreSearchNode;
class ZRQtPathFilter;

class KLLayersBrowserModel {
 public:
  // A new model, owned by the caller (deleting the interface deletes the model), asking the
  // services of the context its maker was handed.
  using Maker = std::function<KLLayersBrowserModel*(const KLAppContext& context)>;
  static void installMaker(const Maker& maker);
  // Null while no maker is installed.
  static KLLayersBrowserModel* make(const KLAppContext& context);

  virtual ~KLLayersBrowserModel() = default;

  // The same object as the widget set's model.
  virtual MavrelCommonObjectModel* objectModel() = 0;

  // The folder tab's model (true) explores a folder on disk when it comes to be shown and
  // follows the files that come and go in it while it is shown.
  virtual void setIsBrowser(bool isBrowser) = 0;
  // Runs on the main thread once the folder tab's listing changed on disk (the shown
  // folder's files came or went): the browser lists its folder again.
  virtual void setFolderChangedHandler(const std::function<void()>& handler) = 0;
  // The files that folder exploration takes.
  virtual void setFileFilter(const ZRQtPathFilter& filter) = 0;
  // The resized-thumbnail cache the tab's cells are drawn from; retained.
  virtual void setCache(MavrelBrowserCache* cache) = 0;
  // The search the tab's listing runs; lent, made empty on first use.
  virtual ZRExploreSearchNode* searchNode() = 0;

  // ---- The extras tab -------------------------------------------------------------------------
  virtual void setDescendAllDirectories(bool descend) = 0;
  virtual bool descendAllDirectories() const = 0;
  // Names of extras sub-folders that listings leave out.
  virtual void setIgnoreFolderList(const QList<QString>& names) = 0;
  virtual void setExtrasPath(const ZRQtPath& path) = 0;
  virtual void setUserExtrasPath(const ZRQtPath& path) = 0;
  // Adds a top-level folder under its display name; an empty path or name is ignored.
  virtual void setTopLevelDir(const ZRQtPath& path, const QString& displayName) = 0;
  // The virtual root over the two top-level folders' keys (either may be invalid), which
  // becomes the model's root; an invalid key when it could not be made.
  virtual ZRExploreKey browseExtras(const ZRExploreKey& firstKey, const ZRExploreKey& secondKey) = 0;

  // ---- For the mini browser's preview listener (any thread) --------------------------------
  virtual void setPreviewListenerID(int32_t id) = 0;
  // Empty until set: the listener then resizes to the browser's cell size.
  virtual QSize thumbnailSize() const = 0;
};

#define KLLayersBrowserModel_iid "com.mavrelsoftware.lumex.KLLayersBrowserModel"
Q_DECLARE_INTERFACE(KLLayersBrowserModel, KLLayersBrowserModel_iid)
