/*
 * Decides for each request whether to answer at once, raise the page that shows or open a new one,
 * and keeps the callbacks of those who wait until the page finishes.
 */
#include "KLWelcomePage.h"

#include "KLSettings.h"

#include <ZRAppKit/ZRWelcomeWindow.h>

#include <QWidget>

void KLWelcomePage::show(const QString& productName, bool atLaunch, std::function<void()> closed) {
  KLSettings* settings = &mSettings();
  if (atLaunch && (mShownAtLaunch || !settings->showWelcome())) {
    if (closed) closed();
    return;
  }
  // Set before the page is tried, so a launch request answered without a page also counts as this
  // run's one showing.
  if (atLaunch) mShownAtLaunch = true;
  bool showAtLaunch = settings->showWelcome();
  if (ZRWelcomeWindow::answer(productName, showAtLaunch)) {
    settings->setShowWelcome(showAtLaunch);
    if (closed) closed();
    return;
  }
  if (closed) mClosed.push_back(std::move(closed));
  if (mPage) {
    mPage->raise();
    return;
  }
  mPage = new ZRWelcomeWindow(productName, showAtLaunch, &mParent);
  mPage->setAttribute(Qt::WA_DeleteOnClose);
  // At launch the page opens beside the window without taking the keyboard from it.
  if (atLaunch) mPage->setAttribute(Qt::WA_ShowWithoutActivating);
  ZRWelcomeWindow* page = mPage.data();
  QObject::connect(page, &QDialog::finished, &mParent, [this, page] {
    mSettings().setShowWelcome(page->showAtLaunch());
    std::vector<std::function<void()>> waiting;
    // The list is emptied before the calls, so a callback that asks for the page again joins a
    // fresh list and not the one being walked.
    waiting.swap(mClosed);
    for (const std::function<void()>& call : waiting) call();
  });
  mPage->show();
}

ZRWelcomeWindow* KLWelcomePage::page() const { return mPage.data(); }
