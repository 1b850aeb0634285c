/*
 * Runs one progress at a time for the whole process, joining the core's progress record, a window
 * and a waiting loop on the main thread. Work starts with beginProgress, after which run() spins
 * events until endProgress sets mEndRequested. Reports reach ProgressCB, which copies them under
 * mMutex and posts a refresh, so widgets are touched on the manager's thread alone. Cancelling
 * only raises flags, which the callback's result hands back to the work. Once run() has returned,
 * endProgress must be called on the main thread to release the window and allow the next
 * beginProgress.
 */
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRWidgets/MavrelProgress.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>

#include <QApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <ZRQtBase/ZRServiceDoor.h>

namespace {

// The core's strings come and go as +1 references; these keep the conversions in one place.
void SetRecordString(__ZRProgress* progress, const QString& text, void (*setter)(__ZRProgress*, CFStringRef)) {
  CFStringRef string = ZRQtStringUtils::createCFStringRefFromQString(text);
  setter(progress, string);
  CFRelease(string);
}

bool OnMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

}  // namespace

MavrelProgressMgr* MavrelProgressMgr::sharedInstance() {
  ZRServiceDoor::reached("progress window");
  // Made once; thread-safe static initialisation. The manager lives on the main thread, so
  // its queued calls and its window are handled there whichever thread asked first.
  static MavrelProgressMgr* const sInstance = [] {
    MavrelProgressMgr* manager = new MavrelProgressMgr();
    if (QCoreApplication* app = QCoreApplication::instance()) manager->moveToThread(app->thread());
    return manager;
  }();
  return sInstance;
}

MavrelProgressMgr::MavrelProgressMgr() {
  mProgress = ZRProgressCreate();
  ZRProgressSetCB(mProgress, &MavrelProgressMgr::ProgressCB, this);
}

MavrelProgressMgr::~MavrelProgressMgr() { ZRProgressRelease(mProgress); }

// Copies the record into the manager's fields for the window and answers with the cancel state, so
// work that reports regularly learns of a cancel at its next report.
int32_t MavrelProgressMgr::ProgressCB(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* self = static_cast<MavrelProgressMgr*>(ZRProgressGetContext(progress));
  if (!self) return 0;
  const QString title = ZRQtStringUtils::createQStringFromCFStringRef(ZRProgressGetTitle(progress));
  const QString name = ZRQtStringUtils::createQStringFromCFStringRef(ZRProgressGetStageName(progress));
  {
    QMutexLocker lock(&self->mMutex);
    // A record without a title leaves the earlier one standing.
    if (!title.isNull()) self->mTitle = title;
    switch (command) {
      case kZRProgressCmdBeginStage:
        // Taken even when null, so a nameless stage does not keep the previous stage's name; an
        // update, by contrast, replaces the name only if it has one.
        self->mStageName = name;
        self->mStageCount = ZRProgressGetStageCount(progress);
        self->mStageValue = 0;
        break;
      case kZRProgressCmdUpdateStage:
        if (!name.isNull()) self->mStageName = name;
        self->mStageValue = ZRProgressGetStageValue(progress);
        break;
      case kZRProgressCmdEndStage:
        // Fills the bar even if the last update stopped short, say at 7 of 10.
        self->mStageValue = self->mStageCount;
        break;
    }
  }
  // scheduleRefresh() locks mMutex itself, so the lock above is released first.
  self->scheduleRefresh();
  return self->mCanceled.load() ? kUserCancelledErr : 0;
}

// Resets the state and the record for a new progress, and refuses with kZRBadArgumentErr while one
// is running. A window passed in remains the caller's; with null, showWindow() creates one when it
// is needed.
int32_t MavrelProgressMgr::beginProgress(QWidget* parent, MavrelProgressBase* window, MavrelProgressType type) {
  if (mRunning.load()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  {
    QMutexLocker lock(&mMutex);
    mTitle.clear();
    mStageName.clear();
    mStageValue = 0;
    mStageCount = 0;
    mIndeterminate = type == kMavrelProgressTypeBusy;
    mCancelEnabled = true;
  }
  ZRProgressSetCancel(mProgress, false);
  ZRProgressSetTitle(mProgress, nullptr);
  ZRProgressSetStageName(mProgress, nullptr);
  ZRProgressSetStage(mProgress, 0);
  ZRProgressSetStageValue(mProgress, 0);
  ZRProgressSetStageCount(mProgress, 0);
  mCanceled.store(false);
  mEndRequested.store(false);
  mType = type;
  mParent = parent;
  mWindow = window;
  mOwnsWindow = false;
  // Set last, because run(), cancel() and showWindow() do nothing until it is true and must then
  // find the state already reset.
  mRunning.store(true);
  return 0;
}

void MavrelProgressMgr::setTitle(const QString& title) {
  {
    QMutexLocker lock(&mMutex);
    mTitle = title;
  }
  // The record needs the title too: ProgressCB copies the record's title over mTitle, and an older
  // one there would come back with the next report.
  SetRecordString(mProgress, title, &ZRProgressSetTitle);
  scheduleRefresh();
}

QString MavrelProgressMgr::title() const {
  QMutexLocker lock(&mMutex);
  return mTitle;
}

void MavrelProgressMgr::setCancelEnabled(bool enabled) {
  {
    QMutexLocker lock(&mMutex);
    mCancelEnabled = enabled;
  }
  scheduleRefresh();
}

bool MavrelProgressMgr::cancelEnabled() const {
  QMutexLocker lock(&mMutex);
  return mCancelEnabled;
}

int32_t MavrelProgressMgr::runProgress() { return run(false, QString()); }

int32_t MavrelProgressMgr::runProgressIndeterminate(const QString& text) { return run(true, text); }

// Blocks its caller while still handling events, until endProgress is called from a handler or
// another thread. It belongs on the main thread, since the timer becomes a child of the manager
// living there. Without a running progress, or when called from inside its own loop, it returns at
// once.
int32_t MavrelProgressMgr::run(bool indeterminate, const QString& text) {
  if (!mRunning.load() || mInLoop) return mCanceled.load() ? kUserCancelledErr : 0;
  if (indeterminate) {
    QMutexLocker lock(&mMutex);
    mIndeterminate = true;
    if (!text.isEmpty()) mStageName = text;
  }
  // Work that has already ended skips the loop, and no window appears.
  if (!mEndRequested.load()) {
    mInLoop = true;
    mShowTimer = new QTimer(this);
    mShowTimer->setSingleShot(true);
    connect(mShowTimer, &QTimer::timeout, this, &MavrelProgressMgr::showWindow);
    // The delay spares short work a flashing window: with a delay of 500, work ending after 200 ms
    // shows nothing. A negative delay counts as zero.
    mShowTimer->start(qMax(0, mDelay.load()));
    // Until the window is up nothing else may take the user's input, so input events wait
    // in the queue; once the modal window shows, it keeps input from the other windows.
    while (!mEndRequested.load()) {
      QEventLoop::ProcessEventsFlags flags = QEventLoop::WaitForMoreEvents;
      if (!windowShown()) flags |= QEventLoop::ExcludeUserInputEvents;
      QCoreApplication::processEvents(flags);
    }
    // Deleting the timer also drops a showing that is still pending.
    delete mShowTimer;
    mShowTimer = nullptr;
    mInLoop = false;
  }
  // Hidden but not released: the progress still counts as running until endProgress reaches
  // finish().
  if (mWindow) mWindow->hide();
  return mCanceled.load() ? kUserCancelledErr : 0;
}

void MavrelProgressMgr::endProgress() {
  // Set before the wake-up below is posted, so the loop cannot wake, find the flag clear and go
  // back to sleep.
  mEndRequested.store(true);
  if (!OnMainThread()) {
    // Wakes the main thread's loop; the flag is already set, so the call itself only
    // needs to arrive.
    QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection);
    return;
  }
  if (mInLoop) return;  // the loop sees the flag and returns; its caller ends the progress
  finish();
}

// Releases the window and makes room for the next progress. A second call finds mRunning false and
// does nothing.
void MavrelProgressMgr::finish() {
  if (!mRunning.load()) return;
  if (mWindow) {
    mWindow->hide();
    // A window supplied by the caller is only hidden. Our own is deleted later, because this may
    // run from a handler further down the window's own call stack.
    if (mOwnsWindow) mWindow->deleteLater();
  }
  mWindow = nullptr;
  mOwnsWindow = false;
  mParent = nullptr;
  mRunning.store(false);
}

// Leaves the manager's stage fields alone; ProgressCB fills them from the record.
int32_t MavrelProgressMgr::beginStage(int32_t stage, const QString& name, int32_t count) {
  CFStringRef string = ZRQtStringUtils::createCFStringRefFromQString(name);
  const int32_t result = ZRProgressDoProgressBeginStage(mProgress, stage, string, count);
  CFRelease(string);
  return result;
}

int32_t MavrelProgressMgr::updateStage(int32_t value) { return ZRProgressDoProgressUpdateStage(mProgress, value); }

int32_t MavrelProgressMgr::updateStageAndName(int32_t value, const QString& name) {
  // The name goes into the record before the update, because ProgressCB reads it from there.
  SetRecordString(mProgress, name, &ZRProgressSetStageName);
  return ZRProgressDoProgressUpdateStage(mProgress, value);
}

int32_t MavrelProgressMgr::endStage() { return ZRProgressDoProgressEndStage(mProgress); }

bool MavrelProgressMgr::canceled() const { return mCanceled.load(); }

void MavrelProgressMgr::cancel() {
  // exchange() lets just the first of several cancels through. The waiting loop goes on until the
  // work itself calls endProgress.
  if (!mRunning.load() || mCanceled.exchange(true)) return;
  ZRProgressSetCancel(mProgress, true);
}

bool MavrelProgressMgr::progressRunning() const { return mRunning.load(); }

__ZRProgress* MavrelProgressMgr::progress() const { return mProgress; }

int MavrelProgressMgr::delay() const { return mDelay.load(); }

void MavrelProgressMgr::setDelay(int milliseconds) { mDelay.store(milliseconds); }

MavrelProgressBase* MavrelProgressMgr::window() const { return mWindow; }

bool MavrelProgressMgr::windowShown() const { return mWindow && mWindow->isVisible(); }

void MavrelProgressMgr::showWindow() {
  // The timer may fire in the same round of events that ended the work; no window should appear
  // then.
  if (!mRunning.load() || mEndRequested.load()) return;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;  // no widgets to show
  if (!mWindow) {
    auto* window = new MavrelProgress(mParent);
    window->setShowStageName(mType == kMavrelProgressTypeStages);
    mWindow = window;
    mOwnsWindow = true;
  }
  // A window can be shown again by a later run; the unique connection keeps one click from
  // arriving twice.
  connect(mWindow, &MavrelProgressBase::progressCanceled, this, &MavrelProgressMgr::onWindowCanceled,
          Qt::UniqueConnection);
  mWindow->setWindowModality(Qt::ApplicationModal);
  // Filled in before it is shown, so the first painting already has the current texts and values.
  refreshWindow();
  mWindow->show();
  mWindow->raise();
  emit windowShownSignal();
}

void MavrelProgressMgr::onWindowCanceled() {
  // Checked here as well, since a window passed in by the caller may emit the signal whatever its
  // button state. A direct call to cancel() is not held back by this.
  if (cancelEnabled()) cancel();
}

// Merges bursts of reports: a hundred updates before the main thread gets round to them cost one
// refresh, which shows the latest values.
void MavrelProgressMgr::scheduleRefresh() {
  {
    QMutexLocker lock(&mMutex);
    if (mRefreshPosted) return;
    mRefreshPosted = true;
  }
  QMetaObject::invokeMethod(this, [this] { refreshWindow(); }, Qt::QueuedConnection);
}

void MavrelProgressMgr::refreshWindow() {
  QString title;
  QString stage;
  int32_t value = 0;
  int32_t count = 0;
  bool cancelEnabled = true;
  {
    QMutexLocker lock(&mMutex);
    // Cleared under the same lock that copies the values, so a change made after the copy posts a
    // refresh of its own and is not lost.
    mRefreshPosted = false;
    title = mTitle;
    stage = mStageName;
    value = mStageValue;
    // A count of 0 makes MavrelProgress show its busy bar, which is also what appears before any
    // stage has set a count.
    count = mIndeterminate ? 0 : mStageCount;
    cancelEnabled = mCancelEnabled;
  }
  // The widgets are updated from the copies without the lock, so reporting threads need not wait
  // for them.
  if (!mWindow) return;
  mWindow->setWindowTitle(title);
  mWindow->setProgressTitle(title);
  mWindow->setStageName(stage);
  mWindow->setStageValue(value, count);
  mWindow->setCancelEnabled(cancelEnabled);
}
