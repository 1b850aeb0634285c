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
