#include <HBX/HBXSettings.h>

#include "FileSizeLimit.h"
#include "ZRTestSupport.h"

#include <ZRCore/ZRErrors.h>

#include <QBitArray>
#include <QColor>
#include <QDateTime>
#include <QDataStream>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::unique_ptr<HBXSettings> Open(const QString& name) {
  HBXSettings* settings = nullptr;
  EXPECT_EQ(0, HBXSettings::create(name, settings)) << name.toStdString();
  return std::unique_ptr<HBXSettings>(settings);
}

QString StoresFolder() { return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Mavrel"); }

// A store without the file an earlier run of the tests left (the test folder is kept).
std::unique_ptr<HBXSettings> OpenFresh(const QString& name) {
  QFile::remove(StoresFolder() + QLatin1Char('/') + name + QStringLiteral(".plist"));
  return Open(name);
}

// Every kind of value the stores keep, each to come back with its type and value.
const QList<QPair<QString, QVariant>>& TypedValues() {
  static const QList<QPair<QString, QVariant>> values = {
      {"bool", QVariant(true)},
      {"int", QVariant(-42)},
      {"double", QVariant(3.0)},
      {"fraction", QVariant(0.1)},
      {"text", QVariant(QStringLiteral("Grüße \u2603"))},
      {"emptyText", QVariant(QString(""))},
      {"bytes", QVariant(QByteArray("\x00\x01\xFFz", 4))},
      {"texts", QVariant(QStringList{"a", "b,c", ""})},
      {"oneText", QVariant(QStringList{"only"})},
      {"noTexts", QVariant(QStringList())},
      {"longlong", QVariant(qlonglong(1) << 40)},
      {"unsigned", QVariant(uint(0x704F5554))},  // a four-character code, 'pOUT'
      {"float", QVariant(1.5f)},
      {"colour", QVariant(QColor(20, 20, 20))},
      {"point", QVariant(QPoint(-1, -1))},
      {"size", QVariant(QSize(-1, -1))},
      {"rect", QVariant(QRect(1, 2, 3, 4))},
      {"date", QVariant(QDateTime(QDate(2020, 2, 29), QTime(23, 59, 58), Qt::UTC))},
      {"list", QVariant(QVariantList{1, QStringLiteral("two"), 3.5})},
      {"map", QVariant(QVariantMap{{"k", 1}, {"l", QStringLiteral("v")}})},
      {"nested", QVariant(QVariantList{QVariantMap{{"colour", QColor(1, 2, 3)}}, QVariantList{}, QStringList{"x"}})},
      {"url", QVariant(QUrl(QStringLiteral("file:///photos/a.jpg")))},
      {"@at", QVariant(QStringLiteral("@Variant(not one)"))},
  };
  return values;
}

TEST(HBXSettings, TypedValuesSurviveAReopenWithBothKeyKinds) {
  {
    auto settings = OpenFresh(QStringLiteral("TypedStore"));
    settings->beginGroup(QStringLiteral("Module"));
    for (const auto& [key, value] : TypedValues()) settings->setValue(key, value);
    settings->endGroup();
    // The same values under CoreFoundation keys and groups.
    settings->beginGroup(CFSTR("CFModule"));
    for (const auto& [key, value] : TypedValues()) {
      zrtest::Owned<CFStringRef> cfKey(zrtest::Cf(key.toStdString()));
      settings->setValue(cfKey.get(), value);
    }
    settings->endGroup();
    ASSERT_EQ(0, settings->sync());
  }
  // Qt keeps the entries of a file it has read for the process; a copy of the file under a
  // new name is read from its bytes.
  QFile::remove(StoresFolder() + QStringLiteral("/TypedStoreCopy.plist"));
  ASSERT_TRUE(QFile::copy(StoresFolder() + QStringLiteral("/TypedStore.plist"),
                          StoresFolder() + QStringLiteral("/TypedStoreCopy.plist")));
  auto settings = Open(QStringLiteral("TypedStoreCopy"));
  for (const char* group : {"Module", "CFModule"}) {
    for (const auto& [key, value] : TypedValues()) {
      const QString fullKey = QString::fromLatin1(group) + QLatin1Char('/') + key;
      const QVariant read = settings->value(fullKey);
      EXPECT_EQ(value.userType(), read.userType()) << fullKey.toStdString();
      EXPECT_EQ(value, read) << fullKey.toStdString();
    }
  }
  // A CoreFoundation key names the same entry as the text key.
  zrtest::Owned<CFStringRef> cfKey(zrtest::Cf("Module/int"));
  EXPECT_EQ(QVariant(-42), settings->value(cfKey.get()));
  EXPECT_EQ(QVariant(7), settings->value(CFSTR("Module/missing"), 7));
}

TEST(HBXSettings, GroupsKeysAndRemoval) {
  auto settings = OpenFresh(QStringLiteral("GroupStore"));
  settings->beginGroup(CFSTR("ResizePreferences"));
  EXPECT_EQ(QStringLiteral("ResizePreferences"), settings->group());
  settings->setValue(CFSTR("Units"), 2);
  settings->setValue(QStringLiteral("Sub/Key"), true);
  EXPECT_EQ(QStringList({"Sub/Key", "Units"}), settings->allKeys());
  settings->remove(CFSTR("Units"));
  EXPECT_FALSE(settings->contains(QStringLiteral("Units")));
  settings->endGroup();
  EXPECT_EQ(QStringList({"ResizePreferences/Sub/Key"}), settings->allKeys());
  settings->remove(QStringLiteral("ResizePreferences"));
  EXPECT_TRUE(settings->allKeys().isEmpty());
}

TEST(HBXSettings, TwoObjectsOverOneStoreSeeEachOtherAfterSync) {
  auto writer = OpenFresh(QStringLiteral("SharedStore"));
  auto reader = Open(QStringLiteral("SharedStore"));
  writer->setValue(QStringLiteral("HostPluginID"), QStringLiteral("browse"));
  ASSERT_EQ(0, writer->sync());
  ASSERT_EQ(0, reader->sync());
  // The writer's file holds the value (not only the process's cache of the store).
  QFile file(writer->fileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("<key>HostPluginID</key>"));
  EXPECT_EQ(QVariant(QStringLiteral("browse")), reader->value(QStringLiteral("HostPluginID")));
  EXPECT_EQ(writer->fileName(), reader->fileName());
}

TEST(HBXSettings, StoresLiveOnlyInTheConfigurationFolder) {
  auto settings = OpenFresh(QStringLiteral("Corvane Lumex"));
  EXPECT_EQ(StoresFolder() + QStringLiteral("/Corvane Lumex.plist"), settings->fileName());
  // Keys and groups that look like paths only name entries of the one file.
  settings->beginGroup(QStringLiteral("../../escape"));
  settings->setValue(QStringLiteral("../../../../tmp/x"), 1);
  settings->endGroup();
  ASSERT_EQ(0, settings->sync());
  EXPECT_TRUE(QFile::exists(settings->fileName()));
  // Nothing but the stores' folder in the configuration folder, and no folder in it.
  EXPECT_EQ(QStringList{QStringLiteral("Mavrel")},
            QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
  EXPECT_TRUE(QDir(StoresFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
  EXPECT_EQ(QVariant(1), settings->value(QStringLiteral("../../escape/../../../../tmp/x")));
}

// A store written on a disk that fills keeps the file it had, and the write says so.
TEST(HBXSettings, AWriteOnAFullDiskKeepsTheStoredFile) {
  auto settings = OpenFresh(QStringLiteral("Full Disk"));
  settings->setValue(QStringLiteral("kept"), QStringLiteral("old value"));
  ASSERT_EQ(0, settings->sync());
  const std::string path = QFile::encodeName(settings->fileName()).toStdString();
  const std::string original = zrtest::FileBytes(path);
  settings->setValue(QStringLiteral("large"), QString(4000, QLatin1Char('x')));
  int32_t result = 0;
  {
    zrtest::ScopedFileSizeLimit limit(original.size() + 100);
    ASSERT_TRUE(limit.Active());
    result = settings->sync();
  }
  EXPECT_NE(0, result);
  EXPECT_TRUE(zrtest::FileBytes(path) == original) << "the settings file was cut";
  auto reopened = Open(QStringLiteral("Full Disk"));
  EXPECT_EQ(QVariant(QStringLiteral("old value")), reopened->value(QStringLiteral("kept")));
}

TEST(HBXSettings, StoreNamesThatCouldLeadElsewhereAreRefused) {
  const QString tooLong(250, QLatin1Char('n'));  // with ".plist" over the 255-byte file name limit
  const QStringList refused = {QString(), QStringLiteral("."), QStringLiteral(".."), QStringLiteral("a/b"),
                               QStringLiteral("../Store"), QStringLiteral("/etc/passwd"),
                               QStringLiteral("a") + QChar(0) + QStringLiteral("b"), tooLong};
  for (const QString& name : refused) {
    zrtest::LogCapture log;
    HBXSettings* settings = reinterpret_cast<HBXSettings*>(1);
    EXPECT_EQ(kZRBadArgumentErr, HBXSettings::create(name, settings)) << name.toStdString();
    EXPECT_EQ(nullptr, settings);
    EXPECT_EQ(1, log.count("Refused settings store name")) << name.toStdString();
  }
  HBXSettings* settings = nullptr;
  EXPECT_EQ(0, HBXSettings::create(QStringLiteral("..hidden but plain"), settings));
  delete settings;
}

// The files moved aside for the store, oldest name first.
QStringList MovedAside(const QString& name) {
  return QDir(StoresFolder()).entryList({name + QStringLiteral(".plist.unreadable-*")}, QDir::Files, QDir::Name);
}

QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RemoveMovedAside(const QString& name) {
  for (const QString& file : MovedAside(name)) QFile::remove(StoresFolder() + QLatin1Char('/') + file);
}

// A file that cannot be read is moved aside whole, with the move logged, and the store
// starts empty; writing to it then never touches the moved file.
TEST(HBXSettings, UnreadableFilesAreMovedAsideNotOverwritten) {
  struct Case {
    const char* what;
    QByteArray bytes;
    bool unreadable;  // mode 000 (only meaningful when not running as root)
  };
  const QByteArray plistStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
  const Case cases[] = {
      {"not a property list", QByteArray("this is not a property list"), false},
      {"an array, not a dictionary", plistStart.left(plistStart.size() - 6) + "<array/></plist>", false},
      {"larger than a settings file may be", plistStart + QByteArray(16 * 1024 * 1024, ' ') + "</dict></plist>", false},
      {"no permission to read", plistStart + "<key>k</key><integer>1</integer></dict></plist>", true},
      // Nothing the program writes is empty: a file cut to nothing lost every setting.
      {"cut to zero bytes", QByteArray(), false},
      {"only white space", QByteArray("\n \t\n"), false},
      {"cut in half", (plistStart + "<key>k</key><integer>1</integer><key>other</key><string>tw").left(90), false},
      {"a binary property list cut short", QByteArray("bplist00\xd1\x01\x02Tname", 17), false},
  };
  const QString name = QStringLiteral("Unreadable");
  const QString file = StoresFolder() + QStringLiteral("/Unreadable.plist");
  const QString today = QDate::currentDate().toString(Qt::ISODate);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.unreadable && geteuid() == 0) continue;  // root reads whatever the mode says
    RemoveMovedAside(name);
    QDir().mkpath(StoresFolder());
    QFile::remove(file);
    {
      QFile out(file);
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      out.write(c.bytes);
    }
    if (c.unreadable) {
      ASSERT_EQ(0, chmod(QFile::encodeName(file).constData(), 0));
    }
    zrtest::LogCapture log;
    auto settings = Open(name);
    const QString aside = StoresFolder() + QStringLiteral("/Unreadable.plist.unreadable-") + today;
    ASSERT_EQ(QStringList{QFileInfo(aside).fileName()}, MovedAside(name));
    EXPECT_EQ(1, log.count("moved it to " + aside.toStdString()));
    // The store says where the file went, for the user to be told.
    EXPECT_EQ(aside, settings->unreadableFileKeptAs());
    EXPECT_EQ(QVariant(5), settings->value(QStringLiteral("k"), 5));
    settings->setValue(QStringLiteral("new"), 1);
    ASSERT_EQ(0, settings->sync());
    chmod(QFile::encodeName(aside).constData(), 0600);
    EXPECT_EQ(c.bytes, Bytes(aside));
  }

  // A second unreadable file the same day takes the next name; the first stays as it was.
  RemoveMovedAside(name);
  for (const char* bytes : {"first", "second"}) {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(bytes);
    out.close();
    Open(name);
  }
  const QString first = QStringLiteral("Unreadable.plist.unreadable-") + today;
  ASSERT_EQ((QStringList{first, first + QStringLiteral("-2")}), MovedAside(name));
  EXPECT_EQ(QByteArray("first"), Bytes(StoresFolder() + QLatin1Char('/') + first));

  // A store whose file is not there yet starts empty, with nothing to tell.
  RemoveMovedAside(name);
  QFile::remove(file);
  EXPECT_EQ(QString(), Open(name)->unreadableFileKeptAs());
  EXPECT_TRUE(MovedAside(name).isEmpty());
}

TEST(HBXSettings, DamagedFilesGiveDefaultsAndKeepWhatIsReadable) {
  // One value's stream form is cut short: that value is left out, the others are read.
  {
    auto writer = OpenFresh(QStringLiteral("Partial"));
    writer->setValue(QStringLiteral("good"), QStringLiteral("kept"));
    writer->setValue(QStringLiteral("colour"), QColor(1, 2, 3));
    ASSERT_EQ(0, writer->sync());
  }
  QFile file(StoresFolder() + QStringLiteral("/Partial.plist"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QByteArray bytes = file.readAll();
  file.close();
  const int start = bytes.indexOf("<data>");
  const int end = bytes.indexOf("</data>");
  ASSERT_GT(start, 0);
  ASSERT_GT(end, start);
  bytes.replace(start + 6, end - start - 6, "AAAA");  // three zero bytes: no whole value
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
  file.close();
  RemoveMovedAside(QStringLiteral("Partial"));
  auto reader = Open(QStringLiteral("Partial"));
  EXPECT_EQ(QVariant(QStringLiteral("kept")), reader->value(QStringLiteral("good")));
  EXPECT_FALSE(reader->contains(QStringLiteral("colour")));
  EXPECT_TRUE(MovedAside(QStringLiteral("Partial")).isEmpty());
}

// Writes a store file by hand: each entry a key and the XML of its value.
void WriteStoreFile(const QString& name, const QList<QPair<QString, QString>>& entries) {
  QDir().mkpath(StoresFolder());
  QFile file(StoresFolder() + QLatin1Char('/') + name + QStringLiteral(".plist"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
  for (const auto& [key, value] : entries) text += "<key>" + key.toUtf8() + "</key>" + value.toUtf8();
  file.write(text + "</dict></plist>");
}

TEST(HBXSettings, StreamFormsAreReadOnlyForTheirOwnTypes) {
  auto wrapped = [](const QByteArray& stream) {
    return QStringLiteral("<dict><key>@variant</key><data>%1</data></dict>").arg(QString::fromLatin1(stream.toBase64()));
  };
  // A list type claiming 2^31 elements: its stream form would reserve room for all of them
  // before reading one.
  const QByteArray hugeList = QByteArray::fromHex("00000009007fffffff");
  // A colour whose stream form ends early, and one with bytes left over.
  QByteArray colour;
  {
    QDataStream out(&colour, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << QVariant(QColor(1, 2, 3));
  }
  // A date and time in a time zone that does not exist: Qt reads it, but cannot write it.
  QByteArray badZone;
  {
    QDataStream out(&badZone, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_5_15);
    out << quint32(QMetaType::QDateTime) << quint8(0) << qint64(2458000) << quint32(0) << qint8(Qt::TimeZone)
        << QStringLiteral("No/Such_Zone");
  }
  WriteStoreFile(QStringLiteral("Streams"),
                 {{"good", "<string>kept</string>"},
                  {"hugeList", wrapped(hugeList)},
                  {"userType", wrapped(QByteArray::fromHex("0000040000000000044e616d6500"))},
                  {"short", wrapped(colour.left(colour.size() - 2))},
                  {"long", wrapped(colour + "x")},
                  {"colour", wrapped(colour)},
                  {"badZone", wrapped(badZone)},
                  {"twoEntries", "<dict><key>@list</key><array/><key>@map</key><dict/></dict>"},
                  {"mixedList", "<array><string>a</string><integer>1</integer></array>"}});
  auto settings = Open(QStringLiteral("Streams"));
  EXPECT_EQ(QStringList({"colour", "good"}), settings->allKeys());
  EXPECT_EQ(QVariant(QColor(1, 2, 3)), settings->value(QStringLiteral("colour")));
  // What was read is written back whole.
  settings->setValue(QStringLiteral("more"), 1);
  EXPECT_EQ(0, settings->sync());
}

TEST(HBXSettings, ValuesOfOtherTypesAreNotStored) {
  zrtest::LogCapture log;
  {
    auto settings = OpenFresh(QStringLiteral("OtherTypes"));
    settings->setValue(QStringLiteral("bits"), QBitArray(3, true));
    settings->setValue(QStringLiteral("text"), QStringLiteral("kept"));
    ASSERT_EQ(0, settings->sync());
  }
  EXPECT_EQ(1, log.count("cannot be stored"));
  QFile::remove(StoresFolder() + QStringLiteral("/OtherTypesCopy.plist"));
  ASSERT_TRUE(QFile::copy(StoresFolder() + QStringLiteral("/OtherTypes.plist"),
                          StoresFolder() + QStringLiteral("/OtherTypesCopy.plist")));
  EXPECT_EQ(QStringList{QStringLiteral("text")}, Open(QStringLiteral("OtherTypesCopy"))->allKeys());
}

TEST(HBXSettings, NullCoreFoundationKeysChangeNothing) {
  zrtest::LogCapture log;
  auto settings = OpenFresh(QStringLiteral("NullKeys"));
  settings->setValue(static_cast<CFStringRef>(nullptr), 1);
  EXPECT_TRUE(settings->allKeys().isEmpty());
  EXPECT_EQ(QVariant(3), settings->value(static_cast<CFStringRef>(nullptr), 3));
  settings->remove(static_cast<CFStringRef>(nullptr));
  EXPECT_EQ(3, log.events(kZRBadArgumentErr));
}

}  // namespace
