// File operations meeting faults: a name taken after the preflight, a disk that fills during
// a copy, a photo whose records cannot be saved before the trash, a cancel half-way; and
// what they must never do: replace, leave partial files, follow links, put a folder into
// itself.
#include "FileOpTestSupport.h"
#include "AppServicesForTests.h"

#include "KLBatchNameEditor.h"
#include "KLBatchRenameDialog.h"
#include "KLFileOpSettingsCopier.h"
#include "KLRenameFileRuleContainer.h"

#include <TestKit/FakeNDService.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QComboBox>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <optional>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace fileoptest {
namespace {

class fileop_faults : public FileOpTree {
 protected:
  // `count` small photos pNN.jpg (`digits` wide) in the folder, catalogued; their names.
  QStringList writePhotos(const QString& in, int count, int digits, int size) {
    QStringList names;
    for (int i = 0; i < count; ++i) {
      names << QStringLiteral("p%1.jpg").arg(i, digits, 10, QLatin1Char('0'));
      write(in + QLatin1Char('/') + names.last(), QByteArray(size, char('a' + i % 26)));
    }
    catalogueFolder(in);
    return names;
  }
  // What a stopped copy left in `into`: whole copies of the files in `from`, each catalogued,
  // no temporaries below `emptied`; the undo then takes them all back with their records
  // and leaves `emptied` empty.
  void expectWholeCopiesTheUndoTakesBack(const QString& from, const QString& into, const QStringList& copied,
                                         const QString& emptied) {
    for (const QString& name : copied) {
      EXPECT_EQ(apptest::readFile(at(into + QLatin1Char('/') + name)), apptest::readFile(at(from + QLatin1Char('/') + name)));
      EXPECT_FALSE(guidOf(into + QLatin1Char('/') + name).isEmpty()) << name.toStdString();
    }
    EXPECT_TRUE(temporariesBelow(emptied).isEmpty());
    ASSERT_TRUE(service()->canUndo());
    service()->undo();
    EXPECT_TRUE(namesIn(emptied).isEmpty());
    for (const QString& name : copied) EXPECT_TRUE(guidOf(into + QLatin1Char('/') + name).isEmpty()) << name.toStdString();
  }
  QList<ZRQtPath> files(const QStringList& names, const QString& in = QStringLiteral("Trip")) const {
    QList<ZRQtPath> paths;
    for (const QString& name : names) paths << file(in + QLatin1Char('/') + name);
    return paths;
  }
  int32_t copy(const QList<ZRQtPath>& paths, const QString& to) {
    KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(paths, folder(to));
    const int32_t result = service()->copySelection(groups);
    groups->Release();
    return result;
  }
  int32_t move(const QList<ZRQtPath>& paths, const QString& to) {
    KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(paths, folder(to));
    const int32_t result = service()->moveSelection(groups);
    groups->Release();
    return result;
  }
  int32_t trash(const QList<ZRQtPath>& paths) {
    Answers answers([](const ZRAlertRequest& request) {
      const int pressed = Answers::button(request, "Delete");
      return pressed >= 0 ? pressed : 0;
    });
    KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(paths, ZRQtPath());
    const int32_t result = service()->recycleSelection(groups);
    groups->Release();
    return result;
  }
  QStringList namesIn(const QString& relative) const {
    return QDir(at(relative)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
  }
};

TEST_F(fileop_faults, ANameTakenAfterThePreflightIsNeverReplaced) {
  write("Trip/x.jpg", "mine");
  ASSERT_TRUE(QDir().mkpath(at("Other")));
  struct Case {
    const char* what;
    QString appears;  // made when the operation begins
    std::function<int32_t()> run;
  };
  const Case cases[] = {
      {"copy", "Other/x.jpg", [&] { return copy(files({"x.jpg"}), "Other"); }},
      {"move", "Other/x.jpg", [&] { return move(files({"x.jpg"}), "Other"); }},
      {"rename", "Trip/y.jpg",
       [&] {
         Answers answers([](const ZRAlertRequest& request) {
           if (request.kind == "dialog") typeInto("KLRenameDialog", "mNameLE", "y");
           return 0;
         });
         KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(files({"x.jpg"}), ZRQtPath());
         const int32_t result = service()->rename(groups, kFileOpContextBrowser);
         groups->Release();
         return result;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mDelegate->onBegin = [&](KLFileOpMsg&) { ASSERT_TRUE(writeBytes(at(c.appears), "theirs")); };
    Answers quiet([](const ZRAlertRequest&) { return 0; });
    const int32_t result = c.run();
    mDelegate->onBegin = nullptr;
    EXPECT_TRUE(KLFileOp::isFileExistsError(result)) << result;
    EXPECT_EQ(apptest::readFile(at(c.appears)), "theirs");
    EXPECT_EQ(apptest::readFile(at("Trip/x.jpg")), "mine");
    EXPECT_FALSE(service()->canUndo());
    EXPECT_TRUE(temporariesBelow(QString()).isEmpty());
    QFile::remove(at(c.appears));
  }
}

TEST_F(fileop_faults, AnUndoneTrashNeverReplacesWhatTookTheItemsPlace) {
  write("Trip/x.jpg", "mine");
  catalogueFolder("Trip");
  ASSERT_EQ(0, trash(files({"x.jpg"})));
  ASSERT_FALSE(QFile::exists(at("Trip/x.jpg")));
  const QString inTrash = qEnvironmentVariable("XDG_DATA_HOME") + "/Trash/files/x.jpg";
  ASSERT_EQ(apptest::readFile(inTrash), "mine");
  write("Trip/x.jpg", "theirs");
  ASSERT_TRUE(service()->canUndo());
  Answers answers([](const ZRAlertRequest&) { return 0; });
  service()->undo();
  // The new file stays as it is and the trashed one waits in the trash.
  EXPECT_EQ(apptest::readFile(at("Trip/x.jpg")), "theirs");
  EXPECT_EQ(apptest::readFile(inTrash), "mine");
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked.front().title, "Undo Error");
  EXPECT_TRUE(answers.asked.front().text.contains("blocking them")) << answers.asked.front().text.toStdString();
  EXPECT_FALSE(service()->canUndo());
  EXPECT_FALSE(service()->canRedo());
}

// Sets the rule rows of the open batch rename dialog.
void setRulesOfOpenDialog(const QList<QPair<KLBatchNameRuleType, QString>>& rows) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<KLBatchRenameDialog*>(window);
    if (!dialog) continue;
    KLRenameFileRuleContainer* container = dialog->findRuleContainer();
    while (container->nameEditors().size() < rows.size()) container->insertNameEditor(-1);
    for (int i = 0; i < rows.size(); ++i) {
      container->nameEditors().at(i)->comboBoxType()->setCurrentIndex(rows.at(i).first - 1);
      container->nameEditors().at(i)->on_lineEditText_textEdited(rows.at(i).second);
    }
  }
}

TEST_F(fileop_faults, ARenameThatFailsForOneFileUndoesOnlyWhatItRenamed) {
  write("Trip/a.jpg", "a");
  write("Trip/b.jpg", "b");
  // The second new name is taken between the question and the rename.
  mDelegate->onBegin = [&](KLFileOpMsg&) { ASSERT_TRUE(writeBytes(at("Trip/Trip02.jpg"), "theirs")); };
  Answers answers([](const ZRAlertRequest& request) {
    if (request.kind == "dialog") setRulesOfOpenDialog({{kBatchNameRuleText, "Trip"}, {kBatchNameRuleSerialNumber, "01"}});
    return 0;
  });
  KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(files({"a.jpg", "b.jpg"}), ZRQtPath());
  const int32_t result = service()->rename(groups, kFileOpContextBrowser);
  groups->Release();
  mDelegate->onBegin = nullptr;
  EXPECT_TRUE(KLFileOp::isFileExistsError(result));
  // The one file that failed is told of in words that agree with its count.
  QStringList told;
  for (const ZRAlertRequest& request : answers.asked)
    if (request.title == QLatin1String("Error Renaming Files")) told.append(request.text);
  EXPECT_EQ(QStringList{QStringLiteral("1 file could not be renamed because of an error.\n\nPress the Show Log button to see "
                                       "the errors.")},
            told);
  EXPECT_EQ(apptest::readFile(at("Trip/Trip01.jpg")), "a");
  EXPECT_EQ(apptest::readFile(at("Trip/b.jpg")), "b");
  // What was renamed can be undone, and only that: the file that was in the way stays.
  ASSERT_TRUE(service()->canUndo());
  service()->undo();
  EXPECT_EQ(apptest::readFile(at("Trip/a.jpg")), "a");
  EXPECT_EQ(apptest::readFile(at("Trip/b.jpg")), "b");
  EXPECT_EQ(apptest::readFile(at("Trip/Trip02.jpg")), "theirs");
  EXPECT_FALSE(QFile::exists(at("Trip/Trip01.jpg")));
}

// While it lives, no file of the process may grow beyond `bytes` (EFBIG past it, as a
// full disk answers ENOSPC): a real write failure in the middle of a copy.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    mOldHandler = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &mOld);
    rlimit limit = mOld;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &mOld);
    std::signal(SIGXFSZ, mOldHandler);
  }

 private:
  rlimit mOld{};
  void (*mOldHandler)(int) = nullptr;
};

TEST_F(fileop_faults, AWriteFailureMidCopyLeavesOnlyWholeCopiesAndTheyCanBeUndone) {
  QStringList names;
  for (int i = 0; i < 6; ++i) {
    const QString name = QStringLiteral("p%1.jpg").arg(i);
    write("Trip/" + name, QByteArray(20000, char('a' + i)));
    names << name;
  }
  write("Trip/big.jpg", QByteArray(6 * 1024 * 1024, 'b'));
  names.insert(3, "big.jpg");
  ASSERT_TRUE(QDir().mkpath(at("Other")));
  Answers quiet([](const ZRAlertRequest&) { return 0; });
  int32_t result = 0;
  {
    const FileSizeLimit limit(4 * 1024 * 1024);
    result = copy(files(names), "Other");
  }
  EXPECT_EQ(result, EFBIG);
  // The three copies before the big file are whole; nothing of the big one is left.
  EXPECT_EQ(namesIn("Other"), (QStringList{"p0.jpg", "p1.jpg", "p2.jpg"}));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(apptest::readFile(at(QStringLiteral("Other/p%1.jpg").arg(i))), QByteArray(20000, char('a' + i)));
  // The copies made are undoable.
  ASSERT_TRUE(service()->canUndo());
  service()->undo();
  EXPECT_TRUE(namesIn("Other").isEmpty());
  EXPECT_EQ(namesIn("Trip").size(), 7);
}

// The photos copied before a write failure keep the settings the copy gave them (the
// settings of a whole operation are stored together at its end, the failure's included),
// on disk as well, and the undo takes them back with the copies.
TEST_F(fileop_faults, AWriteFailureMidCopyKeepsTheSettingsOfTheCopiesMadeBeforeIt) {
  QStringList names;
  for (int i = 0; i < 4; ++i) {
    const QString name = QStringLiteral("p%1.jpg").arg(i);
    write("Trip/" + name, QByteArray(20000, char('a' + i)));
    names << name;
  }
  write("Trip/big.jpg", QByteArray(6 * 1024 * 1024, 'b'));
  names.insert(2, "big.jpg");
  catalogueFolder("Trip");
  for (int i = 0; i < 4; ++i) storeSettings(QStringLiteral("Trip/p%1.jpg").arg(i), QByteArray("exposure=") + char('0' + i));
  ASSERT_TRUE(QDir().mkpath(at("Other")));
  Answers quiet([](const ZRAlertRequest&) { return 0; });
  int32_t result = 0;
  {
    const FileSizeLimit limit(4 * 1024 * 1024);
    result = copy(files(names), "Other");
  }
  EXPECT_EQ(result, EFBIG);
  ASSERT_EQ(namesIn("Other"), (QStringList{"p0.corvane", "p0.jpg", "p1.corvane", "p1.jpg"}));
  // Read back from the settings database itself, not from what the service holds.
  ZRNDService::shutdownService();
  ASSERT_EQ(0, startSettings());
  EXPECT_EQ(settingsOf("Other/p0.jpg"), "exposure=0");
  EXPECT_EQ(settingsOf("Other/p1.jpg"), "exposure=1");
  EXPECT_EQ(settingsOf("Trip/p3.jpg"), "exposure=3");
  ASSERT_TRUE(service()->canUndo());
  service()->undo();
  EXPECT_TRUE(namesIn("Other").isEmpty());
  EXPECT_TRUE(guidOf("Other/p0.jpg").isEmpty());
  EXPECT_EQ(settingsOf("Trip/p0.jpg"), "exposure=0");
}

// A settings service whose saved settings cannot be read for one photo.
class FailingSettings : public FakeNDService {
 public:
  QString failing;
  int32_t getSettingTypesForPhoto(const QString& guid, QList<QString>& types) override {
    if (guid == failing) return EIO;
    return FakeNDService::getSettingTypesForPhoto(guid, types);
  }
};

TEST_F(fileop_faults, APhotoWhoseRecordsCannotBeSavedStaysWithItsSidecarAndIsReported) {
  write("Trip/k.jpg", "k");
  write("Trip/m.jpg", "m");
  catalogueFolder("Trip");
  ZRNDService::shutdownService();
  auto* failing = new FailingSettings();
  failing->failing = guidOf("Trip/k.jpg");
  ZRNDService::setSharedInstance(failing);
  write("Trip/k.corvane", "k settings");
  const int32_t result = trash(files({"k.jpg", "m.jpg"}));
  EXPECT_EQ(result, EIO);
  // The photo stays whole: its file, its sidecar, its record.
  EXPECT_EQ(apptest::readFile(at("Trip/k.jpg")), "k");
  EXPECT_EQ(apptest::readFile(at("Trip/k.corvane")), "k settings");
  EXPECT_FALSE(guidOf("Trip/k.jpg").isEmpty());
  // The other went, and that can be undone.
  EXPECT_FALSE(QFile::exists(at("Trip/m.jpg")));
  ASSERT_TRUE(service()->canUndo());
  service()->undo();
  EXPECT_EQ(apptest::readFile(at("Trip/m.jpg")), "m");
  EXPECT_FALSE(guidOf("Trip/m.jpg").isEmpty());
  ZRNDService::setSharedInstance(nullptr);
  failing->Release();
}

// Cancels the running progress once that many photos were copied: a copy asks the settings
// service for the source's sidecar settings once the photo's file and record are made.
class CancelAfterCopies : public FakeNDService {
 public:
  explicit CancelAfterCopies(int count) : mCount(count) {}
  int32_t updateFromSidecarByPhotoPath(const ZRQtPath& photo, bool& changed) override {
    if (++mSeen == mCount) MavrelProgressMgr::sharedInstance()->cancel();
    return FakeNDService::updateFromSidecarByPhotoPath(photo, changed);
  }

 private:
  const int mCount;
  std::atomic<int> mSeen{0};
};

// What was copied before the cancel stays, whole and catalogued (the catalogue follows the
// disk although the operation's records commit only at its end), and the undo takes the
// copies back with their records.
TEST_F(fileop_faults, ACancelHalfWayKeepsWholeCopiesAndUndoTakesThemBack) {
  const QStringList names = writePhotos("Trip", 100, 3, 2000);
  ASSERT_TRUE(QDir().mkpath(at("Other")));
  ZRNDService::shutdownService();
  auto* canceller = new CancelAfterCopies(40);
  ZRNDService::setSharedInstance(canceller);
  const int32_t result = copy(files(names), "Other");
  EXPECT_EQ(result, kUserCancelledErr);
  // The settings are given on a thread of their own, a few photos behind the copies: the
  // cancel comes from there and is answered at the copy's next progress report.
  const QStringList copied = namesIn("Other");
  EXPECT_GE(copied.size(), 40);
  EXPECT_LT(copied.size(), 100);
  expectWholeCopiesTheUndoTakesBack("Trip", "Other", copied, "Other");
  ZRNDService::setSharedInstance(nullptr);
  canceller->Release();
}

// A settings service that cannot copy the settings of one photo.
class FailingCopies : public FakeNDService {
 public:
  QString failing;
  int32_t copySettingsForPhotos(const QString& fromGuid, const QString& toGuid) override {
    if (fromGuid == failing) return EIO;
    return FakeNDService::copySettingsForPhotos(fromGuid, toGuid);
  }
};

// The settings of copied photos are given beside the copies: one that fails stops the copy
// at a later photo with its code, the photos handed on before the stop still get theirs,
// and everything copied is whole, catalogued and taken back by the undo.
TEST_F(fileop_faults, ACopiedPhotoWhoseSettingsFailStopsTheCopyAndItCanBeUndone) {
  const QStringList names = writePhotos("Trip", 30, 2, 1000);
  ASSERT_TRUE(QDir().mkpath(at("Other")));
  ZRNDService::shutdownService();
  auto* settings = new FailingCopies();
  ZRNDService::setSharedInstance(settings);
  for (const QString& name : names) storeSettings("Trip/" + name, name.toUtf8());
  settings->failing = guidOf("Trip/p10.jpg");
  Answers quiet([](const ZRAlertRequest&) { return 0; });
  EXPECT_EQ(copy(files(names), "Other"), EIO);
  const QStringList copied = namesIn("Other");
  EXPECT_GT(copied.size(), 10);
  EXPECT_LT(copied.size(), 30);
  for (const QString& name : copied) {
    if (name != "p10.jpg") {
      EXPECT_EQ(settingsOf("Other/" + name), name.toUtf8()) << name.toStdString();
    }
  }
  EXPECT_TRUE(settingsOf("Other/p10.jpg").isEmpty());
  expectWholeCopiesTheUndoTakesBack("Trip", "Other", copied, "Other");
  ZRNDService::setSharedInstance(nullptr);
  settings->Release();
  ASSERT_EQ(0, startSettings());
}

// Records, on the thread of each call, the copies given their settings and the writes of
// the sidecars held so far; the first such write fails, and the batch's end answers it as
// the settings service does.
class RecordsSidecarWrites : public FakeNDService {
 public:
  struct Write {
    std::thread::id thread;
    QStringList handled;  // the copies given their settings before the write
  };
  std::mutex mutex;
  std::thread::id batchThread;
  QStringList handled;
  QList<Write> writes;
  int32_t failure = 0;

  int32_t beginSidecarBatch() override {
    std::lock_guard<std::mutex> lock(mutex);
    batchThread = std::this_thread::get_id();
    return 0;
  }
  int32_t endSidecarBatch() override {
    std::lock_guard<std::mutex> lock(mutex);
    return failure;
  }
  int32_t writeSidecarBatchSoFar() override {
    std::lock_guard<std::mutex> lock(mutex);
    writes.append({std::this_thread::get_id(), handled});
    if (writes.size() > 1) return 0;
    failure = EIO;
    return failure;
  }
  int32_t copySettingsForCopiedPhoto(const ZRQtPath& source, const QString& sourceGuid, const ZRQtPath& copy,
                                     const QString& copyGuid) override {
    const int32_t result = FakeNDService::copySettingsForCopiedPhoto(source, sourceGuid, copy, copyGuid);
    std::lock_guard<std::mutex> lock(mutex);
    handled.append(copy.text());
    return result;
  }
};

// A folder tree is copied with its sidecars written folder by folder as the copy goes on:
// on the batch's thread, each time once a whole folder's photos (and those of the folders
// before it) have their settings, and only when enough photos came since the last write;
// the rest waits for the batch's end. A failed write stops nothing: every photo is copied
// with its settings, and the failure is the copy's answer.
TEST_F(fileop_faults, ACopiedTreeWritesItsSidecarsFolderByFolderAndAFailedWriteIsTheAnswer) {
  // Whatever order the folders come in, the sidecars are written once before the end.
  const QMap<QString, int> folders{{"Trip/A", 80}, {"Trip/B", 80}, {"Trip/C", 3}, {"Trip/D", 3}};
  ZRNDService::shutdownService();
  auto* settings = new RecordsSidecarWrites();
  ZRNDService::setSharedInstance(settings);
  for (auto it = folders.constBegin(); it != folders.constEnd(); ++it) {
    for (const QString& name : writePhotos(it.key(), it.value(), 2, 500))
      storeSettings(it.key() + QLatin1Char('/') + name, name.toUtf8());
  }
  ASSERT_TRUE(QDir().mkpath(at("Other")));
  Answers quiet([](const ZRAlertRequest&) { return 0; });
  EXPECT_EQ(copy({folder("Trip")}, "Other"), EIO);

  ASSERT_EQ(settings->writes.size(), 1);
  QSet<QString> before;
  for (const RecordsSidecarWrites::Write& write : settings->writes) {
    EXPECT_EQ(write.thread, settings->batchThread);
    // Whole folders only, and at least kWriteAtLeast photos more than at the write before.
    int whole = 0;
    for (auto it = folders.constBegin(); it != folders.constEnd(); ++it) {
      const QString copied = at("Other/" + it.key());
      const int count = static_cast<int>(std::count_if(write.handled.begin(), write.handled.end(), [&](const QString& path) {
        return QFileInfo(path).path() == copied;
      }));
      EXPECT_TRUE(count == 0 || count == it.value()) << it.key().toStdString() << ": " << count;
      whole += count;
    }
    EXPECT_EQ(whole, write.handled.size());
    EXPECT_GE(write.handled.size() - before.size(), static_cast<int>(KLFileOpSettingsCopier::kWriteAtLeast));
    before = QSet<QString>(write.handled.begin(), write.handled.end());
  }
  EXPECT_EQ(settings->handled.size(), 166);
  for (auto it = folders.constBegin(); it != folders.constEnd(); ++it) {
    for (int i = 0; i < it.value(); ++i) {
      const QString name = QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));  // as writePhotos names them
      EXPECT_EQ(settingsOf("Other/" + it.key() + QLatin1Char('/') + name), name.toUtf8()) << name.toStdString();
    }
  }
  ZRNDService::setSharedInstance(nullptr);
  settings->Release();
  ASSERT_EQ(0, startSettings());
}

// A folder's files are copied on helper threads ahead of the records the operation gives
// them one after another. Stopped part-way, by a write failure or by a cancel, the copy
// leaves only what the operation took for its own (whole, catalogued, taken back by the
// undo), never a copy a helper made ahead of it.
TEST_F(fileop_faults, AFolderCopyStoppedPartWayLeavesOnlyTheCopiesItRecorded) {
  struct Case {
    const char* what;
    const char* folder;
    int cancelAfter;    // photos, 0: none
    int32_t expected;
    int fewestCopies;   // the settings thread raises the cancel a few photos behind the copies
    int mostCopies;
  };
  const Case cases[] = {
      {"write failure", "Big", 0, EFBIG, 0, 100},
      {"cancel", "Many", 40, kUserCancelledErr, 40, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString source = QString::fromLatin1(c.folder);
    if (c.expected == EFBIG) write(source + "/big.jpg", QByteArray(6 * 1024 * 1024, 'b'));
    writePhotos(source, 100, 3, 3000);
    const QString target = QStringLiteral("Into%1").arg(source);
    ASSERT_TRUE(QDir().mkpath(at(target)));
    CancelAfterCopies* canceller = nullptr;
    if (c.cancelAfter > 0) {
      ZRNDService::shutdownService();
      canceller = new CancelAfterCopies(c.cancelAfter);
      ZRNDService::setSharedInstance(canceller);
    }
    Answers quiet([](const ZRAlertRequest&) { return 0; });
    int32_t result = 0;
    {
      std::optional<FileSizeLimit> limit;
      if (c.expected == EFBIG) limit.emplace(4 * 1024 * 1024);
      result = copy({folder(source)}, target);
    }
    EXPECT_EQ(result, c.expected);
    const QString copiedFolder = target + QLatin1Char('/') + source;
    const QStringList copied = namesIn(copiedFolder);
    EXPECT_GE(copied.size(), c.fewestCopies);
    EXPECT_LE(copied.size(), c.mostCopies);
    EXPECT_FALSE(copied.contains("big.jpg"));
    expectWholeCopiesTheUndoTakesBack(source, copiedFolder, copied, target);
    EXPECT_EQ(namesIn(source).size(), c.expected == EFBIG ? 101 : 100);
    if (canceller) {
      ZRNDService::setSharedInstance(nullptr);
      canceller->Release();
      ASSERT_EQ(0, startSettings());
    }
  }
}

TEST_F(fileop_faults, DeleteAndTrashNeverFollowALinkAndAFolderNeverGoesIntoItself) {
  write("Outside/keep.jpg", "keep");
  write("Trip/Sub/a.jpg", "a");
  ASSERT_EQ(0, ::symlink(QFile::encodeName(at("Outside")).constData(), QFile::encodeName(at("Trip/Sub/link")).constData()));
  write("Gone/b.jpg", "b");
  ASSERT_EQ(0, ::symlink(QFile::encodeName(at("Outside")).constData(), QFile::encodeName(at("Gone/link")).constData()));

  EXPECT_EQ(-1, copy({folder("Trip")}, "Trip/Sub"));
  EXPECT_EQ(-1, move({folder("Trip")}, "Trip/Sub"));
  EXPECT_EQ(-1, move({folder("Trip/Sub")}, "Trip/Sub"));
  EXPECT_TRUE(QFile::exists(at("Trip/Sub/a.jpg")));

  ASSERT_EQ(0, trash({folder("Trip")}));
  EXPECT_FALSE(QFile::exists(at("Trip")));
  KLFileOpItemGroups* groups = KLFileOpItemGroups::loadFromPaths({folder("Gone")});
  EXPECT_EQ(0, apptest::services().fileOps().deleteSelection(groups));
  groups->Release();
  EXPECT_FALSE(QFile::exists(at("Gone")));
  EXPECT_EQ(apptest::readFile(at("Outside/keep.jpg")), "keep");
  service()->undo();
  EXPECT_TRUE(QFileInfo(at("Trip/Sub/link")).isSymLink());
  EXPECT_EQ(apptest::readFile(at("Outside/keep.jpg")), "keep");
}

TEST_F(fileop_faults, NamesWithPatternCharactersAndANewLineAreJustNames) {
  const QString odd = QStringLiteral("a*[b\nc].jpg");
  write("Trip/" + odd, "odd");
  write("Trip/ab.jpg", "plain");
  ASSERT_TRUE(QDir().mkpath(at("Other")));
  ASSERT_EQ(0, copy(files({odd}), "Other"));
  EXPECT_EQ(apptest::readFile(at("Other/" + odd)), "odd");
  EXPECT_EQ(namesIn("Other"), QStringList{odd});
  ASSERT_EQ(0, trash(files({odd})));
  EXPECT_EQ(apptest::readFile(at("Trip/ab.jpg")), "plain");
  service()->undo();
  EXPECT_EQ(apptest::readFile(at("Trip/" + odd)), "odd");
}

}  // namespace
}  // namespace fileoptest
