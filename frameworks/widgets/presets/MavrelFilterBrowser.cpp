#include <ZRWidgets/MavrelFilterBrowser.h>


#include <ZRWidgets/MavrelCommonObjectModel.h>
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
  enterPresetCategory(currentTab(), name);
}
