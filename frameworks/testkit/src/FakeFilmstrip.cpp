/*
 * Gives tests a filmstrip that notes the commands it receives instead of carrying them out. The
 * commands go through record, which appends a text entry, usually the method name plus an
 * argument, and notes the calling thread and the undo stack. Queries such as selectionKeys leave
 * no entry and answer from fields or with fixed values. One mutex guards the list, the thread flag
 * and the stack pointer, so tests may inspect them while other threads call in.
 */
#include <TestKit/FakeFilmstrip.h>

#include <QMutexLocker>

FakeFilmstrip::FakeFilmstrip() : mOwnThread(QThread::currentThread()) {}

// The off-thread flag only ever goes from false to true, so one call from a thread other than the
// constructing one is enough to make allCallsOnOwnThread false. A null undoStack leaves the
// previously noted pointer in place.
void FakeFilmstrip::record(const QString& call, HBXUndoStack* undoStack) {
  QMutexLocker locker(&mMutex);
  if (QThread::currentThread() != mOwnThread) mOffThread = true;
  mCalls.append(call);
  if (undoStack) mUndoStack = undoStack;
}

QStringList FakeFilmstrip::calls() const {
  QMutexLocker locker(&mMutex);
  return mCalls;
}

// Matches the whole entry, argument included: after setCellStyle(2), "setCellStyle:2" counts 1 and
// "setCellStyle" counts 0.
int FakeFilmstrip::count(const QString& call) const {
  QMutexLocker locker(&mMutex);
  return mCalls.count(call);
}

// Leaves the off-thread flag alone, so an earlier call from another thread still shows after
// clearing.
void FakeFilmstrip::clearCalls() {
  QMutexLocker locker(&mMutex);
  mCalls.clear();
  mUndoStack = nullptr;
}

bool FakeFilmstrip::allCallsOnOwnThread() const {
  QMutexLocker locker(&mMutex);
  return !mOffThread;
}

HBXUndoStack* FakeFilmstrip::lastUndoStack() const {
  QMutexLocker locker(&mMutex);
  return mUndoStack;
}

void FakeFilmstrip::setExpanded(bool on) {
  record(QStringLiteral("setExpanded:%1").arg(int(on)));
  expanded = on;
}
void FakeFilmstrip::setCellStyle(int32_t style) { record(QStringLiteral("setCellStyle:%1").arg(style)); }
void FakeFilmstrip::setAlwaysShowFilename(bool) { record(QStringLiteral("setAlwaysShowFilename")); }
void FakeFilmstrip::setLeader(QObject*) { record(QStringLiteral("setLeader")); }
void FakeFilmstrip::setActivePlugin(HBXPluginInterface*, HBXUndoStack* undoStack, IZRNDProgressProvider*) {
  record(QStringLiteral("setActivePlugin"), undoStack);
}
void FakeFilmstrip::selectionKeys(ZRExploreKey& most, QList<ZRExploreKey>& keys) {
  most = mostSelected;
  keys = otherSelected;
}
// Empties both outputs, so values the caller had in them don't survive as a stale selection.
void FakeFilmstrip::selectionPaths(QString& current, QStringList& selected) {
  current.clear();
  selected.clear();
}
void FakeFilmstrip::selectPhoto(const QString& path) { record(QStringLiteral("selectPhoto:") + path); }
void FakeFilmstrip::selectAll() { record(QStringLiteral("selectAll")); }
void FakeFilmstrip::selectNone() { record(QStringLiteral("selectNone")); }
void FakeFilmstrip::deselect() { record(QStringLiteral("deselect")); }
void FakeFilmstrip::handleLeftArrow() { record(QStringLiteral("handleLeftArrow")); }
void FakeFilmstrip::handleRightArrow() { record(QStringLiteral("handleRightArrow")); }
void FakeFilmstrip::setSelectionChangePolicy(std::function<bool(int)>) {
  record(QStringLiteral("setSelectionChangePolicy"));
}
bool FakeFilmstrip::registerForFilmstripContentChanges(QObject*, const char*) { return true; }
bool FakeFilmstrip::unregisterForFilmstripContentChanges(QObject*, const char*) { return true; }
void FakeFilmstrip::setSettingsForPhoto(const QString& path, ZRNDPresetWrapper*) {
  record(QStringLiteral("setSettingsForPhoto:") + path);
}
void FakeFilmstrip::setPhotoThumbnail(const QString& path, MavrelBrowserPreviewParams*) {
  record(QStringLiteral("setPhotoThumbnail:") + path);
}
// Uses a different entry name from the overload above, so a test can tell which of the two was
// called.
void FakeFilmstrip::setPhotoThumbnail(const QString& path, ZRNDPresetWrapper*) {
  record(QStringLiteral("setPhotoThumbnailSettings:") + path);
}
void FakeFilmstrip::clearPhotoThumbnail(const QString& path) { record(QStringLiteral("clearPhotoThumbnail:") + path); }
void FakeFilmstrip::updatePhotoMetadata(const QString& path) { record(QStringLiteral("updatePhotoMetadata:") + path); }
int32_t FakeFilmstrip::deleteSelection(HBXUndoStack* undoStack) {
  record(QStringLiteral("deleteSelection"), undoStack);
  return 0;
}
int32_t FakeFilmstrip::setSelectionRating(HBXUndoStack* undoStack, int32_t rating) {
  record(QStringLiteral("setSelectionRating:%1").arg(rating), undoStack);
  return 0;
}
int32_t FakeFilmstrip::setSelectionColor(HBXUndoStack* undoStack, int32_t color) {
  record(QStringLiteral("setSelectionColor:%1").arg(color), undoStack);
  return 0;
}
