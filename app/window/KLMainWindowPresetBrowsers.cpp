// KLMainWindow: the preset and filter browsers of the left panel. Both list the settings
// service's presets by category (the looks of the editing module, of usage 2, and the
// filters' styles, of usage 3), and each has a thumbnail controller that draws its
// presets on the preview the editing module hands over; modules reach them through the
// host's presetBrowser() and filterBrowser().
#include "KLMainWindow.h"

#include <ZRQtNd/ZRNDTypes.h>
#include <ZRWidgets/MavrelFilterBrowser.h>
#include <ZRWidgets/MavrelNDPresetThumbnailController.h>
#include <ZRWidgets/MavrelNDPresetsModel.h>
#include <ZRWidgets/MavrelPresetBrowser.h>

#include <QVBoxLayout>

namespace {

// The tab number of a browser's one model (8: presets).
constexpr int32_t kPresetsGroup = 8;

// Puts the browser on the page and gives it its model. The model's list is read now; a
// settings service that cannot be read leaves the browser empty (the model logged it).
template <class Browser>
Browser* makeBrowser(const KLAppContext& context, QWidget* page, int32_t usage, const QString& name) {
  auto* browser = new Browser(page);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(browser);
  auto* thumbnails = new MavrelNDPresetThumbnailController(nullptr, browser);
  auto* model = new MavrelNDPresetsModel(thumbnails, usage);
  model->setIDString(name);
  model->setService(context.photoSettings());
  browser->addModel(model, kPresetsGroup, true, false, ZRQtPath(name), ZRExploreKey());
  browser->selectFirstTab();
  return browser;
}

}  // namespace

int32_t KLMainWindow::createPresetBrowser() {
  if (mPresetsPage == nullptr || mPresetBrowser) return 0;
  mPresetBrowser = makeBrowser<MavrelPresetBrowser>(mContext, mPresetsPage, kZRNDUsagePreset, QStringLiteral("Presets"));
  mPresetBrowser->setObjectName(QStringLiteral("PresetBrowser"));
  return 0;
}

int32_t KLMainWindow::createFilterBrowser() {
  if (mFiltersPage == nullptr || mFilterBrowser) return 0;
  mFilterBrowser = makeBrowser<MavrelFilterBrowser>(mContext, mFiltersPage, kZRNDUsageFilterPreset, QStringLiteral("Filters"));
  mFilterBrowser->setObjectName(QStringLiteral("FilterBrowser"));
  return 0;
}

void KLMainWindow::deletePresetBrowsers() {
  // Their renders are waited for and their models let the settings service go.
  delete mPresetBrowser.data();
  delete mFilterBrowser.data();
}

IZrPresetBrowser* KLMainWindowHost::presetBrowser() { return mWindow.mPresetBrowser.data(); }

IZrFilterBrowser* KLMainWindowHost::filterBrowser() { return mWindow.mFilterBrowser.data(); }
