// Seeded chains of what a user does to a small catalogued library, through the window:
// ratings, labels, keywords and titles, moves (dragged onto the folders pane), copies
// (Edit > Copy and Paste), renames, trash, Undo and Redo of the file commands, a photo
// rewritten by another program, a restart, and the folders opened in a second catalogue
// (a fresh home) and then in the first again. A model says what each photo must be; after
// each part of a chain every photo keeps its record (guid), its marks and its settings as
// sqlite3 and Python's sqlite3 and plistlib read the catalogue's and the settings' files,
// the files are byte for byte what the model says, and the grid of each folder and the
// metadata pane show what the catalogue holds. A chain that fails prints its seed and its
// steps.
#include "BrowseWindowSupport.h"
#include "CatalogueFileSupport.h"
#include "DevelopSupport.h"
#include "PointerDragSupport.h"
#include "RunProgram.h"

#include <ZRQtNd/ZRNDService.h>

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDialogButtonBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>

#include <random>

namespace {

using wintest::WindowTest;

QString library() { return wintest::homePath(QStringLiteral("Library")); }
QString folderPath(const QString& folder) { return library() + QLatin1Char('/') + folder; }

QByteArray sha1Of(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
                                        : QByteArray("<missing>");
}

// ---- The model ---------------------------------------------------------------------------------

struct Photo {
  int token = 0;   // which photo it is, whatever its name and place
  QString folder;  // "A" or "B"
  QString name;
  QString guid;    // empty: a copy whose record is not known yet
  int rating = 0;
  QString label;
  QString keywords;
  QString title;
  QString exposure;  // the develop exposure it was given ("" none)
  QString checksum;  // its develop record's checksum in the settings store ("" none)
  QByteArray sha1;
  bool alive = true;
  QString path() const { return folderPath(folder) + QLatin1Char('/') + name; }
  QString text() const {
    return QStringLiteral("%1/%2 %3 r%4 '%5' k'%6' t'%7' e'%8'")
        .arg(folder, name, guid)
        .arg(rating)
        .arg(label, keywords, title, exposure);
  }
};

struct Model {
  QList<Photo> photos;
  int serial = 1;  // for new names and values
  QList<Photo*> alive() {
    QList<Photo*> out;
    for (Photo& p : photos)
      if (p.alive) out.append(&p);
    return out;
  }
  Photo* at(const QString& folder, const QString& name) {
    for (Photo& p : photos)
      if (p.alive && p.folder == folder && p.name == name) return &p;
    return nullptr;
  }
  QJsonObject json() const {
    QJsonArray list;
    for (const Photo& p : photos)
      list.append(QJsonObject{{"token", p.token}, {"folder", p.folder}, {"name", p.name}, {"guid", p.guid}, {"rating", p.rating},
                              {"label", p.label}, {"keywords", p.keywords}, {"title", p.title},
                              {"exposure", p.exposure}, {"checksum", p.checksum},
                              {"sha1", QString::fromLatin1(p.sha1)}, {"alive", p.alive}});
    return QJsonObject{{"photos", list}, {"serial", serial}};
  }
  static Model fromJson(const QJsonObject& object) {
    Model model;
    model.serial = object.value("serial").toInt();
    for (const QJsonValue& value : object.value("photos").toArray()) {
      const QJsonObject o = value.toObject();
      Photo p;
      p.token = o.value("token").toInt();
      p.folder = o.value("folder").toString();
      p.name = o.value("name").toString();
      p.guid = o.value("guid").toString();
      p.rating = o.value("rating").toInt();
      p.label = o.value("label").toString();
      p.keywords = o.value("keywords").toString();
      p.title = o.value("title").toString();
      p.exposure = o.value("exposure").toString();
      p.checksum = o.value("checksum").toString();
      p.sha1 = o.value("sha1").toString().toLatin1();
      p.alive = o.value("alive").toBool();
      model.photos.append(p);
    }
    return model;
  }
};

// ---- The chains ----------------------------------------------------------------------------------

enum Op { kRate, kLabel, kKeyword, kTitle, kMove, kCopy, kRename, kTrash, kUndo, kRedo, kRewrite, kOpCount };
const char* const kOpNames[] = {"rate", "label", "keyword", "title", "move", "copy", "rename", "trash", "undo", "redo", "rewrite"};
bool isFileOp(Op op) { return op == kMove || op == kCopy || op == kRename || op == kTrash; }

struct Step {
  Op op;
  uint32_t pick;   // which live photo (modulo their count)
  uint32_t value;  // what it is given
};

// The steps of a seed: ten, Undo only right after a file command, Redo only right after an
// Undo. mt19937's numbers are the same everywhere; they are taken modulo here, never through
// a distribution (whose results the library chooses).
std::vector<Step> chainOf(uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<Step> steps;
  Op previous = kRate;
  while (steps.size() < 10) {
    const Op op = static_cast<Op>(random() % kOpCount);
    if (op == kUndo && !isFileOp(previous)) continue;
    if (op == kRedo && previous != kUndo) continue;
    steps.push_back({op, static_cast<uint32_t>(random()), static_cast<uint32_t>(random())});
    previous = op;
  }
  return steps;
}

QString describe(uint32_t seed, const std::vector<Step>& steps) {
  QStringList parts;
  for (const Step& s : steps) parts << QStringLiteral("%1(%2,%3)").arg(QString::fromLatin1(kOpNames[s.op])).arg(s.pick % 7).arg(s.value % 97);
  return QStringLiteral("seed %1: %2").arg(seed).arg(parts.join(' '));
}

const char* const kLabels[] = {"Red", "Yellow", "Green", "Blue", "Purple"};

class CatalogueChains : public WindowTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  QString stateFile() const { return wintest::homePath(QStringLiteral("chain-model.json")); }
  void save(const Model& model) {
    QFile file(stateFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QJsonDocument(model.json()).toJson());
  }
  Model load() {
    QFile file(stateFile());
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return Model::fromJson(QJsonDocument::fromJson(file.readAll()).object());
  }

  // ---- The window, as a user drives it ----
  static bool showFolder(const QString& folder) {
    const auto here = [&] { return wintest::browse()->currentFolder().text() == folderPath(folder); };
    // A click that comes while the browser is still busy with what came before does nothing:
    // the user clicks again.
    for (int attempt = 0; attempt < 4 && !here(); ++attempt) {
      wintest::clickFoldersRow(folder);
      wintest::waitUntil(here, 3000);
    }
    const bool shown = here();
    if (!shown) ADD_FAILURE() << "folder " << folder.toStdString() << " not shown; the browser shows " << wintest::browse()->currentFolder().text().toStdString();
    return shown;
  }
  static bool select(const Photo& p) {
    return showFolder(p.folder) && wintest::waitUntil([&] { return wintest::gridNames().contains(p.name); }, 15000) &&
           wintest::selectInGrid({p.name});
  }
  static QTreeView* foldersTree() {
    return wintest::find<QTreeView>([](QTreeView* view) {
      return view->isVisible() && dynamic_cast<BRFoldersPaneModel*>(view->model()) != nullptr;
    });
  }
  static void answerReplace() {
    wintest::whenModal([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return false;
      for (QAbstractButton* button : box->buttons())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("Replace")) {
          wintest::click(button);
          return true;
        }
      return false;
    });
  }
  static void answerRename(const QString& base) {
    wintest::whenModal([base](QWidget* modal) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (dialog == nullptr || dialog->objectName() != QStringLiteral("KLRenameDialog")) return false;
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("mNameLE"));
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      if (field == nullptr || buttons == nullptr) return false;
      wintest::pasteInto(field, base);
      if (field->text() != base) return false;
      wintest::click(buttons->button(QDialogButtonBox::Ok));
      return true;
    });
  }
  static void turnOnSidecars() {
    wintest::whenModal([](QWidget* modal) {
      auto* box = modal->findChild<QCheckBox*>(QStringLiteral("saveCorvaneSidecarFiles"));
      if (box == nullptr) return false;
      auto* tabs = modal->findChild<QTabWidget*>(QStringLiteral("tabWidget"));
      for (int i = 0; tabs != nullptr && i < tabs->count(); ++i)
        if (tabs->widget(i)->isAncestorOf(box)) wintest::click(tabs->tabBar(), tabs->tabBar()->tabRect(i).center());
      wintest::settle(200);
      if (!box->isChecked()) wintest::click(box, QPoint(8, box->height() / 2));
      auto* buttons = modal->findChild<QDialogButtonBox*>();
      if (buttons == nullptr || buttons->button(QDialogButtonBox::Ok) == nullptr) return false;
      wintest::click(buttons->button(QDialogButtonBox::Ok));
      return true;
    });
    ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Preferences")}));
    wintest::settle(500);
  }
  static bool backToBrowse() {
    wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
    return wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); });
  }
  bool start() {
    wintest::answerFirstBrowseQuestion(folderPath(QStringLiteral("A")));
    if (!launch({folderPath(QStringLiteral("A"))})) return false;
    wintest::closeWelcome();
    return wintest::waitUntil([] { return wintest::browse() != nullptr && wintest::browse()->currentFolder().isFolder(); });
  }

  // ---- What the files say ----
  // The develop records' checksums in the settings store, by guid, as Python reads them.
  static QMap<QString, QString> storedChecksums() {
    QMap<QString, QString> out;
    const QString folder = ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text() + QStringLiteral("/NDService");
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) {
      if (file.fileName().endsWith(QLatin1String("-wal")) || file.fileName().endsWith(QLatin1String("-shm"))) continue;
      QProcess python;
      python.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import sqlite3, plistlib, sys\n"
                                   "c = sqlite3.connect('file:' + sys.argv[1] + '?mode=ro', uri=True)\n"
                                   "for g, t, r in c.execute('SELECT guid, type, record FROM settings'):\n"
                                   "  if t == 'com.mavrelsoftware.hbx.processplugin': print(g, plistlib.loads(r).get('checksum', '-'))\n"),
                    file.filePath()});
      if (!python.waitForFinished(30000) || python.exitCode() != 0) continue;
      for (const QString& line : QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        const QStringList parts = line.split(' ');
        if (parts.size() == 2) out.insert(parts[0], parts[1]);
      }
    }
    return out;
  }
  // The entries of a sidecar, as plistlib counts them (-1 when there is no file).
  static int sidecarEntries(const QString& sidecar) {
    if (!QFileInfo::exists(sidecar)) return -1;
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import plistlib, sys\nprint(len(plistlib.load(open(sys.argv[1], 'rb')).get('Photos', {})))\n"),
                  sidecar});
    if (!python.waitForFinished(30000) || python.exitCode() != 0) return -2;
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed().toInt();
  }
  // What the model says and the catalogue's file, the settings' file and the disk hold,
  // compared; empty when they agree. Copies made since are given their guids here.
  QStringList differences(Model& model, bool catalogueOwnMarks = true) {
    QStringList out;
    const QMap<QString, QString> checksums = storedChecksums();
    int alive = 0;
    for (Photo& p : model.photos) {
      if (!p.alive) continue;
      ++alive;
      const wintest::CataloguedPhoto held = wintest::cataloguedPhoto(p.path());
      if (!held.found) {
        out << p.text() + QStringLiteral(": not catalogued");
        continue;
      }
      if (p.guid.isEmpty()) p.guid = held.guid;
      if (held.guid != p.guid) out << p.text() + QStringLiteral(": record ") + held.guid;
      if (catalogueOwnMarks) {
        if (held.rating != p.rating || held.label != p.label || held.keywords != p.keywords || held.title != p.title)
          out << p.text() + QStringLiteral(": holds ") + held.describe();
      }
      if (sha1Of(p.path()) != p.sha1) out << p.text() + QStringLiteral(": other bytes");
      if (checksums.value(held.guid) != p.checksum)
        out << p.text() + QStringLiteral(": settings '%1'").arg(checksums.value(held.guid));
    }
    const QStringList all = wintest::sqliteRows(
        wintest::catalogueDatabaseFile(),
        QStringLiteral("SELECT count(*) FROM items WHERE type = 2 AND (parent_key = %1 OR parent_key = %2);")
            .arg(wintest::sqlText(folderPath(QStringLiteral("A"))), wintest::sqlText(folderPath(QStringLiteral("B")))));
    if (all.value(0).toInt() != alive) out << QStringLiteral("the catalogue holds %1 photos, not %2").arg(all.value(0)).arg(alive);
    return out;
  }
  // Waits until the model and the files agree (the catalogue follows a moment later).
  bool agrees(Model& model, QStringList& found, bool catalogueOwnMarks = true, int milliseconds = 25000) {
    return wintest::waitUntil([&] { return (found = differences(model, catalogueOwnMarks)).isEmpty(); }, milliseconds);
  }
  // The grids of both folders list the model's photos, and the metadata pane shows a
  // photo's keywords as the catalogue holds them.
  QStringList viewDifferences(Model& model) {
    QStringList out;
    for (const QString& folder : {QStringLiteral("A"), QStringLiteral("B")}) {
      QStringList names;
      for (Photo* p : model.alive())
        if (p->folder == folder) names << p->name;
      names.sort();
      if (!showFolder(folder)) {
        out << QStringLiteral("folder %1 not shown").arg(folder);
        continue;
      }
      if (!wintest::waitUntil([&] { return wintest::gridNames() == names; }, 15000))
        out << QStringLiteral("the grid of %1 shows %2, not %3").arg(folder, wintest::gridNames().join(','), names.join(','));
      for (Photo* p : model.alive()) {
        if (p->folder != folder || p->keywords.isEmpty()) continue;
        if (!wintest::selectInGrid({p->name})) continue;
        if (!wintest::waitUntil([&] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == p->keywords; }, 10000))
          out << p->text() + QStringLiteral(": the pane shows keywords '%1'").arg(wintest::fieldText(QStringLiteral("mKeywordsText")));
        break;
      }
    }
    return out;
  }

  // ---- One step: done in the window, and to the model ----
  bool perform(Model& model, const Step& step, QString& what) {
    QList<Photo*> alive = model.alive();
    if (alive.isEmpty() && step.op != kUndo && step.op != kRedo) {
      what = QStringLiteral("nothing left");
      return true;
    }
    Photo* p = alive.isEmpty() ? nullptr : alive.at(static_cast<int>(step.pick % alive.size()));
    const int n = model.serial++;
    what = QString::fromLatin1(kOpNames[step.op]) + (p ? QStringLiteral(" ") + p->folder + '/' + p->name : QString());
    switch (step.op) {
      case kRate: {
        // The digit keys 1 to 5 rate (0 is the Purple label's).
        const int stars = static_cast<int>(step.value % 5) + 1;
        if (!select(*p)) return false;
        wintest::key(Qt::Key_0 + stars);
        p->rating = stars;
        return true;
      }
      case kLabel: {
        const QString label = QString::fromLatin1(kLabels[step.value % 5]);
        if (!select(*p) || !wintest::submenuEntry(QStringLiteral("Photo"), QStringLiteral("Color"), label)) return false;
        p->label = label;
        return true;
      }
      case kKeyword: {
        const QString keyword = QStringLiteral("k%1").arg(n);
        if (!select(*p)) return false;
        auto* field = qobject_cast<QPlainTextEdit*>(wintest::named(QStringLiteral("mKeywordsText")));
        if (field == nullptr) return false;
        wintest::clickToFocus(field);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, keyword);
        if (!wintest::clickCell(p->name)) return false;
        p->keywords = keyword;
        return true;
      }
      case kTitle: {
        const QString title = QStringLiteral("t%1").arg(n);
        if (!select(*p)) return false;
        // The title sits in the metadata pane's IPTC section.
        if (wintest::named(QStringLiteral("mTitleEdit")) == nullptr)
          if (QAbstractButton* iptc = wintest::button(QStringLiteral("IPTC"))) wintest::click(iptc);
        QLineEdit* field = nullptr;
        if (!wintest::waitUntil([&] {
              field = qobject_cast<QLineEdit*>(wintest::named(QStringLiteral("mTitleEdit")));
              return field != nullptr && field->isVisible() && field->isEnabled();
            }, 5000))
          return false;
        wintest::typeInto(field, title, true);
        p->title = title;
        return true;
      }
      case kMove:
      case kCopy: {
        const QString other = p->folder == QLatin1String("A") ? QStringLiteral("B") : QStringLiteral("A");
        if (!select(*p)) return false;
        Photo* there = model.at(other, p->name);
        if (there != nullptr) answerReplace();
        if (step.op == kMove) {
          QTreeView* tree = foldersTree();
          const QModelIndexList row = tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, other, 1,
                                                           Qt::MatchExactly | Qt::MatchRecursive);
          if (row.isEmpty()) return false;
          if (!wintest::pointerDrag(wintest::browseGrid()->viewport(), wintest::gridCellAt(p->name), tree->viewport(),
                                    tree->visualRect(row.first()).center()))
            return false;
        } else {
          if (!wintest::menu({QStringLiteral("Edit"), QStringLiteral("Copy")}) || !showFolder(other) ||
              !wintest::menu({QStringLiteral("Edit"), QStringLiteral("Paste")}))
            return false;
        }
        if (there != nullptr) there->alive = false;
        if (step.op == kMove) {
          p->folder = other;
        } else {
          Photo copy = *p;
          copy.token = 100 + n;
          copy.folder = other;
          copy.guid.clear();
          model.photos.append(copy);
        }
        return true;
      }
      case kRename: {
        const QString base = QStringLiteral("R%1").arg(n);
        if (!select(*p)) return false;
        answerRename(base);
        if (!wintest::menu({QStringLiteral("Edit"), QStringLiteral("Rename File")})) return false;
        p->name = base + QStringLiteral(".jpg");
        return true;
      }
      case kTrash: {
        if (!select(*p)) return false;
        wintest::answerMessage(QStringLiteral("Delete"));
        if (!wintest::menu({QStringLiteral("Edit"), QStringLiteral("Delete")})) return false;
        p->alive = false;
        return true;
      }
      case kUndo:
      case kRedo:
        return false;  // run() gives them: they need the command before them
      case kRewrite: {
        const QString edited = wintest::homePath(QStringLiteral("rewrite-%1.jpg").arg(n));
        const std::string path = p->path().toStdString();
        if (zrtest::RunProgram({"/usr/bin/convert", path, "-negate", "-resize", QStringLiteral("%1x%2!").arg(40 + n % 20).arg(30).toStdString(),
                                edited.toStdString()}) != 0)
          return false;
        if (zrtest::RunProgram({"/usr/bin/exiftool", "-q", "-overwrite_original", "-Make=X", edited.toStdString()}) != 0) return false;
        if (zrtest::RunProgram({"/bin/sh", "-c", "cat \"$1\" > \"$2\"", "sh", edited.toStdString(), path}) != 0) return false;
        p->sha1 = sha1Of(p->path());
        return true;
      }
      default: return false;
    }
  }

  // Runs the steps [from, to) of the chain, each checked before the next. Undo comes only
  // right after a file command and Redo right after its Undo: the model before and after
  // that command is all they need.
  void run(Model& model, const std::vector<Step>& steps, size_t from, size_t to, const QString& chain) {
    Model before, after;
    Op command = kRate;
    for (size_t i = from; i < to; ++i) {
      const Step& step = steps[i];
      QString what = QString::fromLatin1(kOpNames[step.op]);
      if (step.op == kUndo) {
        if (!wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo")})) {
          ADD_FAILURE() << chain.toStdString() << "\nstep " << i << ": Edit > Undo could not be chosen";
          return;
        }
        // What the command changed is as it was before it; a copy it made is gone.
        const int serial = model.serial;
        model = before;
        model.serial = serial;
      } else if (step.op == kRedo) {
        // Redone, a command meets what its undo brought back and asks again: Replace.
        if (command == kMove || command == kCopy) answerReplace();
        if (!wintest::menu({QStringLiteral("Edit"), QStringLiteral("Redo")})) {
          ADD_FAILURE() << chain.toStdString() << "\nstep " << i << ": Edit > Redo could not be chosen";
          return;
        }
        // As the command left it; a copy made again is a new photo with a record of its own.
        const int serial = model.serial;
        QSet<int> earlier;
        for (const Photo& p : before.photos) earlier.insert(p.token);
        model = after;
        model.serial = serial;
        for (Photo& p : model.photos)
          if (!earlier.contains(p.token)) p.guid.clear();
      } else {
        const Model was = model;
        if (!perform(model, step, what)) {
          ADD_FAILURE() << chain.toStdString() << "\nstep " << i << " (" << what.toStdString() << ") could not be given";
          return;
        }
        if (isFileOp(step.op)) {
          before = was;
          command = step.op;
        }
      }
      QStringList found;
      if (!agrees(model, found)) {
        ADD_FAILURE() << chain.toStdString() << "\nafter step " << i << " (" << what.toStdString() << "):\n"
                      << found.join('\n').toStdString();
        return;
      }
      if (isFileOp(step.op)) after = model;  // its copies' guids learned
    }
  }
};

TEST_P(CatalogueChains, EveryPhotoKeepsItsRecordMarksAndSettingsThroughAChain) {
  const uint32_t seed = GetParam();
  const std::vector<Step> steps = chainOf(seed);
  const QString chain = describe(seed, steps);
  SCOPED_TRACE(chain.toStdString());
  const QString firstHome = wintest::homePath(QStringLiteral("first-home"));
  if (phase() == 1) {
    // The library: A holds P1 and P2, B its own P1 and P3; both catalogued; P1 of A and P3
    // of B developed, with their settings beside them.
    ASSERT_TRUE(wintest::makePhotos(folderPath(QStringLiteral("A")), {wintest::PhotoSpec(QStringLiteral("P1.jpg"), QStringLiteral("red")),
                                                                     wintest::PhotoSpec(QStringLiteral("P2.jpg"), QStringLiteral("green"))}));
    ASSERT_TRUE(wintest::makePhotos(folderPath(QStringLiteral("B")), {wintest::PhotoSpec(QStringLiteral("P1.jpg"), QStringLiteral("blue"), {}, 80, 60),
                                                                     wintest::PhotoSpec(QStringLiteral("P3.jpg"), QStringLiteral("yellow"))}));
    ASSERT_TRUE(start());
    ASSERT_TRUE(wintest::catalogueWithAddButton(folderPath(QStringLiteral("A"))));
    ASSERT_TRUE(wintest::catalogueWithAddButton(folderPath(QStringLiteral("B"))));
    turnOnSidecars();
    Model model;
    int token = 0;
    for (const auto& [folder, name] : {std::pair<QString, QString>{"A", "P1.jpg"}, {"A", "P2.jpg"}, {"B", "P1.jpg"}, {"B", "P3.jpg"}}) {
      Photo p;
      p.token = ++token;
      p.folder = folder;
      p.name = name;
      p.sha1 = sha1Of(p.path());
      model.photos.append(p);
    }
    for (Photo* p : model.alive()) {
      if (p->name == QLatin1String("P2.jpg") || (p->folder == QLatin1String("B") && p->name == QLatin1String("P1.jpg"))) continue;
      p->exposure = p->name == QLatin1String("P1.jpg") ? QStringLiteral("1.00") : QStringLiteral("0.50");
      ASSERT_TRUE(select(*p));
      ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), p->name));
      devtest::waitForPicture();
      wintest::typeInto(devtest::editOf(QStringLiteral("exposureSlider")), p->exposure);
      wintest::settle(500);
      ASSERT_TRUE(backToBrowse());
    }
    ASSERT_TRUE(wintest::waitUntil([&] { return storedChecksums().size() == 2; }, 10000));
    const QMap<QString, QString> checksums = storedChecksums();
    for (Photo* p : model.alive()) {
      p->guid = wintest::cataloguedPhoto(p->path()).guid;
      p->checksum = checksums.value(p->guid);
    }
    QStringList found;
    ASSERT_TRUE(agrees(model, found)) << found.join('\n').toStdString();
    shot(QStringLiteral("library"));
    run(model, steps, 0, 6, chain);
    if (HasFailure()) return;
    const QStringList views = viewDifferences(model);
    EXPECT_TRUE(views.isEmpty()) << chain.toStdString() << "\n" << views.join('\n').toStdString();
    shot(QStringLiteral("after-first-part"));
    save(model);
    ASSERT_TRUE(quit());
    EXPECT_TRUE(runNextPhase());
    return;
  }
  Model model = load();
  if (phase() == 2) {
    // Started again: all is as it was; the rest of the chain.
    ASSERT_TRUE(start());
    QStringList found;
    ASSERT_TRUE(agrees(model, found)) << chain.toStdString() << "\nafter the restart:\n" << found.join('\n').toStdString();
    run(model, steps, 6, steps.size(), chain);
    if (HasFailure()) return;
    const QStringList views = viewDifferences(model);
    EXPECT_TRUE(views.isEmpty()) << chain.toStdString() << "\n" << views.join('\n').toStdString();
    shot(QStringLiteral("after-chain"));
    save(model);
    ASSERT_TRUE(quit());
    // The library opened in a second catalogue: the first home set aside whole.
    ASSERT_TRUE(QDir().mkpath(firstHome));
    for (const char* folder : {"data", "config", "cache"})
      ASSERT_TRUE(QDir().rename(wintest::homePath(QString::fromLatin1(folder)), firstHome + QLatin1Char('/') + folder));
    EXPECT_TRUE(runNextPhase());
    return;
  }
  if (phase() == 3) {
    // A fresh catalogue: the photos' settings come with their sidecars, each photo opens at
    // its own, and no sidecar gains an entry.
    ASSERT_TRUE(devtest::provideCameraFiles());
    ASSERT_TRUE(start());
    ASSERT_TRUE(wintest::catalogueWithAddButton(folderPath(QStringLiteral("A"))));
    ASSERT_TRUE(wintest::catalogueWithAddButton(folderPath(QStringLiteral("B"))));
    turnOnSidecars();
    QMap<QString, int> entriesBefore;
    for (Photo* p : model.alive())
      entriesBefore[ZRNDService::sidecarPathForImage(ZRQtPath(p->path())).text()] =
          sidecarEntries(ZRNDService::sidecarPathForImage(ZRQtPath(p->path())).text());
    for (Photo* p : model.alive()) {
      if (p->exposure.isEmpty()) continue;
      SCOPED_TRACE(p->text().toStdString());
      ASSERT_TRUE(select(*p));
      ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), p->name));
      EXPECT_TRUE(wintest::waitUntil([&] { return devtest::editOf(QStringLiteral("exposureSlider"))->text() == p->exposure; }, 15000))
          << chain.toStdString() << "\n" << p->text().toStdString() << " opened at "
          << devtest::editOf(QStringLiteral("exposureSlider"))->text().toStdString();
      ASSERT_TRUE(backToBrowse());
    }
    wintest::settle(1000);
    for (auto it = entriesBefore.cbegin(); it != entriesBefore.cend(); ++it)
      EXPECT_EQ(it.value(), sidecarEntries(it.key())) << chain.toStdString() << "\n" << it.key().toStdString();
    shot(QStringLiteral("second-catalogue"));
    ASSERT_TRUE(quit());
    for (const char* folder : {"data", "config", "cache"}) {
      ASSERT_TRUE(QDir(wintest::homePath(QString::fromLatin1(folder))).removeRecursively());
      ASSERT_TRUE(QDir().rename(firstHome + QLatin1Char('/') + folder, wintest::homePath(QString::fromLatin1(folder))));
    }
    EXPECT_TRUE(runNextPhase());
    return;
  }
  // Back in the first catalogue: every photo as it was left there.
  ASSERT_TRUE(start());
  QStringList found;
  EXPECT_TRUE(agrees(model, found)) << chain.toStdString() << "\nback in the first catalogue:\n" << found.join('\n').toStdString();
  const QStringList views = viewDifferences(model);
  EXPECT_TRUE(views.isEmpty()) << chain.toStdString() << "\n" << views.join('\n').toStdString();
  shot(QStringLiteral("first-catalogue-again"));
  ASSERT_TRUE(quit());
}

INSTANTIATE_TEST_SUITE_P(Seeds, CatalogueChains, ::testing::Values(11u, 23u, 37u, 41u),
                         [](const ::testing::TestParamInfo<uint32_t>& info) { return "Seed" + std::to_string(info.param); });

}  // namespace
