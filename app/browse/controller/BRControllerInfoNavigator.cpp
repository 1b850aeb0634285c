// BRController: the browse module's page of the window's navigator pane. Its info tab
// shows the facts of the photo the browse views point at (name, camera, dimensions, file
// size); the navigator, loupe and histogram tabs show their "coming soon" note, since the
// browse views feed none of them.
#include "BRController.h"

#include "BRDetailViewController.h"
#include "BRModelAdaptor.h"
#include "KLInfoNavigator.h"
#include "KLModuleWindow.h"
#include "KLNavigator.h"
#include "KLSettings.h"

#include <HBX/HBXHost.h>
#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelNavigatorLoupeControlsWidget.h>
#include <ZRWidgets/MavrelNavigatorLoupeHeader.h>
#include <ZRWidgets/MavrelNavigatorLoupePane.h>

namespace {

// The window that shows the modules, reached through the host's window; null for a host
// whose window shows none.
KLModuleWindow* moduleWindowOf(HBXHost* host) {
  return host != nullptr ? dynamic_cast<KLModuleWindow*>(host->hostWindow()) : nullptr;
}

// The window's navigator and the tabs above it; null for a host that has none.
KLNavigator* navigatorOf(HBXHost* host) {
  KLModuleWindow* window = moduleWindowOf(host);
  return window != nullptr ? window->navigator() : nullptr;
}

MavrelNavigatorLoupeHeader* navigatorHeaderOf(HBXHost* host) {
  KLModuleWindow* window = moduleWindowOf(host);
  MavrelNavigatorLoupePane* pane = window != nullptr ? window->navigatorPaneContainer() : nullptr;
  return pane != nullptr ? pane->header() : nullptr;
}

}  // namespace

MavrelNavigatorLoupeControlsWidget* BRController::infoNavigatorWidget() const { return mInfoNavigator.data(); }

void BRController::setupInfoNavigator(bool infoOnly) {
  KLNavigator* navigator = navigatorOf(mHost);
  if (navigator == nullptr) return;
  if (mInfoNavigator == nullptr) {
    mInfoNavigator = new MavrelNavigatorLoupeControlsWidget();
    mInfoNavigator->setObjectName(QStringLiteral("BrowseInfoNavigator"));
    mInfoNavigatorConnections << connect(mInfoNavigator.data(), &MavrelNavigatorLoupeControlsWidget::enableClippingMask,
                                         this, [this](bool on) {
                                           if (BRDetailViewController* detail = mViews->detailViewController()) detail->enableClippingMask(on);
                                         });
  }
  if (!navigator->containsWidget(mInfoNavigator)) navigator->addWidget(mInfoNavigator);
  mInfoNavigator->setComingSoonEnabled(true);
  navigator->setEnabled(true);
  bringBrowseNavigatorToFront();
  MavrelNavigatorLoupeHeader* header = navigatorHeaderOf(mHost);
  if (header == nullptr) return;
  header->setButtonsEnabled(true);
  // The grid and the compare view have nothing to navigate or to measure: the info tab
  // alone, without changing the tab the user last chose for the photo view.
  header->hideNavigatorPaneButton(infoOnly);
  header->hideHistogramPaneButton(infoOnly);
  header->hideLoupePaneButton(true);
  if (infoOnly) {
    KLSettings* settings = &mServices.settings();
    const int chosen = settings->navigatorModeType();
    header->selectTab(kMavrelNavigatorModeInfo);
    settings->setNavigatorModeType(chosen);
  }
}

void BRController::selectNavigatorTabFromSettings() {
  MavrelNavigatorLoupeHeader* header = navigatorHeaderOf(mHost);
  const int mode = mServices.settings().navigatorModeType();
  if (header != nullptr && mode > 0) header->selectTab(mode);
}

void BRController::loadInfoNavigator(const ZRExploreKey& key) {
  // Only a photo has facts to show.
  if (key.isValid() && mModel != nullptr && mModel->getTypeByID(key) == kExploreItemTypePhoto)
    mInfoKey = key;
  else
    mInfoKey.clear();
  if (mInfoNavigator == nullptr) return;
  if (KLNavigator* navigator = navigatorOf(mHost)) navigator->setEnabled(true);
  MavrelInfoNavigator* info = mInfoNavigator->infoNavigator();
  if (info == nullptr) return;
  if (mInfoKey.isValid())
    KLInfoNavigator::loadInfoNavigator(mServices.explore(), mInfoKey, info);
  else
    info->clear();
}

void BRController::deactivateInfoNavigator() {
  // A photo opened in another module puts its document's page in front before this module
  // is left, and an update of this module's page still on its way brings that page back
  // over it: the other module would show this page, which never follows its document (a
  // turn, say). Leaving, this module gives the front back to the page it took it from.
  KLNavigator* navigator = navigatorOf(mHost);
  if (navigator != nullptr && mInfoNavigator != nullptr && navigator->currentControl() == mInfoNavigator.data())
    navigator->setCurrentToLastSavedWidget();
  // The other modules' pages have every tab but the loupe.
  MavrelNavigatorLoupeHeader* header = navigatorHeaderOf(mHost);
  if (header == nullptr) return;
  header->hideNavigatorPaneButton(false);
  header->hideHistogramPaneButton(false);
  header->hideLoupePaneButton(true);
}

void BRController::teardownInfoNavigator() {
  for (const QMetaObject::Connection& connection : mInfoNavigatorConnections) disconnect(connection);
  mInfoNavigatorConnections.clear();
  if (mInfoNavigator == nullptr) return;
  if (KLNavigator* navigator = navigatorOf(mHost)) navigator->removeWidget(mInfoNavigator);
}

void BRController::bringBrowseNavigatorToFront() {
  KLNavigator* navigator = navigatorOf(mHost);
  if (navigator != nullptr && mInfoNavigator != nullptr) navigator->setCurrentWidget(mInfoNavigator);
}
