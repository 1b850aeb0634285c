/*
 * Creates the filter and metadata panes, puts them into the host window or takes them out, and
 * passes the EXIF and IPTC visibility choice through to the settings. setup() has to come before
 * show(), which skips a pane that does not exist. Hiding removes the panes from the host without
 * deleting them here, and deleteUnshownPanes() deletes those that have no parent.
 */
#include "BRSearchPanesControl.h"

#include "BRFilterPane.h"
#include "BRMetaDataPane.h"
#include "BRPreview.h"
#include "KLSettings.h"

#include <HBX/HBXHost.h>
#include <ZRWidgets/MavrelPaneBase.h>
#include <ZRWidgets/MavrelPanes.h>

#include <utility>

BRSearchPanesControl::BRSearchPanesControl(const BRSearchServices& services, Module module)
    : mServices(services), mModule(std::move(module)) {}

BRFilterPane* BRSearchPanesControl::filterPane() const { return mFilterPane.data(); }
BRMetaDataPane* BRSearchPanesControl::metaDataPane() const { return mMetaDataPane.data(); }

void BRSearchPanesControl::setup() {
  // An existing pane is kept, so a repeated call neither builds a second one nor connects its
  // signals to the preview twice.
  if (mFilterPane == nullptr) {
    mFilterPane = new BRFilterPane(mServices.catalogue);
    mModule.initializeFilterPane(mFilterPane);
    if (BRPreview* preview = mModule.preview()) {
      QObject::connect(mFilterPane, &BRFilterPane::performSearchAdvanced, preview, &BRPreview::performSearchAdvanced);
      QObject::connect(mFilterPane, &BRFilterPane::filterTypeChanged, preview, &BRPreview::onFilterTypeChanged);
    }
  }
  if (mMetaDataPane == nullptr) {
    mMetaDataPane = new BRMetaDataPane(mServices.catalogue);
    mModule.initializeMetaDataPane(mMetaDataPane);
  }
}

void BRSearchPanesControl::show(bool show) {
  HBXHost* host = mModule.host();
  // Without a host there is no place for the panes; the filter pane still gets its expanded state
  // and its preview connection below.
  MavrelPanes* panes = host != nullptr ? host->browsePanes() : nullptr;
  if (show) {
    if (mMetaDataPane != nullptr && host != nullptr) {
      host->addPanel(mMetaDataPane, true, true, true);
      mMetaDataPane->setExpanded(mModule.metaDataPaneExpanded());
    }
    if (mFilterPane != nullptr) {
      if (panes != nullptr) panes->addControlsWidget(mFilterPane);
      mFilterPane->setExpanded(mModule.filterPaneExpanded());
      KLSettings* settings = &mServices.settings();
      // The first time the module runs the filters start switched on.
      if (settings->browseIsFirstLaunch()) {
        mFilterPane->setOnOffChecked(true);
      }
      // Connected on each showing, unlike the links in setup(). The connection is handed to the
      // module, and the hiding branch below does not undo it.
      if (BRPreview* preview = mModule.preview())
        mModule.keepWhileActive(
            QObject::connect(preview, &BRPreview::preViewOpen, mFilterPane, &BRFilterPane::viewOpenedSlot));
    }
    return;
  }
  if (mMetaDataPane != nullptr && host != nullptr) host->removePanel(mMetaDataPane);
  if (mFilterPane != nullptr && panes != nullptr) panes->removeControlsWidget(mFilterPane);
}

void BRSearchPanesControl::deleteUnshownPanes() {
  // A pane with a parent belongs to that widget, which deletes its children itself, so only a
  // parentless pane is deleted here.
  if (mFilterPane != nullptr && mFilterPane->parent() == nullptr) delete mFilterPane.data();
  if (mMetaDataPane != nullptr && mMetaDataPane->parent() == nullptr) delete mMetaDataPane.data();
}

// Read from the settings at each call; no copy is kept here that could go stale.
bool BRSearchPanesControl::isExifPaneVisible() const { return mServices.settings().browseExifPaneVisible(); }
void BRSearchPanesControl::setExifPaneVisible(bool visible) { mServices.settings().setBrowseExifPaneVisible(visible); }
bool BRSearchPanesControl::isIptcPaneVisible() const { return mServices.settings().browseIptcPaneVisible(); }
void BRSearchPanesControl::setIptcPaneVisible(bool visible) { mServices.settings().setBrowseIptcPaneVisible(visible); }
