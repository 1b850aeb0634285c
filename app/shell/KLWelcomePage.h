// KLWelcomePage: the window's welcome page, modeless beside it. At launch it shows only
// while the user wants it ("ShowWelcome") and once per run; from the Help menu it shows
// whatever the setting. Everyone who asked while it shows hears when it closes, and its
// box is written back as the launch setting then.
//
// Main thread only.
#pragma once

#include "KLServiceAsk.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class ZRWelcomeWindow;

class KLWelcomePage {
 public:
  // `parent` is the page's parent window (the main window); whether the page shows at
  // launch is kept in the settings `settings` answers at each use.
  KLWelcomePage(QWidget& parent, KLServiceAsk<KLSettings&> settings) : mParent(parent), mSettings(std::move(settings)) {}
  KLWelcomePage(const KLWelcomePage&) = delete;
  KLWelcomePage& operator=(const KLWelcomePage&) = delete;

  // Shows the page, or raises the one that shows; `closed` runs once the page has closed,
  // at once when nothing shows (not wanted at launch, already shown this run, or answered
  // without a page).
  void show(const QString& productName, bool atLaunch, std::function<void()> closed);
  // The page while it shows (lent), else null.
  ZRWelcomeWindow* page() const;

 private:
  QWidget& mParent;
  const KLServiceAsk<KLSettings&> mSettings;
  QPointer<ZRWelcomeWindow> mPage;  // child window, deleted when closed
  std::vector<std::function<void()>> mClosed;  // run when the page closes
  bool mShownAtLaunch = false;
};
