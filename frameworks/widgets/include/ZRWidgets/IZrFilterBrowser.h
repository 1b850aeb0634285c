// IZrFilterBrowser: the filter browser as modules reach it through the host
// (HBXHost::filterBrowser): a preset browser of filters, which also shows all its
// categories or one of them. MavrelFilterBrowser implements it.
#pragma once

#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <QString>

class ZRWIDGETS_EXPORT IZrFilterBrowser : public virtual IZrPresetBrowser {
 public:
  // Shows the list of every category.
  virtual void showAllCategories() = 0;
  // Shows the filters of the category of that name; nothing for an unknown one.
  virtual void showCategory(const QString& name) = 0;
};
