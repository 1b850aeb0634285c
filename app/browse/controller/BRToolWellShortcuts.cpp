/*
 * Builds six tool buttons and hands them to the host as one heap-allocated list that pairs each
 * button with the same options bar. The list pointer doubles as the installed flag: setup does
 * nothing while it is set, and teardown does nothing while it is null, so either may be called
 * repeatedly. Clicks go through the callbacks in `mModule`, which are called at the click and not
 * at setup. The buttons are also tracked through weak pointers, so teardown can tell which of them
 * still exist.
 */
#include "BRToolWellShortcuts.h"

#include <HBX/HBXHost.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QCoreApplication>
#include <QIcon>
#include <QPixmap>

namespace {

// The texts are the module's: they keep the controller's translation context.
QString text(const char* source) { return QCoreApplication::translate("BRController", source); }

}  // namespace

BRToolWellShortcuts::BRToolWellShortcuts(HBXHost* host, Module module) : mHost(host), mModule(std::move(module)) {}

MavrelToolButton* BRToolWellShortcuts::createShortcut(const QString& iconResource, const QString& toolTip) {
  // Created without a parent, so the caller owns the button until something else takes it.
  auto* button = new MavrelToolButton();
  button->setIcon(QIcon(QPixmap::fromImage(ZRWidgetsLoadImage(iconResource))));
  button->setCheckable(false);
  button->setToolTip(toolTip);
  return button;
}

void BRToolWellShortcuts::setupToolWellShortcuts() {
  if (mHost == nullptr || mList != nullptr) return;
  mHost->setToolWellAlwaysOn(true);
  struct Shortcut {
    const char* icon;
    QString toolTip;
    std::function<void()> click;
  };
  // The tool tips are translated here, once per setup; a later change of language shows only after
  // a teardown and a new setup.
  const Shortcut shortcuts[] = {
      {":/ZRWidgets/Browse/BrowseDesktop.png", text("Open the desktop"),
       [this] { mModule.openStandardFolder(ZRQtPathUtils::desktopPath().text(), text("desktop")); }},
      {":/ZRWidgets/Browse/BrowsePictures.png", text("Open your pictures folder"),
       [this] { mModule.openStandardFolder(ZRQtPathUtils::picturesPath().text(), text("pictures")); }},
      {":/ZRWidgets/Browse/BrowseFavoritesFolder.png", text("See your cataloged folders"),
       [this] {
         mModule.openFavorites(true);
         mModule.openGridView();
       }},
      {":/ZRWidgets/Browse/BrowseDrives.png", text("See your local drives"),
       [this] {
         mModule.openDrivesOverview(true);
         mModule.openGridView();
       }},
      {":/ZRWidgets/Browse/BrowseCloud.png", text("See cloud sources"),
       [this] {
         mModule.openCloudSourcesOverview(true);
         mModule.openGridView();
       }},
      {":/ZRWidgets/Browse/BrowseAlbums.png", text("See your albums"),
       [this] {
         mModule.openAlbumsOverview(true);
         mModule.openGridView();
       }},
  };
  mList = new QList<QPair<MavrelToolButton*, MavrelToolOptionsBar*>>();
  // The breadcrumb bar, with the item count, is every shortcut's options bar, and the tool
  // well shows it while the module is active.
  MavrelBrowseOptionsBar* bar = mModule.optionsBar();
  for (const Shortcut& shortcut : shortcuts) {
    MavrelToolButton* button = createShortcut(QString::fromLatin1(shortcut.icon), shortcut.toolTip);
    // With `this` as the context object, the connection ends when either the button or this object
    // is destroyed, so the captured `this` cannot dangle.
    connect(button, &QAbstractButton::clicked, this, shortcut.click, Qt::DirectConnection);
    mButtons.append(button);
    mList->append({button, bar});
  }
  mHost->addTools(mList, text("SHORT\nCUTS"));
  mHost->setToolOptionsBar(bar);
}

void BRToolWellShortcuts::tearDownToolWellShortcuts(bool tellHost) {
  if (mList == nullptr) return;
  // The host gets the same list pointer it was given in setup, so this must come before the list
  // and its buttons are deleted.
  if (mHost != nullptr && tellHost) mHost->removeTools(mList);
  delete mList;
  mList = nullptr;
  // A button already destroyed elsewhere reads as null here, and deleting null does nothing.
  for (const QPointer<MavrelToolButton>& button : mButtons) delete button.data();
  mButtons.clear();
}

QList<MavrelToolButton*> BRToolWellShortcuts::shortcutButtons() const {
  QList<MavrelToolButton*> buttons;
  for (const QPointer<MavrelToolButton>& button : mButtons)
    if (button) buttons.append(button.data());
  return buttons;
}
