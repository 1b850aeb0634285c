// MavrelBrowseOptionsBar: a row of breadcrumbs for the location a browser shows (a
// folder's path from its volume down, an album, search results), a text after the last
// crumb (a photo's title in the detail view) and two arrow buttons. A crumb is a name and
// a key; clicking it signals its key (an invalid key shows but opens nothing). Names and
// text are shown as plain text. It is the options bar of the browse module's tool-well
// shortcuts, so the tool well shows it while the browser is in use. Main thread.
#pragma once

#include <ZRWidgets/MavrelToolOptionsBar.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QPair>
#include <QString>

class MavrelLabel;
class QHBoxLayout;
class QScrollArea;
class QToolButton;

class ZRWIDGETS_EXPORT MavrelBrowseOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  explicit MavrelBrowseOptionsBar(QWidget* parent = nullptr);
  ~MavrelBrowseOptionsBar() override;

  // Removes every crumb and the text.
  void reset();
  void addBreadcrumb(const QString& name, const ZRExploreKey& key);
  // The text shown after the last crumb (replaces the previous one).
  void appendText(const QString& text);
  // Goes to the parent crumb: the last crumb goes and the new last one is clicked.
  void back();

  int32_t breadcrumbCount() const { return mCrumbs.size(); }
  QList<QPair<QString, ZRExploreKey>> breadcrumbs() const;
  QString text() const;
  void setArrowButtonsEnabled(bool left, bool right);
  void setArrowButtonsVisible(bool visible);
  // The item count at the right end ("12 Items", "3 Selected - 12 Total").
  void setNumberOfItemsText(const QString& text);
  QString numberOfItemsText() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void breadcrumbClicked(const ZRExploreKey& key);
  void leftButtonClicked();
  void rightButtonClicked();

 private:
  struct Crumb {
    QString name;
    ZRExploreKey key;
    QToolButton* button = nullptr;
    MavrelLabel* separator = nullptr;
  };

  // Shows the crumbs from the last one back as far as they fit whole in the strip; the
  // first shown one is then led by "…".
  void fitCrumbs();

  QScrollArea* mStrip = nullptr;
  MavrelLabel* mMore = nullptr;  // the "…" before the crumbs that do not fit
  QHBoxLayout* mCrumbLayout = nullptr;
  QToolButton* mLeft = nullptr;
  QToolButton* mRight = nullptr;
  MavrelLabel* mText = nullptr;
  MavrelLabel* mCount = nullptr;
  QList<Crumb> mCrumbs;
};
