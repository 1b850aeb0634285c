// A catalogued photo that another program rewrites keeps what the user gave it in the
// window: rated 3, labelled Green and given the keyword "kb" through the grid, the Photo
// menu and the metadata pane, then rewritten outside the program in the forms programs
// use (written over in place with the marks absent, with the same marks embedded, with a
// mark changed in the file; a new file renamed over it; File > Send to Other Application
// > Edit Original with an editor of the test's own), each photo keeps its catalogue record
// (its guid), the user's marks stay, a mark the other program changed in the file is taken
// from it, and the file's new camera and size are read: all as sqlite3 reads the
// catalogue's database file, and as the metadata pane shows it.
#include "BrowseWindowSupport.h"
#include "CatalogueFileSupport.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

namespace {

using wintest::WindowTest;

class BrowseOutsideEdit : public WindowTest {
 protected:
  QString folder() const { return wintest::homePath(QStringLiteral("Pictures/Trip")); }
  QString path(const QString& name) const { return folder() + QLatin1Char('/') + name; }

  // The photos in a catalogued folder shown in the grid.
  bool startCatalogued(const QList<wintest::PhotoSpec>& photos) {
    if (!wintest::makePhotos(folder(), photos)) return false;
    wintest::answerFirstBrowseQuestion(folder());
    if (!launch({folder()})) return false;
    wintest::closeWelcome();
    if (!wintest::waitUntil([&] { return wintest::gridShows(folder(), photos.size()); })) return false;
    if (!wintest::catalogueWithAddButton(folder())) return false;
    return wintest::waitUntil([&] { return wintest::gridNames().size() == photos.size(); });
  }

  // Rating 3 by its key, the label Green from Photo > Color, the keyword "kb" typed into the
  // metadata pane, as a user gives them to the photo selected in the grid.
  static bool markPhoto(const QString& name) {
    if (!wintest::selectInGrid({name})) return false;
    wintest::key(Qt::Key_3);
    if (!wintest::submenuEntry(QStringLiteral("Photo"), QStringLiteral("Color"), QStringLiteral("Green"))) return false;
    auto* keywords = qobject_cast<QPlainTextEdit*>(wintest::named(QStringLiteral("mKeywordsText")));
    if (keywords == nullptr) return false;
    wintest::clickToFocus(keywords);
    QTest::keyClick(keywords, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(keywords, QStringLiteral("kb"));
    // Leaving the field ends the edit: a click on the photo's cell.
    return wintest::clickCell(name);
  }

  static bool run(const std::vector<std::string>& command) { return zrtest::RunProgram(command) == 0; }
  static std::string s(const QString& text) { return text.toStdString(); }
};

TEST_F(BrowseOutsideEdit, APhotoRewrittenOutsideKeepsItsRecordAndTheUsersMarksAndTakesWhatTheFileChanged) {
  const QString scratch = wintest::homePath(QStringLiteral("scratch"));
  ASSERT_TRUE(QDir().mkpath(scratch));
  // P3 came with marks of its own in its file, which the user then changes in the window.
  ASSERT_TRUE(startCatalogued({wintest::PhotoSpec(QStringLiteral("P1.jpg"), QStringLiteral("red")),
                               wintest::PhotoSpec(QStringLiteral("P2.jpg"), QStringLiteral("green")),
                               wintest::PhotoSpec(QStringLiteral("P3.jpg"), QStringLiteral("blue"),
                                                  {QStringLiteral("set Xmp.xmp.Rating 2"),
                                                   QStringLiteral("set Xmp.xmp.Label Yellow")}),
                               wintest::PhotoSpec(QStringLiteral("P4.jpg"), QStringLiteral("yellow"))}));
  const QStringList names{QStringLiteral("P1.jpg"), QStringLiteral("P2.jpg"), QStringLiteral("P3.jpg"),
                          QStringLiteral("P4.jpg")};
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::cataloguedPhoto(path(QStringLiteral("P3.jpg"))).rating == 2; }))
      << wintest::cataloguedPhoto(path(QStringLiteral("P3.jpg"))).describe().toStdString();
  for (const QString& name : names) ASSERT_TRUE(markPhoto(name)) << name.toStdString();
  QMap<QString, QString> guids;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(wintest::waitUntil([&] {
      const wintest::CataloguedPhoto photo = wintest::cataloguedPhoto(path(name));
      return photo.rating == 3 && photo.label == QStringLiteral("Green") && photo.keywords == QStringLiteral("kb");
    }, 10000)) << wintest::cataloguedPhoto(path(name)).describe().toStdString();
    guids.insert(name, wintest::cataloguedPhoto(path(name)).guid);
  }
  shot(QStringLiteral("marked"));

  // Each rewritten as another program does it: other pixels at another size, a camera
  // named, and the marks of the case.
  struct Case {
    QString name;
    std::vector<std::string> tags;  // exiftool's arguments for the marks the new file holds
    bool renamedOver;               // written beside it, then renamed over it
    int rating;                     // what the catalogue then holds
  };
  const Case cases[] = {
      {QStringLiteral("P1.jpg"), {}, false, 3},
      {QStringLiteral("P2.jpg"), {"-XMP-xmp:Rating=3", "-XMP-xmp:Label=Green", "-XMP-dc:Subject=kb"}, false, 3},
      {QStringLiteral("P3.jpg"), {"-XMP-xmp:Rating=5"}, false, 5},
      {QStringLiteral("P4.jpg"), {}, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString edited = c.renamedOver ? path(QStringLiteral("new-") + c.name) : scratch + QLatin1Char('/') + c.name;
    ASSERT_TRUE(run({"/usr/bin/convert", s(path(c.name)), "-negate", "-resize", "80x60!", s(edited)}));
    std::vector<std::string> exiftool{"/usr/bin/exiftool", "-q", "-overwrite_original", "-Make=X"};
    exiftool.insert(exiftool.end(), c.tags.begin(), c.tags.end());
    exiftool.push_back(s(edited));
    ASSERT_TRUE(run(exiftool));
    if (c.renamedOver) {
      // The catalogue sees the new file beside the photo before it is renamed over it.
      ASSERT_TRUE(wintest::waitUntil([&] { return wintest::cataloguedPhoto(edited).found; }, 20000));
      ASSERT_TRUE(run({"/bin/mv", s(edited), s(path(c.name))}));
    } else {
      ASSERT_TRUE(run({"/bin/sh", "-c", "cat \"$1\" > \"$2\"", "sh", s(edited), s(path(c.name))}));
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const qint64 size = QFileInfo(path(c.name)).size();
    EXPECT_TRUE(wintest::waitUntil([&] {
      const wintest::CataloguedPhoto photo = wintest::cataloguedPhoto(path(c.name));
      return photo.make == QStringLiteral("X") && photo.fileSize == size;
    }, 30000)) << "the new file was not read: " << wintest::cataloguedPhoto(path(c.name)).describe().toStdString();
    // Several rereads may follow one change: what they leave is looked at once they are done.
    wintest::settle(2000);
    const wintest::CataloguedPhoto photo = wintest::cataloguedPhoto(path(c.name));
    EXPECT_EQ(guids.value(c.name), photo.guid) << "the photo lost its record";
    EXPECT_EQ(c.rating, photo.rating);
    EXPECT_EQ(QStringLiteral("Green"), photo.label);
    EXPECT_EQ(QStringLiteral("kb"), photo.keywords);
    EXPECT_EQ(80, photo.width) << "the file's new size is read";
  }
  EXPECT_FALSE(wintest::cataloguedPhoto(path(QStringLiteral("new-P4.jpg"))).found);
  // The window shows what the catalogue holds.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("P4.jpg")}));
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == QStringLiteral("kb"); }, 10000))
      << wintest::fieldText(QStringLiteral("mKeywordsText")).toStdString();
  EXPECT_EQ(QStringList({"P1.jpg", "P2.jpg", "P3.jpg", "P4.jpg"}), wintest::gridNames());
  shot(QStringLiteral("rewritten"));
}

TEST_F(BrowseOutsideEdit, EditOriginalWithAnOutsideEditorKeepsThePhotosRecordAndMarks) {
  // The editor: negates the photo, leaves out the metadata it had (many editors do), names
  // a camera, and writes the result over the photo.
  const QString script = wintest::homePath(QStringLiteral("editor.sh"));
  const QString done = wintest::homePath(QStringLiteral("edited.txt"));
  {
    QFile out(script);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("#!/bin/sh\nset -e\nt=\"$HOME/edit-$$.jpg\"\n/usr/bin/convert \"$1\" -strip -negate -resize '80x60!' \"$t\"\n"
              "/usr/bin/exiftool -q -overwrite_original -Make=X \"$t\"\ncat \"$t\" > \"$1\"\nrm -f \"$t\"\n"
              "printf '%s\\n' \"$1\" > \"" +
              done.toUtf8() + "\"\n");
  }
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
  ASSERT_TRUE(QDir().mkpath(applications));
  const QString desktop = applications + QStringLiteral("/fixture-negate.desktop");
  {
    QFile entry(desktop);
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Negate\nExec=" + script.toUtf8() + " %f\n");
  }
  ASSERT_TRUE(startCatalogued({wintest::PhotoSpec(QStringLiteral("P.jpg"), QStringLiteral("orange"))}));
  const QString photo = path(QStringLiteral("P.jpg"));
  ASSERT_TRUE(markPhoto(QStringLiteral("P.jpg")));
  ASSERT_TRUE(wintest::waitUntil([&] {
    const wintest::CataloguedPhoto p = wintest::cataloguedPhoto(photo);
    return p.rating == 3 && p.label == QStringLiteral("Green") && p.keywords == QStringLiteral("kb");
  }, 10000)) << wintest::cataloguedPhoto(photo).describe().toStdString();
  const QString guid = wintest::cataloguedPhoto(photo).guid;

  // The editor chosen by its desktop entry, then "Edit Original" in the Edit In dialog.
  bool asked = false;
  wintest::whenModal([&](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    return chooser != nullptr && wintest::enterPath(chooser, desktop);
  });
  wintest::whenModal([&](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("KLSendToExternalAppDlg")) return false;
    auto* original = modal->findChild<QRadioButton*>(QStringLiteral("radioEditOriginal"));
    auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (original == nullptr || buttons == nullptr) return false;
    if (!original->isChecked()) wintest::click(original, QPoint(8, original->height() / 2));
    shot(QStringLiteral("edit-original"));
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    asked = true;
    return true;
  });
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("P.jpg")}));
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Send to Other Application")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return asked; }, 20000)) << "no Edit In dialog";
  ASSERT_TRUE(wintest::waitUntil([&] { return QFileInfo::exists(done); }, 60000))
      << "the editor never ran; messages: " << wintest::messagesShown().join(QStringLiteral(" | ")).toStdString();
  const qint64 size = QFileInfo(photo).size();
  EXPECT_TRUE(wintest::waitUntil([&] {
    const wintest::CataloguedPhoto p = wintest::cataloguedPhoto(photo);
    return p.make == QStringLiteral("X") && p.fileSize == size;
  }, 30000)) << "the edited file was not read: " << wintest::cataloguedPhoto(photo).describe().toStdString();
  wintest::settle(2000);
  const wintest::CataloguedPhoto after = wintest::cataloguedPhoto(photo);
  EXPECT_EQ(guid, after.guid) << "the photo lost its record";
  EXPECT_EQ(3, after.rating);
  EXPECT_EQ(QStringLiteral("Green"), after.label);
  EXPECT_EQ(QStringLiteral("kb"), after.keywords);
  EXPECT_EQ(80, after.width);
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("P.jpg")}));
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == QStringLiteral("kb"); }, 10000))
      << wintest::fieldText(QStringLiteral("mKeywordsText")).toStdString();
  shot(QStringLiteral("edited"));
}

}  // namespace
