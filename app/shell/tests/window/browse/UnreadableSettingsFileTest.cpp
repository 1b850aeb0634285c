// The program's settings file damaged between two starts: the next start says so once,
// keeps the file as it was beside the new one, and the folders the catalogue holds are
// still the catalogued folders.
#include "BrowseWindowSupport.h"

#include "BRFoldersPane.h"
#include "BRFoldersPaneModel.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>

#include <functional>
#include <iterator>
#include <string>

namespace {

using wintest::WindowTest;

// Each test here spans several starts of the program on one home, told apart by phase(): a phase
// does its part, quits, calls runNextPhase() and returns, so the code below a phase's block
// belongs to a later start. What one phase must hand to the next therefore goes through files in
// the home, not through members.
class UnreadableSettingsFile : public WindowTest {
 protected:
  static QString settingsFile() { return wintest::homePath(QStringLiteral("config/Mavrel/CorvaneLumex2017.plist")); }
  static QString shown() { return wintest::homePath(QStringLiteral("Pictures/Shown")); }
  static QString trip() { return wintest::homePath(QStringLiteral("Trip")); }

  // Starts on the Shown folder, named on the command line; true once the grid shows it.
  bool start() {
    // Set up before launch(), because the question can come up while the program is still
    // starting.
    wintest::answerFirstBrowseQuestion(shown());
    if (!launch({shown()})) return false;
    wintest::closeWelcome();
    // The count of 1 is the single P1.jpg that phase 1 puts into Shown; another photo there would
    // make every start() fail.
    return wintest::waitUntil([] { return wintest::gridShows(shown(), 1); }, 30000);
  }

  static bool tripCatalogued() {
    // Each link of the chain may still be null while the window is being built; that counts as
    // "not catalogued", so the function can be polled from waitUntil.
    BRController* controller = wintest::browse();
    BRFoldersPane* pane = controller != nullptr ? controller->foldersPane() : nullptr;
    return pane != nullptr && pane->model() != nullptr && pane->model()->doesFavoriteExist(ZRQtPath(trip(), true));
  }

  // The messages shown that speak of the settings.
  static QStringList settingsMessages() {
    // Picks messages by the word "settings" in their text, so other messages don't disturb the
    // counts of one or none. A notice reworded without that word would go unseen here and in the
    // whenModal handlers.
    QStringList out;
    for (const QString& message : wintest::messagesShown())
      if (message.contains(QStringLiteral("settings"), Qt::CaseInsensitive)) out.append(message);
    return out;
  }
};

TEST_F(UnreadableSettingsFile, TheNextStartSaysSoOnceAndKeepsTheCataloguedFolders) {
  // Ends inside an open key element, so no closing tag follows and no XML parser can accept it.
  const QByteArray garbage("<?xml version=\"1.0\"?>\n<plist><dict><key>Broken");
  if (phase() == 1) {
    ASSERT_TRUE(wintest::makePhotos(shown(), {wintest::PhotoSpec(QStringLiteral("P1.jpg"))}));
    ASSERT_TRUE(wintest::makePhotos(trip(), {wintest::PhotoSpec(QStringLiteral("Sea.jpg"))}));
    ASSERT_TRUE(start());
    // Trip is never named on the command line, so finding it after a later start shows that the
    // catalogue was remembered, not that the folder was just opened.
    ASSERT_TRUE(wintest::catalogueWithAddButton(trip()));
    ASSERT_TRUE(quit());
    // Cut off half-way, as a full disk or a crash leaves it.
    QFile file(settingsFile());
    // Written only after quit(): a program still running could save its own settings over the
    // damage.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(garbage.size(), file.write(garbage));
    file.close();
    EXPECT_TRUE(runNextPhase());
    return;
  }
  if (phase() == 2) {
    // Whatever the start asks is answered as a user does; the notice is looked at first.
    wintest::whenModal([this](QWidget* modal) {
      // Returning false leaves any other modal alone; only the box that speaks of the settings is
      // handled. The shot comes before the click, which closes the box.
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr || !box->text().contains(QStringLiteral("settings"), Qt::CaseInsensitive)) return false;
      shot(QStringLiteral("notice"));
      // The label may carry a mnemonic mark, "&OK" for instance, so the mark is dropped before
      // comparing; text() returns a copy, and the button keeps its label.
      for (QAbstractButton* button : box->buttons())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) wintest::click(button);
      return true;
    });
    ASSERT_TRUE(start());
    EXPECT_TRUE(wintest::waitUntil([] { return !settingsMessages().isEmpty(); }, 10000)) << "nothing was said";
    EXPECT_EQ(1, settingsMessages().size()) << settingsMessages().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(wintest::waitUntil([] { return tripCatalogued(); }, 10000)) << "the catalogued folder was forgotten";
    shot(QStringLiteral("started-again"));
    // The damaged file is kept, byte for byte, beside the new one.
    QStringList aside = QDir(QFileInfo(settingsFile()).path())
                            .entryList({QFileInfo(settingsFile()).fileName() + QStringLiteral(".unreadable-*")}, QDir::Files);
    // Fatal rather than EXPECT, since first() below needs a non-empty list.
    ASSERT_EQ(1, aside.size()) << aside.join(QStringLiteral(", ")).toStdString();
    QFile kept(QFileInfo(settingsFile()).path() + QLatin1Char('/') + aside.first());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(garbage, kept.readAll());
    ASSERT_TRUE(quit());
    EXPECT_TRUE(runNextPhase());
    return;
  }
  // A start after that one says nothing more.
  ASSERT_TRUE(start());
  // Absence can't be waited for with waitUntil, so a late notice gets two seconds to appear before
  // the list is checked.
  wintest::settle(2000);
  EXPECT_TRUE(settingsMessages().isEmpty()) << settingsMessages().join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(tripCatalogued());
}

// Every form a damaged settings file takes is told at the next start, once, with where the
// file was kept (as it was, byte for byte), and the start goes on with the defaults.
struct Damage {
  // Becomes the end of the test's name, so it must be unique in the table and hold only letters,
  // digits or underscores.
  const char* name;
  // Gets the settings file as the first start wrote it and returns the bytes to put in its place;
  // several forms ignore the argument.
  std::function<QByteArray(const QByteArray& written)> make;
};

// Gives the same bytes on every run, so a failure can be repeated. The unsigned state wraps at 32
// bits, and the top byte is taken because the low bits of such a generator repeat after short
// periods. The first step leaves the state at 2286801074, whose top byte is 136.
QByteArray seededBytes(int count) {
  QByteArray bytes;
  uint32_t state = 20240607u;
  for (int i = 0; i < count; ++i) {
    state = state * 1664525u + 1013904223u;
    bytes.append(static_cast<char>(state >> 24));
  }
  return bytes;
}

const Damage kDamages[] = {
    {"CutInHalf", [](const QByteArray& written) { return written.left(written.size() / 2); }},
    {"CutToZeroBytes", [](const QByteArray&) { return QByteArray(); }},
    {"OnlyWhiteSpace", [](const QByteArray&) { return QByteArray("\n\n  \n"); }},
    {"Garbage", [](const QByteArray&) { return seededBytes(777); }},
    {"BinaryPlistCut",
     [](const QByteArray&) {
       // The head of a binary property list, its objects and trailer cut off.
       QByteArray bytes("bplist00");
       for (const unsigned char byte : {0xd1, 0x01, 0x02, 0x5f, 0x10, 0x10}) bytes.append(static_cast<char>(byte));
       bytes.append("BrowseLastFolder");
       for (const unsigned char byte : {0x5f, 0x10, 0x1a}) bytes.append(static_cast<char>(byte));
       return bytes + "/home/u/Pict";
     }},
    {"XmlButNotADictionary",
     [](const QByteArray&) {
       // Parses without error, unlike the cut forms, but its root is an array: this covers a
       // reader that checks only whether parsing succeeded.
       return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<array>\n"
                         "\t<string>Browse</string>\n</array>\n</plist>\n");
     }},
    {"NotUtf8Xml",
     [](const QByteArray& written) {
       // The two bytes go right after the first "<key>", which is 5 characters long: found at 200,
       // they land at 205. Neither 0xff nor 0xfe can occur in UTF-8. Without a "<key>" the bytes
       // come back as written.
       QByteArray bytes = written;
       const int at = bytes.indexOf("<key>");
       if (at >= 0) bytes.insert(at + 5, "\xff\xfe");
       return bytes;
     }},
};

// The parameter is an index into kDamages, which lets the name generator below read the same entry
// as the test.
class UnreadableSettingsForms : public UnreadableSettingsFile, public ::testing::WithParamInterface<int> {};

TEST_P(UnreadableSettingsForms, TheStartSaysOnceTheSettingsCouldNotBeReadAndWhereTheFileIsKept) {
  const Damage& damage = kDamages[GetParam()];
  // Some forms are made from what the first start wrote, which is gone by the second, so the exact
  // damaged bytes are saved here for the comparison. The copy lies outside the settings folder,
  // where the program's files are.
  const QString damagedCopy = wintest::homePath(QStringLiteral("damaged.bytes"));
  if (phase() == 1) {
    ASSERT_TRUE(wintest::makePhotos(shown(), {wintest::PhotoSpec(QStringLiteral("P1.jpg"))}));
    ASSERT_TRUE(start());
    ASSERT_TRUE(quit());
    QFile file(settingsFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // A QFile that is still open refuses a second open(), and this object is reused for writing.
    file.close();
    // Cutting in half or inserting into a nearly empty file would test little, so the first start
    // must have saved real settings.
    ASSERT_GT(written.size(), 200) << "the first start wrote no settings";
    const QByteArray bytes = damage.make(written);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(bytes.size(), file.write(bytes));
    file.close();
    QFile copy(damagedCopy);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    ASSERT_EQ(bytes.size(), copy.write(bytes));
    copy.close();
    EXPECT_TRUE(runNextPhase());
    return;
  }
  QFile copy(damagedCopy);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  const QByteArray damaged = copy.readAll();
  wintest::whenModal([this](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || !box->text().contains(QStringLiteral("settings"), Qt::CaseInsensitive)) return false;
    shot(QStringLiteral("notice"));
    for (QAbstractButton* button : box->buttons())
      if (button->text().remove(QLatin1Char('&')) == QLatin1String("OK")) wintest::click(button);
    return true;
  });
  ASSERT_TRUE(start());
  EXPECT_TRUE(wintest::waitUntil([] { return !settingsMessages().isEmpty(); }, 10000)) << "nothing was said";
  // The wait above ends at the first notice; this pause lets a second one show up, so that the
  // count of 1 means something.
  wintest::settle(1000);
  const QStringList said = settingsMessages();
  ASSERT_EQ(1, said.size()) << said.join(QStringLiteral(" | ")).toStdString();
  const QStringList aside = QDir(QFileInfo(settingsFile()).path())
                                .entryList({QFileInfo(settingsFile()).fileName() + QStringLiteral(".unreadable-*")}, QDir::Files);
  ASSERT_EQ(1, aside.size()) << aside.join(QStringLiteral(", ")).toStdString();
  const QString keptAs = QFileInfo(settingsFile()).path() + QLatin1Char('/') + aside.first();
  EXPECT_TRUE(said.first().contains(QStringLiteral("could not be read"))) << said.first().toStdString();
  EXPECT_TRUE(said.first().contains(QStringLiteral("default settings"))) << said.first().toStdString();
  // The notice must give the full path of the file actually found on disk, not just its folder.
  EXPECT_TRUE(said.first().contains(keptAs)) << said.first().toStdString();
  QFile kept(keptAs);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(damaged, kept.readAll()) << "the damaged file was not kept as it was";
  shot(QStringLiteral("started"));
}

// Range leaves out its end, so the seven entries give 0 to 6, and a new entry in kDamages gets its
// test without a change here.
INSTANTIATE_TEST_SUITE_P(Forms, UnreadableSettingsForms, ::testing::Range(0, static_cast<int>(std::size(kDamages))),
                         [](const ::testing::TestParamInfo<int>& info) { return std::string(kDamages[info.param].name); });

}  // namespace
