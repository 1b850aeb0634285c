// The module base's preset dialogs over a user store in a folder of the test's own: save,
// edit (a new place written before the old file goes), delete and import, answered through
// the alert answerer and an injected file chooser, and the names the dialog refuses.
#include <HBX/HBXPluginBase.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPresetDialog.h>

#include <TestKit/FakeHost.h>

#include "HBXTestApplication.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRPresetManager.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class PlainPreset : public ZRPreset {
 public:
  void deletePreset() override { delete this; }
};

class PlainFactory : public ZRPresetFactory {
 public:
  ZRPreset* create() override { return new PlainPreset(); }
};

class Module : public HBXPluginBase {
 public:
  Module() { HBXTestApplication(); }
  int32_t info(HBXPluginInfo& info) override {
    info.name = QStringLiteral("Preset Module");
    return 0;
  }
};

QString Q(const ZRString& text) { return ZRQtStringUtils::createQStringFromZRString(text); }

class PresetDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    store = new ZRPresetManager(ZRString(folder.path().toUtf8().constData()), ZRString("Presets"), ZRString(".zrp"));
    module.setUserPresetsManager(store);
    store->Release();
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      asked.push_back(request);
      return answer;
    });
  }
  void TearDown() override {
    ZRAlertAnswerer::setAnswerer({});
    HBXPluginBase::setImportFileChooser({});
  }
  QString file(const QString& category, const QString& name) const {
    return folder.path() + QStringLiteral("/Presets/") + category + QLatin1Char('/') + name + QStringLiteral(".zrp");
  }
  // A stored preset of the category with a value to tell it by.
  void stored(const char* category, const char* name, int value) {
    PlainPreset preset;
    preset.setName(ZRString(name));
    preset.setCustomSortOrder(value);
    ASSERT_TRUE(store->addCategory(ZRString(category)));
    ASSERT_TRUE(store->savePreset(ZRString(category), &preset));
  }

  QTemporaryDir folder;
  Module module;
  ZRPresetManager* store = nullptr;  // the module's
  int answer = 1;
  std::vector<ZRAlertRequest> asked;
};

TEST_F(PresetDialogs, SaveNamesThePresetAndChoosesItsCategory) {
  stored("Landscapes", "Old", 1);
  stored("Portraits", "Old", 2);
  PlainPreset preset;
  preset.setName(ZRString("Soft"));
  QString category;
  answer = 3;  // the second category offered
  ASSERT_EQ(0, module.launchSavePresetDialog(nullptr, preset, &category));
  EXPECT_EQ(QStringLiteral("Portraits"), category);
  EXPECT_TRUE(QFileInfo::exists(file("Portraits", "Soft")));
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ(QStringLiteral("preset"), asked[0].kind);
  EXPECT_EQ(QStringLiteral("Soft"), asked[0].text);
  EXPECT_EQ((QStringList{"Cancel", "Save", "Landscapes", "Portraits"}), asked[0].buttons);

  // The category given is offered first; a new one is made.
  category = QStringLiteral("Brand New");
  answer = 1;
  ASSERT_EQ(0, module.launchSavePresetDialog(nullptr, preset, &category));
  EXPECT_TRUE(QFileInfo::exists(file("Brand New", "Soft")));

  // Cancel, and names that are no single file name, store nothing.
  const struct {
    const char* name;
    const char* category;
    int answer;
  } refused[] = {{"Hard", "Portraits", 0}, {"../Hard", "Portraits", 1}, {"Hard", "../x", 1}, {"", "Portraits", 1}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name + std::string(" in ") + c.category);
    preset.setName(ZRString(c.name));
    category = QString::fromLatin1(c.category);
    answer = c.answer;
    EXPECT_EQ(kUserCancelledErr, module.launchSavePresetDialog(nullptr, preset, &category));
  }
  EXPECT_FALSE(QFileInfo::exists(file("Portraits", "Hard")));
  EXPECT_FALSE(QDir(folder.path() + QStringLiteral("/x")).exists());

  // Without a user store there is nothing to save into.
  module.setUserPresetsManager(nullptr);
  EXPECT_EQ(kZRObjectNotObtainedErr, module.launchSavePresetDialog(nullptr, preset, &category));
}

TEST(HBXPresetDialog, ANameMustFitOneFileNameWithTheExtension) {
  HBXTestApplication();
  HBXPresetDialog dialog(QStringLiteral("Save Preset"), QStringLiteral("Save"), {QStringLiteral("Web")},
                         QStringLiteral(".ZRResize"), nullptr);
  const struct {
    QString name;
    bool valid;
  } cases[] = {{QStringLiteral("Portrait"), true},
               {QString(246, QLatin1Char('a')), true},  // 246 + 9 = 255 bytes
               {QString(247, QLatin1Char('a')), false},
               {QStringLiteral("a/b"), false},
               {QStringLiteral(".."), false},
               {QString(), false}};
  for (const auto& c : cases) {
    dialog.setPresetName(c.name);
    EXPECT_EQ(c.valid, dialog.fieldsValid()) << c.name.size();
  }
}

TEST_F(PresetDialogs, EditMovesThePresetAndAFailedWriteKeepsIt) {
  stored("Portraits", "Soft", 7);
  stored("Web", "Other", 1);
  PlainFactory factory;
  ZRPreset* preset = store->loadPreset(ZRString("Portraits"), &factory, ZRString("Soft"));
  ASSERT_NE(nullptr, preset);
  QString category = QStringLiteral("Portraits");
  answer = 3;  // into "Web" (offered: Portraits, Web)
  ASSERT_EQ(0, module.launchEditPresetDialog(nullptr, *preset, &category));
  EXPECT_EQ(QStringLiteral("Web"), category);
  EXPECT_FALSE(QFileInfo::exists(file("Portraits", "Soft")));
  ASSERT_TRUE(QFileInfo::exists(file("Web", "Soft")));
  ZRPreset* moved = store->loadPreset(ZRString("Web"), &factory, ZRString("Soft"));
  ASSERT_NE(nullptr, moved);
  EXPECT_EQ(7, moved->customSortOrder());
  moved->deletePreset();

  // A place that cannot be written (a folder stands where the file would go) keeps the
  // preset where it was.
  ASSERT_TRUE(QDir().mkpath(folder.path() + QStringLiteral("/Presets/Portraits/Soft.zrp")));
  category = QStringLiteral("Web");
  answer = 2;  // back to "Portraits"
  EXPECT_NE(0, module.launchEditPresetDialog(nullptr, *preset, &category));
  EXPECT_EQ(QStringLiteral("Web"), category);
  EXPECT_TRUE(QFileInfo(file("Web", "Soft")).isFile());
  EXPECT_EQ(QStringLiteral("Soft"), Q(preset->name()));

  // A preset the store does not hold is not edited.
  category = QStringLiteral("Landscapes");
  EXPECT_EQ(kZRNotFoundErr, module.launchEditPresetDialog(nullptr, *preset, &category));
  preset->deletePreset();
}

TEST_F(PresetDialogs, DeleteRemovesOnlyAStoredPreset) {
  stored("Portraits", "Soft", 1);
  PlainPreset preset;
  preset.setName(ZRString("Soft"));
  EXPECT_EQ(kZRNotFoundErr, module.deletePreset(preset, QStringLiteral("Web")));
  EXPECT_EQ(0, module.deletePreset(preset, QStringLiteral("Portraits")));
  EXPECT_FALSE(QFileInfo::exists(file("Portraits", "Soft")));
}

TEST_F(PresetDialogs, ImportStoresEachPresetFileUnderItsNameAndReplacesNothing) {
  stored("Imports", "Look", 5);
  const QString look = folder.path() + QStringLiteral("/Look.zrp");
  const QString junk = folder.path() + QStringLiteral("/Junk.zrp");
  ASSERT_TRUE(QFile::copy(file("Imports", "Look"), look));
  {
    QFile bad(junk);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a property list");
  }
  QString captionAsked, filterAsked;
  HBXPluginBase::setImportFileChooser([&](QWidget*, const QString& caption, const QString& filter) {
    captionAsked = caption;
    filterAsked = filter;
    return QStringList{look, junk};
  });
  PlainFactory factory;
  answer = 0;  // the first category: "Imports"
  EXPECT_EQ(kZRInvalidDataErr,
            module.launchImportPresetDialog(nullptr, &factory, {}, QStringLiteral("Tool"), QStringLiteral("*.zrp;*.old")));
  EXPECT_EQ(QStringLiteral("Presets (*.zrp *.old)"), filterAsked);
  EXPECT_TRUE(captionAsked.contains(QStringLiteral("Tool")));
  // "Look" was taken: the import is "Look 2", and the first stays as it was.
  EXPECT_TRUE(QFileInfo::exists(file("Imports", "Look 2")));
  EXPECT_FALSE(QFileInfo::exists(file("Imports", "Junk")));
  ZRPreset* first = store->loadPreset(ZRString("Imports"), &factory, ZRString("Look"));
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(5, first->customSortOrder());
  first->deletePreset();

  // Files given need no chooser; a cancelled category choice imports nothing.
  HBXPluginBase::setImportFileChooser([](QWidget*, const QString&, const QString&) -> QStringList {
    ADD_FAILURE() << "no chooser for files given";
    return {};
  });
  answer = -1;
  EXPECT_EQ(kUserCancelledErr, module.launchImportPresetDialog(nullptr, &factory, {look}, QString(), QString()));
  EXPECT_FALSE(QFileInfo::exists(file("Imports", "Look 3")));
}

}  // namespace
