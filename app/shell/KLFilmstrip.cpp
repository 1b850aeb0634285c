/*
 * Passes selection queries and commands on to a leader grid and joins that grid to the row of
 * thumbnails. The leader and the view are guarded pointers that may be null at any time; queries
 * then answer empty and commands do nothing. They can be set in either order, since both setters
 * end in connectView. Changes of the grid's content are announced again as this object's own
 * signal, so receivers stay registered when the leader changes.
 */
#include "KLFilmstrip.h"

#include "KLFilmstripSource.h"
#include "KLFilmstripView.h"
#include "KLSettings.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtNd/IZRNDProgressProvider.h>
#include <ZRWidgets/MavrelBrowserController.h>

KLFilmstrip::KLFilmstrip(KLServiceAsk<KLSettings&> settings, QObject* parent)
    : QObject(parent), mSettings(std::move(settings)) {}

KLFilmstrip::~KLFilmstrip() {
  if (mProgress != nullptr) mProgress->Release();
}

bool KLFilmstrip::isExpanded() const { return mSettings().isFilmstripExpanded(); }

void KLFilmstrip::setExpanded(bool expanded) {
  KLSettings* settings = &mSettings();
  // An unchanged state is neither written nor announced, so a listener that answers the signal by
  // setting the same state does not start a loop.
  if (settings->isFilmstripExpanded() == expanded) return;
  settings->setFilmstripExpanded(expanded);
  emit expandedChanged(expanded);
}

void KLFilmstrip::setLeader(QObject* leader) {
  // Without this the former grid would go on announcing its content here, and setting the same
  // grid twice would announce each change twice.
  if (mLeader) disconnect(mLeader, nullptr, this, nullptr);
  // An object that is not a browser controller counts as no leader.
  mLeader = qobject_cast<MavrelBrowserController*>(leader);
  if (mLeader)
    connect(mLeader, &MavrelBrowserController::itemsInitialized, this,
            [this] { emit filmstripContentChanged(mLeader ? mLeader->gridKeysCount() : 0); });
  // Also runs for a null leader, so that the view lets go of the former grid.
  connectView();
}

void KLFilmstrip::setView(KLFilmstripView* view) {
  // The view being replaced is detached first; otherwise it would go on following the grid beside
  // the new one.
  if (mView && mView != view) mView->setLeader(nullptr, nullptr);
  mView = view;
  connectView();
}

void KLFilmstrip::connectView() {
  if (!mView) return;
  // A grid that is a source (the browse grid) leads the strip's pictures; another leads
  // its selection only.
  auto* source = dynamic_cast<KLFilmstripSource*>(mLeader.data());
  // A grid that is no source gives (nullptr, grid): the view shows no photos but still knows the
  // grid. No leader gives two nulls, as the cast of a null pointer is null.
  mView->setLeader(source != nullptr ? source->filmstripLeader() : nullptr, mLeader.data());
}

void KLFilmstrip::setActivePlugin(HBXPluginInterface* module, HBXUndoStack* undoStack,
                                  IZRNDProgressProvider* progressProvider) {
  mModule = module;
  mUndoStack = undoStack;
  // The new provider is retained before the old one is released, so passing the one already held
  // cannot destroy it. The module and the undo stack are lent and not counted.
  if (progressProvider != nullptr) progressProvider->AddRef();
  if (mProgress != nullptr) mProgress->Release();
  mProgress = progressProvider;
}

QList<ZRExploreKey> KLFilmstrip::sortedSelectionKeys() { return mLeader ? mLeader->sortedSelectionKeys() : QList<ZRExploreKey>(); }

ZRExploreKey KLFilmstrip::mostSelectedKey() { return mLeader ? mLeader->mostSelectedKey() : ZRExploreKey(); }

void KLFilmstrip::selectionKeys(ZRExploreKey& mostSelected, QList<ZRExploreKey>& keys) {
  // Cleared first, so without a leader the caller gets empty results and not its own old values.
  mostSelected.clear();
  keys.clear();
  if (mLeader) mLeader->selectionKeys(mostSelected, keys);
}

void KLFilmstrip::selectionPaths(QString& current, QStringList& selected) {
  current.clear();
  selected.clear();
  if (!mLeader) return;
  current = mLeader->getObjectPathByKey(mLeader->mostSelectedKey()).text();
  for (const ZRQtPath& path : mLeader->selectedPaths()) selected.append(path.text());
}

void KLFilmstrip::selectPhoto(const QString& path) {
  if (mLeader) mLeader->setBrowserItemsSelectedByPath(QStringList{path}, kZRSelectionStateMostSelected, true);
}

void KLFilmstrip::selectAll() {
  if (mLeader) mLeader->selectAll();
}

void KLFilmstrip::selectNone() {
  if (mLeader) mLeader->selectNone();
}

void KLFilmstrip::deselect() {
  // Unselects the most selected photo only; the call names no other key.
  if (mLeader && mLeader->mostSelectedKey().isValid())
    mLeader->setBrowserItemSelectedByKey(mLeader->mostSelectedKey(), kZRSelectionStateNotSelected);
}

void KLFilmstrip::handleLeftArrow() {
  if (mLeader) mLeader->handleLeftArrowKeyDown(false);
}

void KLFilmstrip::handleRightArrow() {
  if (mLeader) mLeader->handleRightArrowKeyDown(false);
}

void KLFilmstrip::setSelectionChangePolicy(std::function<bool(int)> policy) {
  if (mLeader) mLeader->setSelectionChangePolicy(std::move(policy));
}

bool KLFilmstrip::registerForFilmstripContentChanges(QObject* receiver, const char* slot) {
  if (receiver == nullptr || slot == nullptr) return false;
  // A unique connection: registering the same receiver and slot a second time makes no second
  // connection and answers false.
  return static_cast<bool>(connect(this, SIGNAL(filmstripContentChanged(int)), receiver, slot, Qt::UniqueConnection));
}

bool KLFilmstrip::unregisterForFilmstripContentChanges(QObject* receiver, const char* slot) {
  if (receiver == nullptr || slot == nullptr) return false;
  return disconnect(this, SIGNAL(filmstripContentChanged(int)), receiver, slot);
}

// The strip shows no thumbnails of its own yet: the grid is its picture.
void KLFilmstrip::setSettingsForPhoto(const QString&, ZRNDPresetWrapper*) {}
void KLFilmstrip::setPhotoThumbnail(const QString&, MavrelBrowserPreviewParams*) {}
void KLFilmstrip::setPhotoThumbnail(const QString&, ZRNDPresetWrapper*) {}
void KLFilmstrip::clearPhotoThumbnail(const QString&) {}

void KLFilmstrip::updatePhotoMetadata(const QString& path) {
  if (!mLeader) return;
  // Walks all keys of the grid because it is asked by path, and does not stop at the first match,
  // so each key with that path is updated.
  for (const ZRExploreKey& key : mLeader->keys())
    if (mLeader->getObjectPathByKey(key).text() == path) mLeader->updateItemMetaData(key);
}

// The undo stack is not touched by these three, so a refused command leaves no step on it.
int32_t KLFilmstrip::deleteSelection(HBXUndoStack*) { return kZRNotSupportedErr; }
int32_t KLFilmstrip::setSelectionRating(HBXUndoStack*, int32_t) { return kZRNotSupportedErr; }
int32_t KLFilmstrip::setSelectionColor(HBXUndoStack*, int32_t) { return kZRNotSupportedErr; }
