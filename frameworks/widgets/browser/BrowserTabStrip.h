// BrowserTabStrip: the row of tabs of the preset and layers browsers. Each tab holds a
// model the browser took (and deletes with the tab), the tab's number, whether it lists
// categories or extras, its name and the key it opens at. The strip shows one button per
// tab; the browser that owns it decides what selecting a tab shows. Main thread.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QString>
#include <QWidget>

class MavrelCommonObjectModel;
class QButtonGroup;
class QHBoxLayout;
class QToolButton;

class BrowserTabStrip : public QWidget {
  Q_OBJECT

 public:
  struct Tab {
    int32_t id = 0;
    MavrelCommonObjectModel* model = nullptr;  // owned
    bool showsCategories = false;
    bool isExtras = false;
    QString name;
    ZRExploreKey rootKey;
    QToolButton* button = nullptr;
  };

  explicit BrowserTabStrip(QWidget* parent = nullptr);
  ~BrowserTabStrip() override;

  // Takes the model; false (the model stays the caller's) for no model, a model already
  // held or a tab number in use.
  bool addTab(MavrelCommonObjectModel* model, int32_t id, bool showsCategories, bool isExtras, const QString& name,
              const ZRExploreKey& rootKey);
  // Deletes every tab and its model.
  void clear();
  Tab* tab(int32_t id);
  Tab* tabOfModel(const MavrelCommonObjectModel* model);
  // The tab whose identifier (its name, else its model's identifier, else its number) or
  // number is the text.
  Tab* tabByIdentifier(const QString& identifier);
  static QString identifier(const Tab& tab);
  const QList<Tab>& tabs() const { return mTabs; }
  Tab* current() { return tab(mCurrent); }
  int32_t currentID() const { return mCurrent; }
  // Marks the tab current (its button checked); no signal.
  void setCurrent(int32_t id);

 signals:
  void tabClicked(int id);

 private:
  QHBoxLayout* mLayout = nullptr;
  QButtonGroup* mGroup = nullptr;
  QList<Tab> mTabs;
  int32_t mCurrent = -1;
};
