// MavrelPresetBrowser: the preset browser of the left panel: preset models in tabs (each a
// tab number, such as 8 for presets and 16 for favourites), their categories and presets
// as a grid of thumbnails in one to three columns, a row of breadcrumbs for the category
// shown, and for a model of factory and user presets the choice between the two. Clicking
// a preset tells the listeners (IZrPresetBrowserListener::PresetChanged) and signals
// singleClickPreviewSignal; the context menu of a preset comes from the registered menu
// context. It implements IZrPresetBrowser, through which modules reach it. Main thread.
#pragma once

#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class BrowserPanel;
class MavrelCommonObjectModel;
class MavrelCommonPresetsModel;
class MavrelGraphicsView;
class MavrelPresetBrowserController;
class MavrelPresetThumbnailController;
class QMenu;
class QToolButton;

class ZRWIDGETS_EXPORT MavrelPresetBrowser : public QWidget, public virtual IZrPresetBrowser {
  Q_OBJECT

 public:
  explicit MavrelPresetBrowser(QWidget* parent = nullptr);
  ~MavrelPresetBrowser() override;

  MavrelGraphicsView* view() const;
  // The controller of the grid (the browser takes it as a child; the old one is deleted).
  void setController(MavrelPresetBrowserController* controller);
  MavrelPresetBrowserController* controller() const;
  // Shows the browser's view of that number (1: the grid of presets).
  void addSubview(int32_t index);

  // Takes the model (the browser deletes it) as tab `group`: `showsCategories` when it
  // lists categories, `isExtras` for extras; its name and the key it opens at (the
  // model's root when invalid). False (the model stays the caller's) for no model, a model
  // held already or a tab number in use.
  bool addModel(MavrelCommonObjectModel* model, int32_t group, bool showsCategories, bool isExtras,
                const ZRQtPath& tabName, const ZRExploreKey& rootKey);
  void clearModels();
  QList<MavrelCommonObjectModel*> getModelList() const;
  void selectFirstTab();
  // Selects the tab whose identifier (its name, its model's identifier or its number) is
  // the text; false when none is.
  bool selectTabByID(const QString& identifier);
  int32_t currentTab() const;
  // Shows the factory presets or the user's presets of the current tab (a model of both).
  void openFactoryPresets(bool keepCategory);
  void openMyPresets();
  bool myPresetsOpen() const;
  // Opens the category of that name in the tab of the group; false when there is none.
  bool enterPresetCategory(int32_t group, const QString& category);
  // The name of the category the group's tab shows; empty at a top level.
  QString getCurrentCategory(int32_t group) const;
  // The preset path of an item ("User:Portraits:Soft"); empty for an unknown key.
  QString getObjectPathByKey(const ZRExploreKey& key) const;
  ZRExploreKey getCurrentItemKey() const;
  // Redraws the pictures of the items in view.
  void updateViewportItems();
  // Lists the current tab (the first when none was chosen) and shows the browser.
  void doShowMe();
  // The context menu of the item as the registered menu context makes it (the caller
  // owns it); null without a context or for an unknown key.
  QMenu* createContextMenu(const ZRExploreKey& key);

  // ---- IZrPresetBrowser ----------------------------------------------------------------
  void addListener(IZrPresetBrowserListener* listener) override;
  void removeListener(IZrPresetBrowserListener* listener) override;
  void setPreviewPhoto(const ZRQtPath& path, ZRNDPresetWrapper* settings, bool redraw, bool clearCache) override;
  void setPreviewParams(MavrelBrowserPreviewParams* params, bool redraw, bool clearCache) override;
  void setPreviewOrientation(ZRMetaDataOrientation orientation) override;
  void setPhotoSettings(ZRNDPresetWrapper* settings, RenderPredicate predicate) override;
  void setAcceptPreviewPredicate(AcceptPreviewPredicate predicate) override;
  void resetPreview() override;
  ZRQtPath previewPhotoPath() const override { return mPreviewPath; }
  ZRMetaDataOrientation previewOrientation() const { return mOrientation; }
  void setColumnMode(int32_t mode, bool emitSignal = true) override;
  int32_t getColumnMode() const override { return mColumnMode; }
  std::string currentPresetId() const override { return mCurrentPresetId; }
  void setIsQvbAvailable(bool available) override;
  int32_t qvbState() const override;
  void setQvbActive(bool active) override;
  bool isQvbActive() const override { return mQvbActive; }
  IZRPresetBrowserMenuContext* menuContext() const override { return mMenuContext; }
  void registerMenuContext(IZRPresetBrowserMenuContext* context) override;
  void unregisterMenuContext(IZRPresetBrowserMenuContext* context) override;

 public slots:
  void clickedTabSlot(int group);
  // A preset folder changed (a category and a preset name, either may be empty): the
  // models read their stores again and the listeners hear of it.
  void presetFolderChangedSlot(const QString& folder, const QString& name);
  void oneColumnSlot() { setColumnMode(1); }
  void twoColumnSlot() { setColumnMode(2); }
  void threeColumnSlot() { setColumnMode(3); }

 signals:
  void singleClickPreviewSignal(const ZRExploreKey& key);
  void doubleClickPreviewSignal(const ZRExploreKey& key);
  // A right click on an item, at a point of the browser.
  void rightClickSignal(const ZRExploreKey& key, const QPoint& position);
  void updateLastBrowsedTabSignal(const QString& tab);
  // The browser's state (its column mode) changed.
  void updateLastBrowserStateSignal(int state);

 protected:
  // The container the tab opens at: its root key, the factory or user part of a model
  // of both, else the model's root.
  ZRExploreKey topContainer(int32_t group) const;
  // Shows a container of the current tab, starting the breadcrumbs at the tab's top.
  void showContainer(const ZRExploreKey& container);
  void showTab(int32_t group);
  bool hasCurrentTab() const { return currentTab() >= 0; }
  void notifyPresetChanged(const ZRExploreKey& key, int32_t hint);
  void onItemActivated(const ZRExploreKey& key);
  void onRightClick(const QPoint& screenPosition);
  void redrawThumbnails();
  // The presets model of each tab that has one.
  QList<MavrelCommonPresetsModel*> presetsModels() const;
  // The thumbnail controllers of the tabs' preset models, each once.
  QList<MavrelPresetThumbnailController*> thumbnailControllers() const;

  QToolButton* mFactoryPart = nullptr;
  QToolButton* mUserPart = nullptr;
  std::unique_ptr<BrowserPanel> mPanel;
  QList<IZrPresetBrowserListener*> mListeners;
  IZRPresetBrowserMenuContext* mMenuContext = nullptr;
  AcceptPreviewPredicate mAcceptPreview;
  ZRQtPath mPreviewPath;
  ZRMetaDataOrientation mOrientation = 1;
  int32_t mColumnMode = 1;
  std::string mCurrentPresetId;
  bool mQvbAvailable = false;
  bool mQvbActive = false;
  bool mUserPartOpen = false;
};
