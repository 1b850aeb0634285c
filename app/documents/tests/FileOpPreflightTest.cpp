// The preflight of copies and moves: which collisions it asks about, the buttons it offers,
// what "Apply to all" takes over, and "Stop", which touches nothing.
#include "FileOpTestSupport.h"

namespace fileoptest {
namespace {

class fileop_preflight : public FileOpTree {
 protected:
  void SetUp() override {
    FileOpTree::SetUp();
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) write(QStringLiteral("Trip/") + name, name);
    ASSERT_TRUE(QDir().mkpath(at("Trip/Sub")));
    write("Trip/Sub/e.jpg", "e");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) write(QStringLiteral("Best/") + name, "older");
    ASSERT_TRUE(QDir().mkpath(at("Best/Sub")));
    write("Best/Sub/old.jpg", "old");
  }
  int32_t copy(const QStringList& names, const QString& to) {
    QList<ZRQtPath> paths;
    for (const QString& name : names) paths << ZRQtPath(at("Trip/" + name), name == "Sub");
    KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(paths, folder(to));
    const int32_t result = service()->copySelection(groups);
    groups->Release();
    return result;
  }
  QByteArray contentOf(const QString& relative) const { return apptest::readFile(at(relative)); }
};

TEST_F(fileop_preflight, ACopyIntoItsOwnFolderNamesUniquelyWithoutAsking) {
  Answers answers([](const ZRAlertRequest&) { return -1; });
  ASSERT_EQ(0, copy({"a.jpg", "Sub"}, "Trip"));
  EXPECT_TRUE(answers.asked.empty());
  EXPECT_EQ(contentOf("Trip/a 1.jpg"), "a.jpg");
  EXPECT_EQ(contentOf("Trip/Sub 1/e.jpg"), "e");
  EXPECT_EQ(contentOf("Trip/a.jpg"), "a.jpg");
}

TEST_F(fileop_preflight, TheButtonsOfferedForAFileAndForAFolder) {
  struct Case {
    const char* what;
    QStringList names;
    QStringList buttons;  // of the first question
    bool checkBox;        // "Apply to all" offered (two or more collisions)
  };
  const Case cases[] = {
      {"one colliding file", {"a.jpg"}, {"Keep Both", "Stop", "Replace"}, false},
      {"a colliding folder among others", {"Sub", "a.jpg"}, {"Don't Replace", "Stop", "Replace"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList offered;
    bool box = false;
    Answers answers([&](const ZRAlertRequest& request) {
      if (offered.isEmpty()) offered = request.buttons;
      box = box || request.text.contains("replace it with the older");
      return Answers::button(request, "Stop");
    });
    const TreePicture before = picture();
    EXPECT_EQ(kUserCancelledErr, copy(c.names, "Best"));
    QStringList sorted = offered, expected = c.buttons;
    sorted.sort();
    expected.sort();
    EXPECT_EQ(sorted, expected);
    EXPECT_TRUE(box);
    // "Stop": nothing touched, nothing told, nothing to undo.
    EXPECT_EQ(before, picture());
    EXPECT_EQ(mDelegate->begins, 0);
    EXPECT_FALSE(service()->canUndo());
  }
}

TEST_F(fileop_preflight, ReplaceForAllOnTheSecondOfThreeKeepsTheFirstAnswer) {
  // The first colliding group is answered "Keep Both"; the second "Replace" with "Apply to
  // all", which the third takes over. The first keeps the answer it was given.
  int asked = 0;
  Answers answers([&](const ZRAlertRequest& request) {
    if (!request.text.contains("replace it with the older")) return 0;
    ++asked;
    if (asked == 1) return Answers::button(request, "Keep Both");
    return Answers::button(request, "Replace") + MavrelMessageBox::kAnswerCheckBox;
  });
  ASSERT_EQ(0, copy({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}, "Best"));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(contentOf("Best/a.jpg"), "older");
  EXPECT_EQ(contentOf("Best/a 1.jpg"), "a.jpg");
  EXPECT_EQ(contentOf("Best/b.jpg"), "b.jpg");
  EXPECT_EQ(contentOf("Best/c.jpg"), "c.jpg");
  EXPECT_EQ(contentOf("Best/d.jpg"), "d.jpg");
  // What was replaced went to the trash and comes back with the undo.
  service()->undo();
  EXPECT_EQ(contentOf("Best/b.jpg"), "older");
  EXPECT_EQ(contentOf("Best/c.jpg"), "older");
  EXPECT_FALSE(QFile::exists(at("Best/a 1.jpg")));
  EXPECT_FALSE(QFile::exists(at("Best/d.jpg")));
  EXPECT_TRUE(temporariesBelow("Best").isEmpty());
}

}  // namespace
}  // namespace fileoptest
