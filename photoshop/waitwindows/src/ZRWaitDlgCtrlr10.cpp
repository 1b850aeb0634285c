#include "ZRWaitDlgCtrlr10.h"

#include "ZRProxyStrings.h"

#include <ZRAppKit/ZRActivationNotifier.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <syslog.h>

namespace {

ZRWaitDlgCtrlr10::Clock& clockSlot() {
  static ZRWaitDlgCtrlr10::Clock sClock;
  return sClock;
}

double monotonicSeconds() {
  static QElapsedTimer sTimer;
  if (!sTimer.isValid()) sTimer.start();
  // Never 0 once running: 0 means "no start time" to the progress delay.
  return 1.0 + static_cast<double>(sTimer.nsecsElapsed()) / 1e9;
}

// Reports the window's first showing to the controller once the show has been handled, so
// that the callback runs inside the modal loop (a stop it asks for then ends that loop).
class ShowWatcher : public QObject {
 public:
  ShowWatcher(QObject* parent, std::function<void()> shown) : QObject(parent), mShown(std::move(shown)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) QTimer::singleShot(0, this, mShown);
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void()> mShown;
};

}  // namespace

void ZRWaitDlgCtrlr10::setClock(const Clock& clock) { clockSlot() = clock; }

double ZRWaitDlgCtrlr10::now() { return clockSlot() ? clockSlot()() : monotonicSeconds(); }

ZRWaitDlgCtrlr10::ZRWaitDlgCtrlr10() = default;

ZRWaitDlgCtrlr10::~ZRWaitDlgCtrlr10() {
  if (mLoop) mLoop->exit(0);
  delete mWindow;
}

void ZRWaitDlgCtrlr10::buildWindow() {
  auto* window = new QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  window->setObjectName(QStringLiteral("WaitDlg"));
  auto* layout = new QVBoxLayout(window);
  mTextFieldMain = new QLabel(window);
  mTextFieldMain->setWordWrap(true);
  mTextFieldMain->setTextFormat(Qt::PlainText);
  mTextFieldMain->setMinimumWidth(360);
  layout->addWidget(mTextFieldMain);
  mTextFieldProgressTitle = new QLabel(window);
  mTextFieldProgressTitle->setTextFormat(Qt::PlainText);
  layout->addWidget(mTextFieldProgressTitle);
  mProgress = new QProgressBar(window);
  mProgress->setTextVisible(false);
  layout->addWidget(mProgress);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancelButton = new QPushButton(QObject::tr("Cancel"), window);
  cancelButton->setObjectName(QStringLiteral("Cancel"));
  buttons->addWidget(cancelButton);
  layout->addLayout(buttons);
  mTextFieldProgressTitle->hide();
  mProgress->hide();
  connect(cancelButton, &QPushButton::clicked, this, &ZRWaitDlgCtrlr10::cancel);
  // Escape and the window's close box mean Cancel as well.
  connect(window, &QDialog::rejected, this, &ZRWaitDlgCtrlr10::cancel);
  mWindow = window;
}

int32_t ZRWaitDlgCtrlr10::run() {
  try {
    const QString message = ZRProxyStrings::formatted(ZRProxyStrings::localized(QStringLiteral("ProxyDlgMsg")),
                                                       {mProductName, mProductName, mProductName});
    // No widgets application: nothing can be shown, as when the window cannot be loaded.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || mLoop) return mAction;
    QWidget* previouslyActive = QApplication::activeWindow();
    buildWindow();
    mWindow->setWindowOpacity(0.0);
    if (mVisible) {
      mNotifier = std::make_unique<ZRActivationNotifier>();
      connect(mNotifier.get(), &ZRActivationNotifier::appActivating, this, &ZRWaitDlgCtrlr10::appActivating);
      connect(mNotifier.get(), &ZRActivationNotifier::appDeactivating, this, &ZRWaitDlgCtrlr10::appDeactivating);
    }
    mWindow->setWindowTitle(mProductName);
    mTextFieldMain->setText(message);
    mProgress->setMaximum(mProgressMax);
    mWindow->installEventFilter(new ShowWatcher(mWindow, [this] { windowDidUpdate(); }));
    mWindow->setWindowModality(Qt::ApplicationModal);

    QEventLoop loop;
    mLoop = &loop;
    mWindow->show();
    loop.exec();
    mLoop = nullptr;

    mWindow->hide();
    mNotifier.reset();
    delete mWindow;
    if (mActivate && previouslyActive) {
      previouslyActive->raise();
      previouslyActive->activateWindow();
    }
  } catch (const std::exception& e) {
    mLoop = nullptr;
    syslog(LOG_ERR, "%s", e.what());
  }
  return mAction;
}

void ZRWaitDlgCtrlr10::stop(int32_t value) {
  mAction = value;
  if (mLoop) mLoop->exit(0);
}

void ZRWaitDlgCtrlr10::cancel() {
  if (mLoop) mLoop->exit(0);
}

void ZRWaitDlgCtrlr10::windowDidUpdate() {
  if (mRanPlugin || !mWindow || !mWindow->isVisible()) return;
  mRanPlugin = true;
  mStartTime = now();
  if (mCB) mCB(mContext);
}

void ZRWaitDlgCtrlr10::beginProgress(int32_t maximum) {
  if (!mProgress) return;
  mProgress->setValue(0);
  mProgress->setMaximum(maximum);
}

void ZRWaitDlgCtrlr10::updateProgress(int32_t value) {
  if (!mProgress) return;
  mProgress->setValue(value);
  if (mProgress->isHidden() && now() - mStartTime > mProgressDelay) {
    mProgress->show();
    mTextFieldProgressTitle->show();
  }
}

void ZRWaitDlgCtrlr10::endProgress() {
  if (mProgress) {
    mProgress->hide();
    mTextFieldProgressTitle->hide();
  }
  mStartTime = 0;
}

void ZRWaitDlgCtrlr10::appActivating() {
  if (mWindow) mWindow->setWindowOpacity(1.0);
}

void ZRWaitDlgCtrlr10::appDeactivating() {
  if (mWindow) mWindow->setWindowOpacity(0.0);
}

bool ZRWaitDlgCtrlr10::progressShown() const { return mProgress && !mProgress->isHidden(); }
int32_t ZRWaitDlgCtrlr10::progressValue() const { return mProgress ? mProgress->value() : 0; }
int32_t ZRWaitDlgCtrlr10::progressMaximum() const { return mProgress ? mProgress->maximum() : 0; }
QString ZRWaitDlgCtrlr10::message() const { return mTextFieldMain ? mTextFieldMain->text() : QString(); }
