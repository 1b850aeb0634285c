// KLMainWindow: the left group stack. A module that brings a browser of its own (the layers
// module's mini browser) shows it in the left panel on a page of its own, under the row of
// the module's group buttons; the page's tab is there only while a browser is.
#include "KLMainWindow.h"

#include <ZRWidgets/MavrelGroupButtonsWidget.h>

#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The group buttons a module may declare, in the row's order, with their labels.
struct GroupButtonLabel {
  int32_t id;
  const char* text;
};
constexpr GroupButtonLabel kGroupButtonLabels[] = {
    {2, QT_TRANSLATE_NOOP("KLMainWindow", "FOLDERS")},   {4, QT_TRANSLATE_NOOP("KLMainWindow", "EXTRAS")},
    {8, QT_TRANSLATE_NOOP("KLMainWindow", "PRESETS")},   {16, QT_TRANSLATE_NOOP("KLMainWindow", "FAVORITES")},
    {128, QT_TRANSLATE_NOOP("KLMainWindow", "FILTERS")},
};

}  // namespace

void KLMainWindow::createLeftGroupPage() {
  mLeftGroupPage = new QWidget();
  mLeftGroupPage->setObjectName(QStringLiteral("LeftGroupPage"));
  auto* layout = new QVBoxLayout(mLeftGroupPage);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mLeftGroupButtons = new MavrelGroupButtonsWidget(mLeftGroupPage);
  mLeftGroupButtons->setObjectName(QStringLiteral("LeftGroupButtons"));
  mLeftGroupStack = new QStackedWidget(mLeftGroupPage);
  mLeftGroupStack->setObjectName(QStringLiteral("LeftGroupStack"));
  layout->addWidget(mLeftGroupButtons);
  layout->addWidget(mLeftGroupStack, 1);
  connect(mLeftGroupButtons, &MavrelGroupButtonsWidget::groupButtonClicked, this, [this](int id) {
    if (mLeftGroupEntries.isEmpty()) return;
    // A copy: the module may change the stack from its handler.
    const std::function<void(int)> clicked = mLeftGroupEntries.last().clicked;
    if (clicked) clicked(id);
  });
  mLeftTabs->addTab(mLeftGroupPage, tr("BROWSER"));
  mLeftTabs->setTabVisible(mLeftTabs->indexOf(mLeftGroupPage), false);
}

void KLMainWindowHost::addBrowserToLeftGroupStack(QWidget* browser, int32_t groupButtons, std::function<void(int)> clicked) {
  if (browser == nullptr || mWindow.mLeftGroupStack == nullptr) return;
  for (int i = 0; i < mWindow.mLeftGroupEntries.size(); ++i)
    if (mWindow.mLeftGroupEntries[i].browser == browser) {
      mWindow.mLeftGroupEntries.move(i, mWindow.mLeftGroupEntries.size() - 1);
      mWindow.showFrontLeftGroup();
      return;
    }
  mWindow.mLeftGroupStack->addWidget(browser);
  mWindow.mLeftGroupEntries.append({browser, groupButtons, std::move(clicked)});
  mWindow.showFrontLeftGroup();
}

void KLMainWindowHost::removeBrowserFromLeftGroupStack(QWidget* browser) {
  if (browser == nullptr || mWindow.mLeftGroupStack == nullptr) return;
  for (int i = 0; i < mWindow.mLeftGroupEntries.size(); ++i)
    if (mWindow.mLeftGroupEntries[i].browser == browser) {
      mWindow.mLeftGroupEntries.removeAt(i);
      mWindow.mLeftGroupStack->removeWidget(browser);
      browser->setParent(nullptr);
      break;
    }
  mWindow.showFrontLeftGroup();
}

void KLMainWindowHost::selectLeftGroupButton(int32_t button) {
  if (mWindow.mLeftGroupEntries.isEmpty() || !mWindow.mLeftGroupButtons->groupButtonIDs().contains(button)) return;
  mWindow.mLeftGroupButtons->selectGroupButton(button);
  const std::function<void(int)> clicked = mWindow.mLeftGroupEntries.last().clicked;
  if (clicked) clicked(button);
}

void KLMainWindow::showFrontLeftGroup() {
  // Browsers deleted by their modules have left the stack already.
  for (int i = mLeftGroupEntries.size() - 1; i >= 0; --i)
    if (mLeftGroupEntries[i].browser.isNull()) mLeftGroupEntries.removeAt(i);
  for (int id : mLeftGroupButtons->groupButtonIDs()) mLeftGroupButtons->removeGroupButton(id);
  const int tab = mLeftTabs->indexOf(mLeftGroupPage);
  if (mLeftGroupEntries.isEmpty()) {
    if (mLeftTabs->currentIndex() == tab) mLeftTabs->setCurrentIndex(0);
    mLeftTabs->setTabVisible(tab, false);
    return;
  }
  const LeftGroupEntry& front = mLeftGroupEntries.last();
  for (const GroupButtonLabel& label : kGroupButtonLabels)
    if ((front.groupButtons & label.id) != 0) mLeftGroupButtons->addGroupButton(label.id, tr(label.text));
  mLeftGroupButtons->setVisible(!mLeftGroupButtons->groupButtonIDs().isEmpty());
  mLeftGroupStack->setCurrentWidget(front.browser);
  front.browser->show();
  mLeftTabs->setTabVisible(tab, true);
  mLeftTabs->setCurrentIndex(tab);
}
