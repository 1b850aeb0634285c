#include "BRInfoNavigatorControl.h"

#include "BRDetailViewController.h"
#include "BRGridController.h"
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

BRInfoNavigatorControl::BRInfoNavigatorControl(HBXHost* host, const BRServices& services, Module module)
    : mHost(host), mServices(services), mModule(std::move(module)) {}

MavrelNavigatorLoupeControlsWidget* BRInfoNavigatorControl::infoNavigatorWidget() const { return mWidget.data(); }

void BRInfoNavigatorControl::setupInfoNavigator(bool infoOnly) {
  KLNavigator* navigator = navigatorOf(mHost);
  if (navigator == nullptr) return;
  if (mWidget == nullptr) {
    mWidget = new MavrelNavigatorLoupeControlsWidget();
    mWidget->setObjectName(QStringLiteral("BrowseInfoNavigator"));
    mConnections << connect(mWidget.data(), &MavrelNavigatorLoupeControlsWidget::enableClippingMask, this, [this](bool on) {
      if (BRDetailViewController* detail = mModule.detailView()) detail->enableClippingMask(on);
    });
  }
  if (!navigator->containsWidget(mWidget)) navigator->addWidget(mWidget);
  mWidget->setComingSoonEnabled(true);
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

void BRInfoNavigatorControl::selectNavigatorTabFromSettings() {
  MavrelNavigatorLoupeHeader* header = navigatorHeaderOf(mHost);
  const int mode = mServices.settings().navigatorModeType();
  if (header != nullptr && mode > 0) header->selectTab(mode);
}

void BRInfoNavigatorControl::loadInfoNavigator(const ZRExploreKey& key) {
  // Only a photo has facts to show.
  BRModelAdaptor* model = mModule.model();
  if (key.isValid() && model != nullptr && model->getTypeByID(key) == kExploreItemTypePhoto)
    mInfoKey = key;
  else
    mInfoKey.clear();
  if (mWidget == nullptr) return;
  if (KLNavigator* navigator = navigatorOf(mHost)) navigator->setEnabled(true);
  MavrelInfoNavigator* info = mWidget->infoNavigator();
  if (info == nullptr) return;
  if (mInfoKey.isValid())
    KLInfoNavigator::loadInfoNavigator(mServices.explore(), mInfoKey, info);
  else
    info->clear();
}

void BRInfoNavigatorControl::loadInfoNavigatorForView() {
  BRGridController* grid = mModule.grid();
  loadInfoNavigator(mModule.isDetailView() ? mModule.detailKey() : grid != nullptr ? grid->mostSelectedKey() : ZRExploreKey());
}

void BRInfoNavigatorControl::deactivateInfoNavigator() {
  // A photo opened in another module puts its document's page in front before this module
  // is left, and an update of this module's page still on its way brings that page back
  // over it: the other module would show this page, which never follows its document (a
  // turn, say). Leaving, this module gives the front back to the page it took it from.
  KLNavigator* navigator = navigatorOf(mHost);
  if (navigator != nullptr && mWidget != nullptr && navigator->currentControl() == mWidget.data())
    navigator->setCurrentToLastSavedWidget();
  // The other modules' pages have every tab but the loupe.
  MavrelNavigatorLoupeHeader* header = navigatorHeaderOf(mHost);
  if (header == nullptr) return;
  header->hideNavigatorPaneButton(false);
  header->hideHistogramPaneButton(false);
  header->hideLoupePaneButton(true);
}

void BRInfoNavigatorControl::teardownInfoNavigator() {
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  mConnections.clear();
  if (mWidget == nullptr) return;
  if (KLNavigator* navigator = navigatorOf(mHost)) navigator->removeWidget(mWidget);
}

void BRInfoNavigatorControl::shutdown() {
  if (mWidget == nullptr) return;
  teardownInfoNavigator();
  delete mWidget.data();
}

void BRInfoNavigatorControl::bringBrowseNavigatorToFront() {
  KLNavigator* navigator = navigatorOf(mHost);
  if (navigator != nullptr && mWidget != nullptr) navigator->setCurrentWidget(mWidget);
}
