// MavrelFilterBrowser: the filter browser of the left panel: a preset browser whose
// models list filters by category, which also shows all categories or one of them on
// request. It implements IZrFilterBrowser, through which modules reach it.
#pragma once

#include <ZRWidgets/IZrFilterBrowser.h>
#include <ZRWidgets/MavrelPresetBrowser.h>
#include <ZRWidgets/ZRWidgetsExport.h>

class ZRWIDGETS_EXPORT MavrelFilterBrowser : public MavrelPresetBrowser, public IZrFilterBrowser {
  Q_OBJECT

 public:
  explicit MavrelFilterBrowser(QWidget* parent = nullptr);
  ~MavrelFilterBrowser() override;

  void showAllCategories() override;
  void showCategory(const QString& name) override;
};
