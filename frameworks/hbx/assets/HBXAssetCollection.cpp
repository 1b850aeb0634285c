#include <HBX/HBXAssetCollection.h>

#include <ZRCore/ZRErrors.h>

#include <QComboBox>
#include <QMutexLocker>
#include <QStandardItemModel>

HBXAssetCollection::~HBXAssetCollection() {
  for (HBXAssetCategory* category : mCategories) category->Release();
}

void HBXAssetCollection::init(const QString& productName, int32_t standardKind, int32_t smallKind) {
  QList<HBXAssetCategory*> dropped;
  {
    QMutexLocker lock(&mMutex);
    mProductName = productName;
    mStandardKind = standardKind;
    mSmallKind = smallKind;
    dropped.swap(mCategories);
  }
  for (HBXAssetCategory* category : dropped) category->Release();
}

int32_t HBXAssetCollection::load() {
  // Built outside the lock: readers keep the old list until the new one is complete.
  QList<HBXAssetCategory*> loaded;
  int32_t result = 0;
  // The program's own extras, then those installed for every user, then the user's: the
  // first two are both factory extras, and a category of the shared domain that the
  // program ships too adds the items it lacks to the shipped one, so the combos list one
  // category of that name.
  for (const HBXAssetPath::Domain domain : {HBXAssetPath::kShipped, HBXAssetPath::kShared, HBXAssetPath::kUser}) {
    HBXAssetCategory* topic = new HBXAssetCategory(HBXAssetPath(mProductName, mStandardKind, mSmallKind, domain), QString());
    const int32_t code = topic->loadCategories(true);
    // A domain that has no extras folder yet holds no categories; that is no failure.
    if (code != 0 && code != kZRNotFoundErr && result == 0) result = code;
    for (int i = 0; i < topic->numChildren(); ++i) {
      auto* category = static_cast<HBXAssetCategory*>(topic->childAtIndex(i));
      HBXAssetCategory* same = nullptr;
      if (domain == HBXAssetPath::kShared) {
        for (HBXAssetCategory* candidate : loaded)
          if (candidate->path().isShipped() && candidate->name() == category->name()) same = candidate;
      }
      if (same == nullptr) {
        category->AddRef();
        loaded.append(category);
        continue;
      }
      // Items keep their own paths, so each still names its own file.
      QList<HBXAssetBase*> extra;
      for (int j = 0; j < category->numChildren(); ++j)
        if (same->childWithName(category->childAtIndex(j)->name()) == nullptr) extra.append(category->childAtIndex(j));
      for (HBXAssetBase* item : extra) same->addChild(item);
    }
    topic->Release();
  }
  QList<HBXAssetCategory*> dropped;
  {
    QMutexLocker lock(&mMutex);
    dropped.swap(mCategories);
    mCategories = loaded;
  }
  for (HBXAssetCategory* category : dropped) category->Release();
  return result;
}

void HBXAssetCollection::clearIcons() {
  QMutexLocker lock(&mMutex);
  for (HBXAssetCategory* category : mCategories)
    for (int i = 0; i < category->numChildren(); ++i) static_cast<HBXAssetItem*>(category->childAtIndex(i))->clearIcon();
}

int HBXAssetCollection::numCategories() const {
  QMutexLocker lock(&mMutex);
  return mCategories.size();
}

HBXAssetCategory* HBXAssetCollection::categoryAtIndexCopy(int index) const {
  QMutexLocker lock(&mMutex);
  if (index < 0 || index >= mCategories.size()) return nullptr;
  HBXAssetCategory* category = mCategories.at(index);
  category->AddRef();
  return category;
}

HBXAssetCategory* HBXAssetCollection::findCategory(const QString& category, bool user) const {
  for (HBXAssetCategory* candidate : mCategories)
    if (candidate->path().isUser() == user && candidate->name() == category) return candidate;
  return nullptr;
}

HBXAssetItem* HBXAssetCollection::itemWithCategoryCopy(const QString& category, const QString& name, bool user) const {
  QMutexLocker lock(&mMutex);
  HBXAssetCategory* found = findCategory(category, user);
  auto* item = found ? static_cast<HBXAssetItem*>(found->childWithName(name)) : nullptr;
  if (item) item->AddRef();
  return item;
}

HBXAssetItem* HBXAssetCollection::firstCategoryWithItemCopy() const {
  QMutexLocker lock(&mMutex);
  for (HBXAssetCategory* category : mCategories) {
    if (category->numChildren() == 0) continue;
    auto* item = static_cast<HBXAssetItem*>(category->childAtIndex(0));
    item->AddRef();
    return item;
  }
  return nullptr;
}

HBXAssetItem* HBXAssetCollection::firstItemWithNameCopy(const QString& name) const {
  QMutexLocker lock(&mMutex);
  for (HBXAssetCategory* category : mCategories) {
    if (auto* item = static_cast<HBXAssetItem*>(category->childWithName(name))) {
      item->AddRef();
      return item;
    }
  }
  return nullptr;
}

QString HBXAssetCollection::firstItemNameInCategory(const QString& category, bool user) const {
  QMutexLocker lock(&mMutex);
  HBXAssetCategory* found = findCategory(category, user);
  return found && found->numChildren() > 0 ? found->childAtIndex(0)->name() : QString();
}

QVector<HBXAssetCollection::ItemFile> HBXAssetCollection::itemFiles(const QString& category, bool user) const {
  QVector<ItemFile> files;
  QMutexLocker lock(&mMutex);
  if (HBXAssetCategory* found = findCategory(category, user)) {
    for (int i = 0; i < found->numChildren(); ++i) {
      const auto* item = static_cast<const HBXAssetItem*>(found->childAtIndex(i));
      files.push_back({item->name(), item->standardFilePath()});
    }
  }
  return files;
}

int HBXAssetCollection::categoryComboItemIndex(const QString& category, bool user) const {
  QMutexLocker lock(&mMutex);
  int factory = 0;
  for (HBXAssetCategory* candidate : mCategories)
    if (!candidate->path().isUser()) ++factory;
  int position = 0;
  int userPosition = factory + 1;  // after the heading row
  for (HBXAssetCategory* candidate : mCategories) {
    const bool candidateUser = candidate->path().isUser();
    const int at = candidateUser ? userPosition++ : position++;
    if (candidateUser == user && candidate->name() == category) return at;
  }
  return -1;
}

int HBXAssetCollection::borderComboItemIndex(const QString& category, const QString& name, bool user) const {
  QMutexLocker lock(&mMutex);
  HBXAssetCategory* found = findCategory(category, user);
  return found ? found->indexOfChildWithName(name) : -1;
}

void HBXAssetCollection::loadCategoryComboWithFileData(QComboBox* combo, const QString& userHeading) const {
  if (combo == nullptr) return;
  const bool blocked = combo->blockSignals(true);
  combo->clear();
  QList<HBXAssetCategory*> user;
  {
    QMutexLocker lock(&mMutex);
    for (HBXAssetCategory* category : mCategories) {
      if (category->path().isUser()) {
        category->AddRef();
        user.append(category);
      } else {
        combo->addItem(category->name(), false);
      }
    }
  }
  if (!user.isEmpty()) {
    combo->addItem(userHeading);
    // The heading only sets the user's categories apart; it cannot be chosen.
    if (auto* model = qobject_cast<QStandardItemModel*>(combo->model())) {
      if (QStandardItem* heading = model->item(combo->count() - 1)) heading->setEnabled(false);
    }
    for (HBXAssetCategory* category : user) {
      combo->addItem(category->name(), true);
      category->Release();
    }
  }
  combo->blockSignals(blocked);
}

void HBXAssetCollection::loadItemComboWithFileData(const QString& category, bool user, QComboBox* combo) const {
  if (combo == nullptr) return;
  const bool blocked = combo->blockSignals(true);
  combo->clear();
  {
    QMutexLocker lock(&mMutex);
    if (HBXAssetCategory* found = findCategory(category, user)) {
      for (int i = 0; i < found->numChildren(); ++i) {
        const QString name = found->childAtIndex(i)->name();
        combo->addItem(name, name);
      }
    }
  }
  combo->blockSignals(blocked);
}
