// The settings service's records as bytes: written exactly as their dictionary forms are,
// with the SHA-256 texts every stored record and sidecar state already carries.
#include "NDDigest.h"
#include "NDPlist.h"
#include "NDRecords.h"
#include "NDSidecarFormat.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

#include <limits>
#include <utility>
#include <vector>

// Stored checksums were made with Qt's SHA-256: the faster one must give the same text for
// every length around the hash's block and padding bounds.
TEST(RecordsTest, DigestsAreTheTextsStoredRecordsCarry) {
  for (const int size : {0, 1, 55, 56, 63, 64, 65, 119, 120, 512, 1500, 70000}) {
    SCOPED_TRACE(size);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + size);
    const QString expected = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(expected, nd::sha256Hex(bytes));
    EXPECT_EQ(expected, nd::checksumOf(bytes));
  }
  EXPECT_EQ(QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"), nd::sha256Hex(QByteArray()));
}

namespace {

QDateTime utc(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

nd::RecordFields fullRecord() {
  nd::RecordFields record;
  record.uuid = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
  record.name = QStringLiteral("Warm & <bright>\r\n\ttones");
  record.usage = 3;
  record.factory = true;
  record.visibleToUser = true;
  record.favorite = true;
  record.pluginIDs = QStringList{QStringLiteral("com.example.b"), QStringLiteral("com.example.a")};
  record.categories = QStringList{QStringLiteral("cat-1")};
  record.hasData = true;
  record.data = QByteArray(70, '\x9c');  // two lines of base64
  record.created = utc(1700000000);
  record.modified = utc(1700003600);
  record.timestamp = 1700003600.25;
  record.checksum = nd::checksumOf(record.data);
  record.machine = QStringLiteral("host");
  record.original = QStringLiteral("0A0B");
  return record;
}

}  // namespace

// What the store and the sidecars hold is written without the dictionaries in between, and
// must stay byte for byte what writing the dictionaries gives: every optional key present
// and absent, texts with markup, the members a later version's keys sort around or share a
// name with, and the values the plain form leaves to the core's writer.
TEST(RecordsTest, RecordsEntriesAndSidecarsAreWrittenAsTheirDictionariesAre) {
  std::vector<std::pair<const char*, nd::RecordFields>> records;
  records.push_back({"nothing set", nd::RecordFields()});
  records.push_back({"everything set", fullRecord()});
  {
    nd::RecordFields record = fullRecord();
    record.hasData = true;
    record.data.clear();
    record.name = QStringLiteral("K\u00e4se \U0001F600");
    record.timestamp = -0.0;
    records.push_back({"an empty archive, non-ASCII text", record});
  }
  {
    nd::RecordFields record = fullRecord();
    record.timestamp = std::numeric_limits<double>::quiet_NaN();
    record.created = QDateTime();
    records.push_back({"a timestamp that is no number", record});
  }
  {
    nd::RecordFields record = fullRecord();
    record.created = utc(-86400);
    records.push_back({"a date the core writes", record});
  }
  {
    nd::RecordFields record = fullRecord();
    record.name = QString(QChar(0x01));
    records.push_back({"a text no list carries", record});
  }
  for (const auto& [what, record] : records) {
    SCOPED_TRACE(what);
    EXPECT_EQ(nd::writePlist(nd::recordToMap(record)), nd::recordBytes(record));
  }

  const QVariantMap metadata{{QStringLiteral("rating"), qint64(4)},
                             {QStringLiteral("keywords"), QVariantList{QStringLiteral("sea"), QStringLiteral("<sun>")}}};
  const QVariantMap later{{QStringLiteral("Alpha"), true},
                          {QStringLiteral("Metadata"), QStringLiteral("a later version's")},
                          {QStringLiteral("Photos"), qint64(1)},
                          {QStringLiteral("Rank"), 2.5},
                          {QStringLiteral("Settings"), QStringLiteral("shadowed")},
                          {QStringLiteral("Version"), qint64(9)},
                          {QStringLiteral("\u00c4rger"), QByteArray("x")}};
  struct Entry {
    const char* what;
    nd::SidecarPhoto photo;
  };
  std::vector<Entry> entries;
  entries.push_back({"empty", nd::SidecarPhoto()});
  {
    nd::SidecarPhoto photo;
    photo.settings.insert(QStringLiteral("com.example.layers"), fullRecord());
    photo.settings.insert(QStringLiteral("com.mavrelsoftware.hbx.processplugin"), records[0].second);
    photo.metadata = metadata;
    entries.push_back({"settings and metadata", photo});
    photo.otherKeys = later;
    entries.push_back({"with a later version's keys", photo});
    photo.metadata.clear();
    entries.push_back({"a later version's metadata kept", photo});
    photo.metadata = QVariantMap{{QStringLiteral("taken"), utc(-1)}};
    entries.push_back({"metadata the core writes", photo});
  }
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.what);
    EXPECT_EQ(nd::sha256Hex(nd::writePlist(nd::entryToMap(entry.photo))), nd::digestOfEntry(entry.photo));
    nd::SidecarContents contents;
    contents.photos.insert(QStringLiteral("guid-1"), entry.photo);
    contents.photos.insert(QStringLiteral("guid-0&"), entries.front().photo);
    EXPECT_EQ(nd::writePlist(nd::sidecarToMap(contents)), nd::serializeSidecar(contents));
    contents.otherKeys = later;
    EXPECT_EQ(nd::writePlist(nd::sidecarToMap(contents)), nd::serializeSidecar(contents));
  }
  EXPECT_EQ(nd::writePlist(nd::sidecarToMap(nd::SidecarContents())), nd::serializeSidecar(nd::SidecarContents()));
}

// A stored record is read without a dictionary in between when it is in the plain form, and
// must be taken or refused, field for field, as reading the dictionary takes it: a key given
// twice (the last counts), keys of a later version, values of other kinds, other forms and
// damage.
TEST(RecordsTest, RecordsAreReadAsTheirDictionariesAre) {
  const QByteArray written = nd::recordBytes(fullRecord());
  const auto replaced = [&written](const QByteArray& from, const QByteArray& to) { return QByteArray(written).replace(from, to); };
  // The record's dictionary with one value changed, written as the service writes.
  const auto with = [](const char* key, const QVariant& value) {
    QVariantMap map = nd::recordToMap(fullRecord());
    map.insert(QLatin1String(key), value);
    return nd::writePlist(map);
  };
  const QByteArray uuid = "<key>uuid</key>\n\t<string>6F9619FF-8B86-D011-B42D-00C04FC964FF</string>\n";
  struct Case {
    const char* what;
    QByteArray bytes;
    bool taken;
  };
  const Case cases[] = {
      {"as written", written, true},
      {"a key given twice, the last good", replaced("<key>uuid</key>", "<key>uuid</key>\n\t<string></string>\n\t<key>uuid</key>"),
       true},
      {"a key given twice, the last bad", replaced(uuid, uuid + "\t<key>uuid</key>\n\t<integer>1</integer>\n"), false},
      {"a key of a later version", with("later", QVariantList{1.5, QVariantMap{{"x", true}}}), true},
      {"a flag as an integer", with("factory", qint64(2)), true},
      {"a single module text", with("pluginID", QStringLiteral("com.example.x")), true},
      {"a module list with an empty text", with("pluginID", QVariantList{QStringLiteral("a"), QString()}), false},
      {"a name of another kind", with("name", qint64(1)), false},
      {"a usage out of range", with("usage", qint64(4)), false},
      {"an integer timestamp", with("timestamp", qint64(1700003600)), true},
      {"an archive its checksum does not match", with("data", QByteArray(70, '\x9d')), false},
      {"a reference in a key", with("mach&ine", QStringLiteral("x")), true},
      {"non-ASCII text (read by the core)", with("machine", QStringLiteral("h\u00f6st")), true},
      {"a comment (read by the core)", replaced("<key>uuid</key>", "<!-- c --><key>uuid</key>"), true},
      {"trailing bytes", written + "x", false},
      {"an empty dictionary", nd::writePlist(QVariantMap()), false},
      {"a list at the top", nd::writePlist(QVariantList{nd::recordToMap(fullRecord())}), false},
      {"nothing", QByteArray(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    nd::RecordFields fromMap;
    QVariant tree;
    const bool mapTakes = nd::readPlist(c.bytes, tree) && tree.userType() == QMetaType::QVariantMap &&
                          nd::recordFromMap(tree.toMap(), fromMap);
    nd::RecordFields read;
    EXPECT_EQ(mapTakes, nd::recordFromBytes(c.bytes, read));
    EXPECT_EQ(c.taken, mapTakes) << "the case shows what it means to";
    if (mapTakes) {
      EXPECT_TRUE(read == fromMap);
    }
  }
}
