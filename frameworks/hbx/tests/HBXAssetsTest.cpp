// The extras tree and collections over real folders: the factory extras (those the program
// ships and those installed for all users) and the user's own, categories and items as
// folders and files hold them, look-ups and combo positions, deletions that stay inside the
// category they name, and the collections as the lister of the filters' pictures.
#include <HBX/HBXAssetCategory.h>
#include <HBX/HBXAssetCollection.h>
#include <HBX/HBXAssetFilterLister.h>
#include <HBX/HBXAssetItem.h>
#include <HBX/HBXAssetNames.h>
#include <HBX/HBXAssetPath.h>

#include "HBXTestApplication.h"

#include <ZRCore/ZRImage.h>
#include <ZRQtStack/ZRCoreFilterAssets.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Writes small pictures into real folders, loads categories and collections from them, and checks
// names, order, look-ups, combo rows and deletions. Extras come from three places: shipped with
// the program, shared by all users, and the user's own. The fixture points the environment at
// private folders, starts the application and empties the folders before each test. Pictures must
// be written before load(), since a collection goes by what it found then and needs another load
// to see a change. Objects from the Copy methods carry a reference that the test releases;
// children reached by index or name are borrowed from their parent.
const QString kLayers = QStringLiteral("Corvane Layers");

// No category is set on the path, so the result is the folder that holds all categories of the
// kind. ASSERT cannot be used in a function that returns a value, so a failure is recorded and the
// function still returns.
QString kindFolder(int32_t kind, bool user) {
  QString folder;
  EXPECT_EQ(0, HBXAssetPath(kLayers, kind, 0, user).createStandardPath(folder));
  return folder;
}

// Makes the folders on the way, so a test can name a category that does not exist yet. Qt picks
// the file format from the suffix, and `alpha` gives a half-transparent picture.
void writeImage(const QString& path, int width, int height, bool alpha) {
  QDir().mkpath(QFileInfo(path).path());
  QImage image(width, height, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(QColor(10, 200, 30, alpha ? 128 : 255));
  ASSERT_TRUE(image.save(path)) << path.toStdString();
}

void writeText(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("x");
}

// ctest runs each case in its own process, side by side: each process gets data folders of
// its own, and an install folder whose resources hold the shipped extras, before the
// product registry and the main bundle first look at them.
QString privateDataFolders() {
  // The static runs its initializer once in a process, however many tests ask, so the variables
  // are set a single time.
  static const QString home = [] {
    const QString folder = qEnvironmentVariable("ZR_TEST_HOME") + QStringLiteral("/assets-%1").arg(getpid());
    for (const char* sub : {"/data", "/shared", "/install/share/corvane"}) QDir().mkpath(folder + sub);
    // The three variables stand for the three places: the user's own data, the data shared by all
    // users, and the installed program, whose extras lie under share/corvane/Extras.
    qputenv("XDG_DATA_HOME", (folder + "/data").toUtf8());
    qputenv("XDG_DATA_DIRS", (folder + "/shared").toUtf8());
    qputenv("ZR_BUNDLE_DIR", (folder + "/install").toUtf8());
    return folder;
  }();
  return home;
}

class extras_assets : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to stay the first step: the application made next, and the paths asked for after it,
    // depend on the variables set in this call.
    const QString home = privateDataFolders();
    HBXTestApplication();
    for (const bool user : {false, true}) {
      // The folders last as long as the process and outlive a single test, so leftovers of an
      // earlier one are removed here. Kind 6 holds the borders and kind 8 the textures, the two
      // kinds the tests write.
      QDir(kindFolder(6, user)).removeRecursively();
      QDir(kindFolder(8, user)).removeRecursively();
    }
    borders = kindFolder(6, false);
    userBorders = kindFolder(6, true);
    const QString shipped = home + "/install/share/corvane/Extras";
    // A test that writes no shipped extras must find none, so this tree is cleared too.
    QDir(shipped).removeRecursively();
    shippedBorders = shipped + "/Borders";
    shippedTextures = shipped + "/Textures";
  }
  QString borders;
  QString userBorders;
  QString shippedBorders;
  QString shippedTextures;
};

TEST_F(extras_assets, CollectionListsFactoryThenUserCategoriesInNaturalOrder) {
  writeImage(borders + "/Set 10/b.png", 8, 8, true);
  writeImage(borders + "/Set 2/a.png", 8, 8, true);
  writeImage(borders + "/Set 2/Small/a.png", 4, 4, true);
  writeText(borders + "/Set 2/notes.txt");  // not an item
  QDir().mkpath(borders + "/Empty");
  writeImage(userBorders + "/Set 2/mine.png", 8, 8, true);

  HBXAssetCollection* collection = new HBXAssetCollection();
  collection->init(kLayers, 6, 5);
  ASSERT_EQ(0, collection->load());
  ASSERT_EQ(4, collection->numCategories());

  QStringList names;
  for (int i = 0; i < collection->numCategories(); ++i) {
    HBXAssetCategory* category = collection->categoryAtIndexCopy(i);
    // Packs three facts into one text: the name, a star for a user category, and the number of
    // items.
    names << category->name() + (category->path().isUser() ? "*" : "") + QString::number(category->numChildren());
    category->Release();
  }
  // "Set 21" reads as Set 2 with one item and "Set 101" as Set 10 with one. Natural order puts 2
  // before 10, where plain text order would do the opposite. The text file and the Small folder
  // are not counted, and the user's Set 2 comes last although its name would sort earlier.
  EXPECT_EQ(QStringList({"Empty0", "Set 21", "Set 101", "Set 2*1"}), names);

  // A user category with a factory category's name is a different category.
  HBXAssetItem* mine = collection->itemWithCategoryCopy("Set 2", "mine.png", true);
  ASSERT_NE(nullptr, mine);
  EXPECT_TRUE(mine->isUser());
  EXPECT_EQ(userBorders + "/Set 2/mine.png", mine->standardFilePath());
  // The path tells where a small copy belongs, not that there is one: none was written for
  // mine.png.
  EXPECT_EQ(userBorders + "/Set 2/Small/mine.png", mine->smallFilePath());
  mine->Release();
  EXPECT_EQ(nullptr, collection->itemWithCategoryCopy("Set 2", "mine.png", false));

  // The first category with items skips the empty one.
  HBXAssetItem* first = collection->firstCategoryWithItemCopy();
  ASSERT_NE(nullptr, first);
  EXPECT_EQ("Set 2", first->categoryName());
  EXPECT_EQ("a.png", first->name());
  first->Release();
  HBXAssetItem* named = collection->firstItemWithNameCopy("b.png");
  ASSERT_NE(nullptr, named);
  EXPECT_EQ("Set 10", named->categoryName());
  // A copy stays valid after a reload drops the collection's own references.
  ASSERT_EQ(0, collection->load());
  EXPECT_EQ("b.png", named->fileName());
  named->Release();
  EXPECT_EQ("a.png", collection->firstItemNameInCategory("Set 2", false));
  // A category without items gives an empty name, not an error.
  EXPECT_EQ("", collection->firstItemNameInCategory("Empty", false));
  collection->Release();
}

TEST_F(extras_assets, ShippedExtrasComeFirstAndASharedCategoryOfTheirNameJoinsThem) {
  writeImage(shippedBorders + "/Frames/a.png", 8, 8, true);
  writeImage(shippedBorders + "/Frames/Small/a.png", 4, 4, true);
  writeImage(borders + "/Frames/a.png", 6, 6, true);  // the shipped one of this name stands
  writeImage(borders + "/Frames/b.png", 8, 8, true);
  writeImage(borders + "/Other/c.png", 8, 8, true);
  writeImage(userBorders + "/Frames/u.png", 8, 8, true);
  writeImage(shippedTextures + "/Paper/p.jpg", 8, 8, false);  // another kind

  HBXAssetCollection* collection = new HBXAssetCollection();
  collection->init(kLayers, 6, 5);
  ASSERT_EQ(0, collection->load());
  QStringList names;
  for (int i = 0; i < collection->numCategories(); ++i) {
    HBXAssetCategory* category = collection->categoryAtIndexCopy(i);
    names << category->name() + (category->path().isUser() ? "*" : "") + QString::number(category->numChildren());
    category->Release();
  }
  // The shipped and the shared Frames become one category with a.png and b.png, the second a.png
  // not counted again. The user's Frames stays on its own behind the factory ones, and the texture
  // does not show among the borders.
  EXPECT_EQ(QStringList({"Frames2", "Other1", "Frames*1"}), names);
  const struct {
    const char* name;
    bool user;
    QString file;
  } items[] = {{"a.png", false, shippedBorders + "/Frames/a.png"},
               {"b.png", false, borders + "/Frames/b.png"},
               {"u.png", true, userBorders + "/Frames/u.png"}};
  for (const auto& item : items) {
    HBXAssetItem* found = collection->itemWithCategoryCopy("Frames", item.name, item.user);
    ASSERT_NE(nullptr, found) << item.name;
    // Inside the joined category each item keeps the path of the place it came from, so b.png
    // points to the shared folder although the category counts as shipped.
    EXPECT_EQ(item.file, found->standardFilePath());
    EXPECT_EQ(item.user, found->isUser());
    found->Release();
  }
  HBXAssetItem* shipped = collection->itemWithCategoryCopy("Frames", "a.png", false);
  ASSERT_NE(nullptr, shipped);
  EXPECT_EQ(shippedBorders + "/Frames/Small/a.png", shipped->smallFilePath());
  // The program's own files are never deleted, nor their folders made.
  EXPECT_EQ(1005, shipped->removeFromDisk());
  EXPECT_TRUE(QFile::exists(shippedBorders + "/Frames/a.png"));
  HBXAssetCategory* frames = collection->categoryAtIndexCopy(0);
  EXPECT_TRUE(frames->path().isShipped());
  // The whole category is refused with the same code as the single item, even though b.png in it
  // comes from the shared folder.
  EXPECT_EQ(1005, frames->removeFromDisk());
  EXPECT_TRUE(QDir(shippedBorders + "/Frames").exists());
  frames->Release();
  QString made;
  // The last argument says which place the path belongs to. For the shipped one, a category that
  // does not exist yet is an error and no folder appears.
  HBXAssetPath path(kLayers, 6, 5, HBXAssetPath::kShipped);
  path.setCategory("New");
  EXPECT_NE(0, path.createStandardPath(made));
  EXPECT_FALSE(QDir(shippedBorders + "/New").exists());
  shipped->Release();

  QComboBox combo;
  // The rows are those of the joined category, so files from both factory places appear in one
  // list.
  collection->loadItemComboWithFileData("Frames", false, &combo);
  ASSERT_EQ(2, combo.count());
  EXPECT_EQ("a.png", combo.itemText(0));
  EXPECT_EQ("b.png", combo.itemText(1));
  collection->Release();
}

TEST_F(extras_assets, TheFiltersFindOnlyTheFilesTheCollectionsList) {
  writeImage(shippedTextures + "/Paper/Rice.jpg", 8, 8, false);
  writeImage(shippedBorders + "/Frames/White.png", 12, 8, true);
  writeImage(userBorders + "/Mine/Torn.png", 8, 8, true);
  writeImage(shippedBorders + "/Frames/Loose.png", 8, 8, true);
  HBXAssetCollection* textures = new HBXAssetCollection();
  textures->init(kLayers, 8, 7);
  ASSERT_EQ(0, textures->load());
  // This local hides the fixture's folder of the same name for the rest of the test; paths are
  // built from shippedBorders and userBorders instead.
  HBXAssetCollection* borders = new HBXAssetCollection();
  borders->init(kLayers, 6, 5);
  ASSERT_EQ(0, borders->load());
  // Removed after the load, so the collection still lists it. The look-up below must notice on its
  // own that the file has gone.
  QFile::remove(shippedBorders + "/Frames/Loose.png");  // listed, but gone since

  // From here on the static look-ups of ZRCoreFilterAssets are answered from these two
  // collections.
  HBXAssetFilterLister::install(textures, borders);
  using Assets = ZRCoreFilterAssets;
  // Kind, category, name and user flag must all match. The last name would lead to an existing
  // file if it were joined to the folder path, but no item is called that, so the answer is empty.
  const struct {
    Assets::Kind kind;
    const char* category;
    const char* name;
    bool user;
    QString file;
  } cases[] = {
      {Assets::kTexture, "Paper", "Rice.jpg", false, shippedTextures + "/Paper/Rice.jpg"},
      {Assets::kBorder, "Frames", "White.png", false, shippedBorders + "/Frames/White.png"},
      {Assets::kBorder, "Mine", "Torn.png", true, userBorders + "/Mine/Torn.png"},
      {Assets::kBorder, "Mine", "Torn.png", false, QString()},     // not the factory's
      {Assets::kTexture, "Frames", "White.png", false, QString()},  // a border, not a texture
      {Assets::kBorder, "Frames", "Loose.png", false, QString()},   // no file any more
      {Assets::kBorder, "Frames", "../Frames/White.png", false, QString()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.file, Assets::itemFile(c.kind, c.category, c.name, c.user)) << c.name;
  std::shared_ptr<const Assets::Picture> white = Assets::picture(Assets::kBorder, "Frames", "White.png", false);
  ASSERT_NE(nullptr, white);
  // 12 is the width White.png was written with, while the other pictures of this test are 8 wide,
  // so the right file was decoded.
  EXPECT_EQ(12, white->width);

  // The lister holds the collections until it goes.
  textures->Release();
  borders->Release();
  EXPECT_EQ(shippedTextures + "/Paper/Rice.jpg", Assets::itemFile(Assets::kTexture, "Paper", "Rice.jpg", false));
  // The test has already given up its own references, so the two collection pointers must not be
  // used after this call.
  HBXAssetFilterLister::remove();
  EXPECT_EQ(QString(), Assets::itemFile(Assets::kTexture, "Paper", "Rice.jpg", false));
  EXPECT_EQ(nullptr, Assets::picture(Assets::kBorder, "Frames", "White.png", false));
}

TEST_F(extras_assets, CombosSetTheUserCategoriesApartAndIndexesMatchTheirRows) {
  writeImage(borders + "/Classic/a.png", 8, 8, true);
  writeImage(borders + "/Classic/c.png", 8, 8, true);
  writeImage(borders + "/Modern/m.png", 8, 8, true);
  writeImage(userBorders + "/Mine/u.png", 8, 8, true);
  HBXAssetCollection* collection = new HBXAssetCollection();
  collection->init(kLayers, 6, 5);
  ASSERT_EQ(0, collection->load());

  QComboBox combo;
  collection->loadCategoryComboWithFileData(&combo, "--- My Borders ---");
  // Two factory categories, the heading and one user category make four rows: Classic 0, Modern 1,
  // heading 2, Mine 3.
  ASSERT_EQ(4, combo.count());
  EXPECT_EQ("--- My Borders ---", combo.itemText(2));
  // The cast relies on the standard item model that a QComboBox has unless another is set. A
  // disabled heading is seen but cannot be chosen.
  EXPECT_FALSE(static_cast<QStandardItemModel*>(combo.model())->item(2)->isEnabled());
  // The row's data is the user flag, which tells apart a factory and a user category of the same
  // name.
  EXPECT_EQ(true, combo.itemData(3).toBool());
  EXPECT_EQ(false, combo.itemData(1).toBool());
  // The indexes count the heading as a row, so Mine is 3 and not 2. A name with the wrong user
  // flag is not found and gives -1.
  const struct {
    const char* category;
    bool user;
    int index;
  } cases[] = {{"Classic", false, 0}, {"Modern", false, 1}, {"Mine", true, 3}, {"Mine", false, -1}, {"None", true, -1}};
  for (const auto& c : cases) {
    const int index = collection->categoryComboItemIndex(c.category, c.user);
    EXPECT_EQ(c.index, index) << c.category;
    if (index >= 0) {
      EXPECT_EQ(c.category, combo.itemText(index));
    }
  }

  // The same combo is used again: its four category rows are replaced by the two items of Classic,
  // not added to.
  collection->loadItemComboWithFileData("Classic", false, &combo);
  ASSERT_EQ(2, combo.count());
  EXPECT_EQ("c.png", combo.itemData(1).toString());
  // a.png is row 0 and c.png row 1. With the user flag set there is no Classic category, so the
  // answer is -1.
  EXPECT_EQ(1, collection->borderComboItemIndex("Classic", "c.png", false));
  EXPECT_EQ(-1, collection->borderComboItemIndex("Classic", "c.png", true));

  // Without user categories there is no heading.
  QDir(userBorders + "/Mine").removeRecursively();
  ASSERT_EQ(0, collection->load());
  collection->loadCategoryComboWithFileData(&combo, "--- My Borders ---");
  // Only Classic and Modern are left. The heading went with the last user category.
  EXPECT_EQ(2, combo.count());
  collection->Release();
}

TEST_F(extras_assets, ImagesAndIconsComeFromTheSmallCopyWhenThereIsOne) {
  writeImage(userBorders + "/Cat/a.png", 40, 20, true);
  writeImage(userBorders + "/Cat/Small/a.png", 10, 5, true);
  writeImage(userBorders + "/Cat/b.png", 30, 30, true);  // no small copy
  // The category is made directly from a path, without a collection. The lambda lets the category
  // name be set on the path before the constructor receives it.
  HBXAssetCategory* category = new HBXAssetCategory(
      [] {
        HBXAssetPath path(kLayers, 6, 5, true);
        path.setCategory("Cat");
        return path;
      }(),
      "Cat");
  ASSERT_EQ(0, category->loadItems());
  // Two items, a.png and b.png: the Small folder inside the category is no item, and neither is
  // the copy in it.
  ASSERT_EQ(2, category->numChildren());
  // Borrowed pointers that are good only while the category holds its children, so the category is
  // released last.
  auto* a = static_cast<HBXAssetItem*>(category->childAtIndex(0));
  auto* b = static_cast<HBXAssetItem*>(category->childAtIndex(1));
  // The three widths tell the files apart: 40 is the full picture of a, 10 its small copy, and 30
  // the full picture of b, used because b has no small one. Each image is created for the caller,
  // hence the release in the loop.
  const struct {
    __ZRImage* image;
    int width;
  } images[] = {{a->createStandardImage(), 40}, {a->createSmallImage(), 10}, {b->createSmallImage(), 30}};
  for (const auto& entry : images) {
    ASSERT_NE(nullptr, entry.image);
    EXPECT_EQ(entry.width, ZRImageGetWidth(entry.image));
    ZRImageRelease(entry.image);
  }
  EXPECT_FALSE(a->icon().isNull());
  EXPECT_FALSE(b->icon().isNull());

  // Removing an item takes its small copy with it; one without a small copy goes alone.
  EXPECT_EQ(0, a->removeFromDisk());
  EXPECT_FALSE(QFile::exists(userBorders + "/Cat/a.png"));
  EXPECT_FALSE(QFile::exists(userBorders + "/Cat/Small/a.png"));
  EXPECT_EQ(0, b->removeFromDisk());
  EXPECT_FALSE(QFile::exists(userBorders + "/Cat/b.png"));
  category->Release();
}

TEST_F(extras_assets, CategoryRemovalStaysInsideTheCategoryAndNeverFollowsLinks) {
  const QString outside = QDir::tempPath() + "/extras-outside";
  // The folder has a fixed name in the system's temporary folder, so what an interrupted run left
  // there is removed before it is filled.
  QDir(outside).removeRecursively();
  writeImage(outside + "/keep.png", 4, 4, true);
  writeImage(userBorders + "/Plain/a.png", 4, 4, true);
  writeImage(userBorders + "/Plain/Small/a.png", 4, 4, true);
  QDir().mkpath(userBorders + "/Linked");
  // Two kinds of link lead to the outside folder: this one lies inside a real category, while
  // Alias stands in the place of a category itself.
  ASSERT_TRUE(QFile::link(outside, userBorders + "/Linked/elsewhere"));
  ASSERT_TRUE(QFile::link(outside, userBorders + "/Alias"));

  HBXAssetCategory* topic = new HBXAssetCategory(HBXAssetPath(kLayers, 6, 5, true), "Borders");
  ASSERT_EQ(0, topic->loadCategories(false));
  QStringList names;
  topic->categoryNames(names);
  // The link to a folder is listed like any other category, so its removal is tried in the loop
  // below as well.
  EXPECT_EQ(QStringList({"Alias", "Linked", "Plain"}), names);
  for (const QString& name : names) {
    auto* category = static_cast<HBXAssetCategory*>(topic->childWithName(name));
    EXPECT_EQ(0, category->removeFromDisk()) << name.toStdString();
  }
  // Plain goes with its picture and its Small folder. For the other two only the links may go,
  // which keep.png proves by still being there.
  EXPECT_FALSE(QFileInfo::exists(userBorders + "/Plain"));
  EXPECT_FALSE(QFileInfo(userBorders + "/Linked").exists());
  // isSymLink looks at the link itself, while exists follows it to the target.
  EXPECT_FALSE(QFileInfo(userBorders + "/Alias").isSymLink());
  EXPECT_TRUE(QFile::exists(outside + "/keep.png"));

  // Names that are not one component name no category.
  for (const char* bad : {"", "..", "a/b"}) {
    // Joined to the folder path, an empty name would mean the folder of all borders, ".." its
    // parent, and "a/b" a folder two levels down. Each is refused with 1005 before anything is
    // deleted.
    HBXAssetPath path(kLayers, 6, 5, true);
    path.setCategory(bad);
    HBXAssetCategory* category = new HBXAssetCategory(path, bad);
    EXPECT_EQ(1005, category->removeFromDisk()) << bad;
    category->Release();
  }
  EXPECT_TRUE(QDir(userBorders).exists());
  topic->Release();
  QDir(outside).removeRecursively();
}

TEST_F(extras_assets, ChildrenOfARootKeepTheirOrderOthersSortNaturally) {
  HBXAssetCategory* root = new HBXAssetCategory(HBXAssetPath(), "Root");
  // The type has to be set before children are added, because it makes addChild keep them in the
  // order given. Sorted, Borders would come before Textures.
  root->setNodeType(kHBXAssetNodeRoot);
  HBXAssetCategory* topic = new HBXAssetCategory(HBXAssetPath(kLayers, 6, 5, true), "Borders");
  for (const char* name : {"Textures", "Borders"}) {
    HBXAssetCategory* child = new HBXAssetCategory(HBXAssetPath(kLayers, 8, 7, true), name);
    root->addChild(child);
    // The parent holds its own reference after addChild, so the one from new is given up here.
    child->Release();
  }
  EXPECT_EQ("Textures", root->childAtIndex(0)->name());
  const struct {
    const char* name;
    int row;
  } inserts[] = {{"b10", 0}, {"B2", 0}, {"a", 0}, {"c", 3}};
  for (const auto& insert : inserts) {
    HBXAssetPath path(kLayers, 6, 5, true);
    path.setCategory(insert.name);
    HBXAssetCategory* child = new HBXAssetCategory(path, insert.name);
    // addChild returns the row the child landed in. b10 gets 0 in the empty list, B2 goes before
    // it since 2 is less than 10, and a goes before both, as case does not count. c then follows
    // these three at row 3.
    EXPECT_EQ(insert.row, topic->addChild(child)) << insert.name;
    child->Release();
  }
  QStringList names;
  topic->categoryNames(names);
  EXPECT_EQ(QStringList({"a", "B2", "b10", "c"}), names);
  // Adding a child elsewhere takes it from its former parent.
  HBXAssetBase* moved = topic->childAtIndex(0);
  root->addChild(moved);
  // Four were added and one moved away. No release is needed for it here: the pointer was
  // borrowed, and the root now holds the child.
  EXPECT_EQ(3, topic->numChildren());
  EXPECT_EQ(root, moved->parent());
  EXPECT_TRUE(topic->usedInPreset());
  HBXAssetCategory* backgrounds = new HBXAssetCategory(HBXAssetPath(kLayers, 9, 0, true), "Backgrounds");
  EXPECT_FALSE(backgrounds->usedInPreset());
  backgrounds->Release();
  topic->Release();
  root->Release();
}

TEST_F(extras_assets, NamesOfTranslatableKindsRoundTrip) {
  HBXAssetNames* names = HBXAssetNames::instance();
  EXPECT_TRUE(names->isTranslatableCategory("Borders"));
  EXPECT_FALSE(names->isTranslatableCategory("Presets"));
  const QString shown = names->translateAssetString("Borders", "Grunge");
  // Turning the shown text back must give the original whatever language is in use, so the test
  // makes no claim about the shown text itself.
  EXPECT_EQ("Grunge", names->untranslateAssetString("Borders", shown));
  EXPECT_EQ("Borders", HBXAssetNames::kindWord(5));
  // A number without a word gives an empty text.
  EXPECT_EQ("", HBXAssetNames::kindWord(3));
}

}  // namespace
