/*
 * Shows the stored recent paths as a list whose height follows its number of rows. The store is
 * reached through three functions, and loadRecentItems rebuilds all rows from it after an entry is
 * added or the list is cleared. Each row carries its absolute path as user data, and mItems maps
 * that path back to the row. Adding or removing a catalogued folder does not rebuild anything: it
 * only changes the flags of the rows at or below that folder.
 */
#include "BRRecentPane.h"

#include "BRUtils.h"

#include "BRController.h"
#include "KLSettings.h"

#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtLocale.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

void Ui_BRRecentPane::setupUi(QWidget* pane) {
  pane->setObjectName(QStringLiteral("BRRecentPane"));
  pane->resize(246, 79);
  verticalLayout = new QVBoxLayout(pane);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(0);
  verticalLayout->setContentsMargins(20, 0, 0, 0);
  mBrowseRecentFilesListWidget = new QListWidget(pane);
  mBrowseRecentFilesListWidget->setObjectName(QStringLiteral("mBrowseRecentFilesListWidget"));
  mBrowseRecentFilesListWidget->setMinimumSize(QSize(0, 20));
  mBrowseRecentFilesListWidget->setFrameShape(QFrame::NoFrame);
  mBrowseRecentFilesListWidget->setFrameShadow(QFrame::Plain);
  mBrowseRecentFilesListWidget->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mBrowseRecentFilesListWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mBrowseRecentFilesListWidget->setUniformItemSizes(true);
  verticalLayout->addWidget(mBrowseRecentFilesListWidget);
  retranslateUi(pane);
}

void Ui_BRRecentPane::retranslateUi(QWidget* pane) {
  pane->setWindowTitle(QCoreApplication::translate("BRRecentPane", "Recent"));
}

BRRecentPane::BRRecentPane(const BRServices& services, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mUi(new Ui_BRRecentPane()) {
  mUi->setupUi(this);
  setTabFocusChildrenOnly(true);
  setFont(MavrelFont::kFont);
  QListWidget* list = mUi->mBrowseRecentFilesListWidget;
  list->setStyleSheet(BRUtils::paneListStyleSheet());
  list->setAttribute(Qt::WA_MacShowFocusRect, false);
  list->setAutoScroll(false);
  const QPixmap folder = ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/Browse/BrowseSmallFolder.png"));
  // The same image is given for both modes because QIcon otherwise derives a tinted one for
  // selected rows.
  mFolderIcon.addPixmap(folder, QIcon::Normal);
  mFolderIcon.addPixmap(folder, QIcon::Selected);
  const QPixmap file = ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/Browse/FavoritesImage.png"));
  mFileIcon.addPixmap(file, QIcon::Normal);
  mFileIcon.addPixmap(file, QIcon::Selected);
  // The three functions keep a copy of the settings accessor, not the settings object, and call it
  // anew each time.
  mStore.paths = [settings = services.settings] {
    QList<ZRQtPath> paths;
    settings().recentFiles(paths);
    return paths;
  };
  mStore.add = [settings = services.settings](const ZRQtPath& path) { settings().addRecentFile(path); };
  mStore.clear = [settings = services.settings] { settings().clearRecentFiles(); };
}

// Frees only the struct of pointers; the layout and the list are children of the pane and go with
// it.
BRRecentPane::~BRRecentPane() { delete mUi; }

void BRRecentPane::initialize(BRController* controller) {
  mController = controller;
  if (controller != nullptr)
    connect(this, &MavrelPaneControlsWidget::expandedChanged, controller, &BRController::setRecentPaneExpanded);
}

QWidget* BRRecentPane::createHeader() {
  auto* button = new MavrelToolButton(this);
  button->setButtonStyle(0);
  button->setIcon(ZRWidgetsLoadIcon(QStringLiteral(":/ZRWidgets/Browse/FavoritesClear.png")));
  button->setEnabled(false);
  button->setCheckable(false);
  button->setToolTip(tr("Clear Recent List"));
  mClearButton = button;
  return button;
}

QListWidget* BRRecentPane::recentList() const { return mUi->mBrowseRecentFilesListWidget; }

// Every row is taken to be as high as the first, which the list's uniform item sizes allow. With
// no margins and a row hint of 18, three rows need 54. The list must hold at least one item, since
// sizeHintForRow(0) gives -1 for an empty one.
int BRRecentPane::getHeight(int rows) const {
  QListWidget* list = recentList();
  const QMargins margins = list->contentsMargins();
  return margins.top() + margins.bottom() + rows * list->sizeHintForRow(0);
}

void BRRecentPane::updateClearButton(bool enabled) {
  if (mClearButton != nullptr) mClearButton->setEnabled(enabled);
}

// Rebuilds the rows from the store. The old items are deleted, so no QListWidgetItem pointer may
// be kept across this call, and the new ones start with default flags, whatever onFavoriteRemoved
// had set before.
void BRRecentPane::loadRecentItems() {
  QListWidget* list = recentList();
  // Measured before the rows change, for the height difference below. QRect's bottom is top +
  // height - 1, hence the + 1: a list from 0 to 78 is 79 high.
  const int before = list->geometry().bottom() - list->geometry().top() + 1;
  const QList<ZRQtPath> stored = mStore.paths ? mStore.paths() : QList<ZRQtPath>();
  // Emptied together with the list, whose clear() deletes the items that these pointers refer to.
  mItems.clear();
  list->clear();
  mHasItems = true;
  int added = 0;
  for (const ZRQtPath& path : stored) {
    // The limit counts rows shown, not paths stored: with 12 stored and the first two not on disk,
    // the other ten all appear.
    if (added >= kMaxEntries) break;
    // The stored text is a path and nothing else: it is looked up on disk, never read as
    // markup or a pattern.
    const QFileInfo info(path.text());
    if (!info.exists()) continue;
    const QString absolute = info.absoluteFilePath();
    // QFileInfo::fileName() is empty for a path ending in a slash, while QDir::dirName() still
    // gives the last folder's name.
    QString label = info.isDir() ? QDir(absolute).dirName() : info.fileName();
    // Both the location and the name on disk must match before the localised label replaces it;
    // other folders keep their own name.
    if (ZRQtPathUtils::isDesktopPath(absolute) && label == QLatin1String("Desktop"))
      label = ZRQtLocale::getLocalizedDirectoryLabel(QStandardPaths::DesktopLocation);
    else if (ZRQtPathUtils::isPicturesPath(absolute) && label == QLatin1String("Pictures"))
      label = ZRQtLocale::getLocalizedDirectoryLabel(QStandardPaths::PicturesLocation);
    auto* item = new QListWidgetItem(info.isDir() ? mFolderIcon : mFileIcon, label);
    item->setToolTip(ZRQtPath(absolute, info.isDir()).platformSpecificPath());
    item->setData(Qt::UserRole, absolute);
    list->addItem(item);
    mItems.insert(absolute, item);
    ++added;
  }
  // The placeholder keeps the list from being empty, as getHeight needs. It is enabled but not
  // selectable, and has no path in its user data, so getPathForRecentItem gives an empty path for
  // it.
  if (added == 0) {
    auto* placeholder = new QListWidgetItem(tr("No Recent Files or Folders"));
    placeholder->setFlags(Qt::ItemIsEnabled);
    placeholder->setToolTip(tr("Your Recent list is empty"));
    list->addItem(placeholder);
    mHasItems = false;
  }
  const int rows = list->count();
  // Passes on a difference, not a height: 54 wanted after 79 before gives -25. It has to follow
  // the filling, because getHeight measures the first row.
  autoResizeHeightIncrement(getHeight(rows) - before);
  mRows = rows;
  updateClearButton(mHasItems);
}

ZRQtPath BRRecentPane::getPathForRecentItem(QListWidgetItem* item) const {
  if (item == nullptr) return ZRQtPath();
  const QString path = item->data(Qt::UserRole).toString();
  if (path.isEmpty() || !mItems.contains(path)) return ZRQtPath();
  // Whether the path is a folder is asked of the disk again, as it may have changed since the list
  // was loaded.
  return ZRQtPath(path, QFileInfo(path).isDir());
}

void BRRecentPane::onClearRecentClicked() {
  // The store is cleared first, because the reload reads it back.
  if (mStore.clear) mStore.clear();
  loadRecentItems();
}

void BRRecentPane::onFolderBrowsed(const ZRQtPath& path) {
  if (mStore.add) mStore.add(path);
  loadRecentItems();
}

void BRRecentPane::onFavoriteRemoved(const ZRQtPath& folder) {
  for (auto it = mItems.begin(); it != mItems.end(); ++it) {
    // By whole components: removing "/p/Trip" leaves "/p/Trip2" alone.
    if (ZRQtPath(it.key(), true).startsWith(folder)) it.value()->setFlags(Qt::NoItemFlags);
  }
  updateClearButton(recentList()->count() > 0);
}

void BRRecentPane::onFavoriteAdded(const ZRQtPath& folder) {
  for (auto it = mItems.begin(); it != mItems.end(); ++it) {
    if (!ZRQtPath(it.key(), true).startsWith(folder)) continue;
    const QFileInfo info(it.key());
    // absolutePath() leaves off the last component, so for "/p/Trip/a.jpg" access to "/p/Trip" is
    // tested.
    const bool accessible = info.exists() && ZRBookmark::hasSandboxAccess(info.absolutePath(), true);
    // An entry that is gone or not accessible is enabled without being selectable, unlike the
    // fully disabled state set on removal.
    it.value()->setFlags(accessible ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled);
  }
  updateClearButton(recentList()->count() > 0);
}
