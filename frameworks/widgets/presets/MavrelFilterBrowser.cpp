/*
 * Opens the browser at the top of the current tab or at a named category, first selecting a tab
 * when none is current.
 */
#include <ZRWidgets/MavrelFilterBrowser.h>


#include <ZRWidgets/MavrelCommonObjectModel.h>
#include <ZRWidgets/MavrelNDPresetsModel.h>
#include <ZRWidgets/MavrelPresetBrowserController.h>

#include <ZRCore/ZRErrors.h>

MavrelFilterBrowser::MavrelFilterBrowser(QWidget* parent) : MavrelPresetBrowser(parent) {}

MavrelFilterBrowser::~MavrelFilterBrowser() = default;

void MavrelFilterBrowser::showAllCategories() {
  if (currentTab() < 0) selectFirstTab();
  if (hasCurrentTab()) showContainer(topContainer(currentTab()));
}

void MavrelFilterBrowser::showCategory(const QString& name) {
  if (name.isEmpty()) return;
  if (currentTab() < 0) selectFirstTab();
  // A filter's styles are asked for by the filter's category type as well as by name.
  MavrelNDPresetsModel* styles = controller() ? qobject_cast<MavrelNDPresetsModel*>(controller()->model()) : nullptr;
  // Without a controller, or with another kind of model, the cast gives null and the key stays
  // invalid. The category is then entered by name in the current tab.
  const ZRExploreKey category = styles ? styles->categoryKey(name) : ZRExploreKey();
  if (category.isValid())
    showContainer(category);
  else
    enterPresetCategory(currentTab(), name);
}
