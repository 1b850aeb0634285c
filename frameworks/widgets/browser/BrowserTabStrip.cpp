/*
 * Keeps a list of tabs, each pairing a checkable button with a model that the strip owns and
 * deletes. Button clicks are passed on as tabClicked and do not change the current tab here; the
 * owner does that through setCurrent. Lookups return pointers into the list, so they must not be
 * kept across addTab or clear.
 */
#include "BrowserTabStrip.h"

#include <ZRWidgets/MavrelCommonObjectModel.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

BrowserTabStrip::BrowserTabStrip(QWidget* parent) : QWidget(parent) {
  mLayout = new QHBoxLayout(this);
  mLayout->setContentsMargins(4, 2, 4, 2);
  mLayout->setSpacing(2);
  mLayout->addStretch(1);
  mGroup = new QButtonGroup(this);
  mGroup->setExclusive(true);
  // idClicked comes from clicks, not from setChecked, so setCurrent can check a button without
  // raising tabClicked.
  connect(mGroup, &QButtonGroup::idClicked, this, [this](int id) { emit tabClicked(id); });
}

// Runs while the button group and buttons still exist, as the base class deletes child widgets
// later. The models are not left to that and are deleted here.
BrowserTabStrip::~BrowserTabStrip() { clear(); }

bool BrowserTabStrip::addTab(MavrelCommonObjectModel* model, int32_t id, bool showsCategories, bool isExtras,
                             const QString& name, const ZRExploreKey& rootKey) {
  // Numbers and models are unique within the strip. A tab's number should not be -1, which stands
  // for no current tab.
  if (!model || tab(id) || tabOfModel(model)) return false;
  Tab added;
  added.id = id;
  added.model = model;
  added.showsCategories = showsCategories;
  added.isExtras = isExtras;
  added.name = name;
  added.rootKey = rootKey;
  added.button = new QToolButton(this);
  added.button->setCheckable(true);
  added.button->setAutoRaise(true);
  QString text = identifier(added).toUpper();
  // A single "&" in button text marks a shortcut and would vanish, so it is doubled. Just the
  // button shows capitals; the identifier keeps its case.
  added.button->setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
  mGroup->addButton(added.button, id);
  // The last layout entry is the stretch. Inserting before it keeps the buttons at the left in the
  // order added: with two tabs the count is 3 and the third goes in at 2.
  mLayout->insertWidget(mLayout->count() - 1, added.button);
  mTabs.append(added);
  return true;
}

void BrowserTabStrip::clear() {
  for (Tab& held : mTabs) {
    mGroup->removeButton(held.button);
    delete held.button;
    delete held.model;
  }
  mTabs.clear();
  mCurrent = -1;
}

BrowserTabStrip::Tab* BrowserTabStrip::tab(int32_t id) {
  for (Tab& held : mTabs)
    if (held.id == id) return &held;
  return nullptr;
}

BrowserTabStrip::Tab* BrowserTabStrip::tabOfModel(const MavrelCommonObjectModel* model) {
  for (Tab& held : mTabs)
    if (held.model == model) return &held;
  return nullptr;
}

QString BrowserTabStrip::identifier(const Tab& tab) {
  if (!tab.name.isEmpty()) return tab.name;
  const QString modelID = tab.model ? tab.model->getIDString() : QString();
  return modelID.isEmpty() ? QString::number(tab.id) : modelID;
}

BrowserTabStrip::Tab* BrowserTabStrip::tabByIdentifier(const QString& identifierText) {
  for (Tab& held : mTabs)
    if (identifier(held) == identifierText || QString::number(held.id) == identifierText) return &held;
  return nullptr;
}

void BrowserTabStrip::setCurrent(int32_t id) {
  Tab* chosen = tab(id);
  // An unknown number leaves the current tab as it was.
  if (!chosen) return;
  mCurrent = id;
  chosen->button->setChecked(true);
}
