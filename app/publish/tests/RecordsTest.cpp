// The publish records: timestamps, the full and server forms, reading back, and the lists.
#include "YSDefs.h"
#include "YSPhoto.h"
#include "YSPubCollection.h"
#include "YSPublishedItem.h"
#include "YSSmallRecords.h"
#include "ZRCloud.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// The texts end in "Z" and so are read as UTC, which keeps the expected dates independent of the
// machine's time zone.
QDateTime utc(const char* text) { return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC(); }

QDateTime at(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

}  // namespace

TEST(publish_records, TimestampsRoundTrip) {
  // The same moment in its forms: the unsigned 32-bit count, the signed number written to JSON,
  // and the date that comes back from it.
  struct Case {
    QDateTime date;
    uint32_t seconds;
    qint64 written;
    QDateTime readBack;
  };
  // The written number is the count seen as signed 32 bits: 2147483648 becomes 2147483648 -
  // 4294967296 = -2147483648. One second before the epoch has the same bits as a null date,
  // 4294967295 or -1, so it reads back as null.
  const Case cases[] = {
      {utc("2001-09-09T01:46:40Z"), 1000000000u, 1000000000, utc("2001-09-09T01:46:40Z")},
      {at(0), 0u, 0, at(0)},
      // From here on the count no longer fits a signed number: written negative, read back.
      {utc("2038-01-19T03:14:08Z"), 2147483648u, -2147483648LL, utc("2038-01-19T03:14:08Z")},
      // A null date travels as -1 and comes back null, not as the last second of 2106.
      {QDateTime(), 4294967295u, -1, QDateTime()},
      {utc("1969-12-31T23:59:59Z"), 4294967295u, -1, QDateTime()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(YSDefs::ToTimeTStr(c.date), c.seconds) << c.date.toString(Qt::ISODate).toStdString();
    const QJsonValue value = YSDefs::timestampValue(c.date);
    // JSON numbers are doubles, which hold each 32-bit whole number exactly, so the cast loses
    // nothing.
    EXPECT_EQ(static_cast<qint64>(value.toDouble()), c.written);
    EXPECT_EQ(YSDefs::dateFromTimestamp(value), c.readBack);
    // Checked apart from equality, to keep a null date distinct from the epoch.
    EXPECT_EQ(YSDefs::dateFromTimestamp(value).isNull(), c.readBack.isNull());
  }
  // Anything but a 32-bit whole number reads as the epoch, as an absent value does.
  for (const QJsonValue& odd : {QJsonValue("12"), QJsonValue(1.5), QJsonValue(1e12), QJsonValue(), QJsonValue(true)}) {
    // Numeric text is not parsed, fractions are not rounded, and 1e12 is too large for 32 bits;
    // none of them gives an error.
    EXPECT_EQ(YSDefs::dateFromTimestamp(odd), at(0));
  }
  const QString a = YSDefs::MakeUniqueID();
  // A UUID's 32 hex digits and four hyphens; with braces it would be 38 characters.
  EXPECT_EQ(a.size(), 36);
  EXPECT_FALSE(a.contains('{'));
  EXPECT_NE(a, YSDefs::MakeUniqueID());
}

// The records have two forms: createJson gives what the server is sent, and save writes the full
// form for the store, which adds local bookkeeping such as ys_ref_count.
TEST(publish_records, ItemForms) {
  YSKeyword keyword;
  keyword.setId("kw-1");
  // Without a name, neither the name nor its timestamp is written, even though a time of 50 was
  // given.
  keyword.setName(QString(), at(50));
  keyword.ysAddRef();
  EXPECT_EQ(keyword.createJson(), (QJsonObject{{"id", "kw-1"}}));
  QJsonObject full;
  keyword.save(full);
  EXPECT_EQ(full, (QJsonObject{{"id", "kw-1"}, {"ys_ref_count", 1}}));
  keyword.setName("sea", at(60));
  EXPECT_EQ(keyword.createJson(), (QJsonObject{{"id", "kw-1"}, {"name", "sea"}, {"nameTimestamp", 60}}));

  YSKeyword read;
  read.load(QJsonObject{{"id", "kw-2"}, {"name", "x"}});
  EXPECT_EQ(read.ysRefCount(), 0u);
  // Loading changes only the fields whose keys are present, so the id from the first load survives
  // this one.
  read.load(QJsonObject{{"ys_ref_count", 3}});
  EXPECT_EQ(read.ysRefCount(), 3u);
  EXPECT_EQ(read.id(), QStringLiteral("kw-2"));

  // The catalogue: a type time of the epoch means never set; a null time is sent as -1.
  YSCatalog catalog;
  catalog.setId("c");
  // A fresh catalogue has type 1 with a null time, so both keys are sent, the time as -1. Setting
  // the time to the epoch below leaves both out.
  EXPECT_EQ(catalog.createJson(), (QJsonObject{{"id", "c"}, {"catalogType", 1}, {"catalogTypeTimestamp", -1}}));
  catalog.setCatalogType(1, at(0));
  EXPECT_EQ(catalog.createJson(), (QJsonObject{{"id", "c"}}));
  catalog.setCatalogType(1, at(70));
  YSCatalog kept;
  kept.setCatalogType(5, at(80));
  // Neither type key is present, so the type 5 and its time of 80 stay.
  kept.load(QJsonObject{{"id", "c"}});
  EXPECT_EQ(kept.catalogType(), 5);
  EXPECT_EQ(kept.catalogTypeTime(), at(80));

  YSVolume volume;
  volume.load(QJsonObject{{"uuid", "v-1"}});
  // A missing timestamp reads as the epoch, while a stored -1 reads as null. Saving must keep the
  // two apart, or a uuid with no known time would come back as one from 1970.
  EXPECT_EQ(volume.uuidTime(), at(0));
  volume.setUuid("v-1", QDateTime());
  QJsonObject stored;
  volume.save(stored);
  EXPECT_EQ(stored.value("uuidTimestamp").toInt(), -1);
  YSVolume back;
  back.load(stored);
  EXPECT_TRUE(back.uuidTime().isNull());

  YSServiceSwitch change;
  change.setId(YSServiceSwitch::createUniqueID(QString()));
  EXPECT_EQ(change.id(), QStringLiteral("/service_change"));
  struct Case {
    ZRRemoteServiceType from, to;
    int written_from, written_to;
  };
  // The server's numbers are one lower than the local types: 1 is written as 0 and 2 as 1. Types 3
  // and 0 have no counterpart there, and both are written as 1000.
  for (const Case c : {Case{1, 2, 0, 1}, Case{2, 1, 1, 0}, Case{3, 0, 1000, 1000}}) {
    change.setServiceFrom(c.from, at(5));
    change.setServiceTo(c.to, at(6));
    const QJsonObject json = change.createJson();
    EXPECT_EQ(json.value("serviceFrom").toInt(), c.written_from);
    EXPECT_EQ(json.value("serviceTo").toInt(), c.written_to);
    EXPECT_FALSE(json.contains("ys_ref_count"));
  }

  // With type 0 the operation key is left out and the element carries just its id, class and
  // removal time. Setting the type to kYSOperationRemove adds "removeitem".
  YSOperation removal(0, "photos", "p/1", at(9));
  EXPECT_EQ(removal.createJson(), (QJsonObject{{"id", "p/1"}, {"removalTimestamp", 9}, {"class", "photos"}}));
  removal.mType = kYSOperationRemove;
  EXPECT_EQ(removal.createJson().value("operation").toString(), QStringLiteral("removeitem"));

  YSTransaction transaction;
  transaction.mOwnerCount = 2;
  // Transactions keep milliseconds, unlike the field timestamps, which hold whole seconds; the 123
  // at the end must survive the round trip.
  transaction.mTimestamp = QDateTime::fromMSecsSinceEpoch(1234567890123LL, Qt::UTC);
  YSTransaction again;
  again.load(transaction.createJson());
  EXPECT_EQ(again.mOwnerCount, 2);
  EXPECT_EQ(again.mTimestamp, transaction.mTimestamp);
  YSTransaction bare;
  bare.load(QJsonObject{{"oc", 1}});
  // A transaction without its time reads back as null, not as the epoch that a missing field
  // timestamp gives.
  EXPECT_TRUE(bare.mTimestamp.isNull());
}

TEST(publish_records, PhotoForms) {
  YSPhoto photo;
  // The photo's id joins its two parts with a slash, giving "cat/7".
  photo.mId = YSPhoto::makeID("cat", "7");
  // Nothing set yet: the server form is the id alone, and the full form has no owners and
  // no needs-publishing date.
  EXPECT_EQ(photo.createJson(), (QJsonObject{{"id", "cat/7"}}));
  QJsonObject full;
  photo.save(full);
  EXPECT_FALSE(full.contains("owner_ids"));
  EXPECT_FALSE(full.contains("needs_publishing_date"));
  // These names are written to the full form even when empty, unlike the owners and the publishing
  // date.
  for (const char* key : {"camera_model_name", "camera_lens_name", "volume_name", "global_id", "explore_global_id"}) {
    EXPECT_EQ(full.value(key), QJsonValue(QString())) << key;
  }

  photo.setRating(3, at(100));
  photo.setFlag("PICK", at(0));  // set at the epoch: counts as never set
  photo.setWidth(4000, QDateTime());  // a null time is sent as -1
  // The fraction is dropped but the unit stays milliseconds: 1500000000789 is sent as
  // 1500000000000 and reads back as second 1500000000.
  photo.setCaptureTime(QDateTime::fromMSecsSinceEpoch(1500000000789LL, Qt::UTC), at(200));
  photo.setGDFileId("file-9", at(300));
  // The repeated "albm-1" is ignored, so three names make two owners.
  photo.addOwners({"albm-1", "fold-2", "albm-1"});
  photo.setNeedsPublishing(QDateTime::fromMSecsSinceEpoch(1600000000123LL, Qt::UTC));
  photo.mGlobalId = "7";
  photo.mPublished = true;
  auto* keyword = new YSPhotoKeyword();
  keyword->mKeywordId = "kw-1";
  keyword->mId = "cat/7/kw-1";
  photo.keywords()->add(keyword);
  // The list took its own reference in add, so the creator's reference is released here.
  keyword->Release();
  auto* membership = new YSPhotoPubCollection();
  membership->setCollectionID("coll-1", at(10));
  membership->setPhotoID("cat/7", at(10));
  photo.collections()->add(membership);
  membership->Release();

  const QJsonObject server = photo.createJson();
  EXPECT_EQ(server.value("rating").toInt(), 3);
  EXPECT_EQ(server.value("ratingTimestamp").toInt(), 100);
  EXPECT_FALSE(server.contains("flag"));
  EXPECT_FALSE(server.contains("flagTimestamp"));
  EXPECT_EQ(server.value("widthTimestamp").toInt(), -1);
  EXPECT_EQ(server.value("captureTime").toDouble(), 1500000000000.0);
  // Owners and the reference count belong to the full form; the server is not sent them.
  EXPECT_FALSE(server.contains("owner_ids"));
  EXPECT_FALSE(server.contains("ys_ref_count"));

  // Starts from an empty object, so that no key from the earlier save can hide one missing from
  // this one.
  full = QJsonObject();
  photo.save(full);
  EXPECT_EQ(full.value("owner_ids").toArray().size(), 2);
  YSPhoto back;
  back.load(full);
  // Equal server forms mean that every value and time sent to the server survived being stored.
  // The checks below cover the fields kept only locally.
  EXPECT_EQ(back.createJson(), server);
  EXPECT_EQ(back.number(YSPhoto::kRating), 3);
  EXPECT_TRUE(back.timestamp(YSPhoto::kWidth).isNull());
  EXPECT_EQ(back.captureTime(), at(1500000000));
  EXPECT_EQ(back.mNeedsPublishingDate.toMSecsSinceEpoch(), 1600000000123LL);
  EXPECT_EQ(back.numOwners(), 2);
  EXPECT_TRUE(back.hasOwner("fold-2"));
  EXPECT_TRUE(back.mPublished);
  // The list is searched by keyword id, not by the link's own id "cat/7/kw-1".
  ASSERT_NE(back.keywords()->itemWithID("kw-1"), nullptr);
  ASSERT_NE(back.collections()->itemWithID("coll-1"), nullptr);
  EXPECT_EQ(back.collections()->itemWithID("coll-1")->photoID(), QStringLiteral("cat/7"));
  QJsonObject again;
  back.save(again);
  // Saving what was loaded gives the same object, so repeated reading and writing does not alter a
  // record.
  EXPECT_EQ(again, full);

  // A key that is present reads even when null; an absent one leaves the field alone.
  YSPhoto partial;
  partial.setFile("old.jpg", at(5));
  // The rating's key is there with a null value, so it reads as 0; the file has no key and keeps
  // both its name and its time.
  partial.load(QJsonObject{{"rating", QJsonValue()}, {"ratingTimestamp", 8}});
  EXPECT_EQ(partial.number(YSPhoto::kRating), 0);
  EXPECT_EQ(partial.text(YSPhoto::kFile), QStringLiteral("old.jpg"));
  EXPECT_EQ(partial.timestamp(YSPhoto::kFile), at(5));
}

TEST(publish_records, CollectionsAndMemberships) {
  // Memberships are always read whole: absent keys overwrite.
  YSPhotoPubCollection membership;
  membership.setPhotoID("p", at(4));
  membership.load(QJsonObject{{"id", "m"}, {"collectionId", "c"}});
  // Unlike a photo, the membership does not keep "p" from before: the absent key empties the photo
  // id and resets its time to the epoch.
  EXPECT_TRUE(membership.photoID().isEmpty());
  EXPECT_EQ(membership.photoIDTime(), at(0));
  membership.mKeep = true;
  YSPhotoPubCollection copy(membership);
  // Copying carries mKeep along, whereas a copied keyword link below starts with mPresent cleared.
  EXPECT_TRUE(copy.mKeep);
  EXPECT_EQ(copy.id(), QStringLiteral("m"));
  // Membership ids are joined with a hyphen, photo ids with a slash.
  EXPECT_EQ(YSPhotoPubCollection::makeID("c", "7"), QStringLiteral("c-7"));

  YSPubCollection collection;
  collection.setId(YSPubCollection::makeID("cat", "albm-1"));
  collection.setParent("up", at(3));
  // Added as "b" then "a" but saved as "a" then "b": the items are written in order of photo id.
  // Each local item is gone after its round, so the collection holds copies.
  for (const char* photo : {"b", "a"}) {
    YSPhotoPubCollection item;
    item.setPhotoID(photo, at(1));
    collection.addItem(item);
  }
  QJsonObject full;
  collection.save(full);
  ASSERT_EQ(full.value("items").toArray().size(), 2);
  EXPECT_EQ(full.value("items").toArray().at(0).toObject().value("photoId").toString(), QStringLiteral("a"));
  // The server form leaves the items out; they appear only in the full form.
  EXPECT_FALSE(collection.createJson().contains("items"));
  EXPECT_FALSE(collection.createJson().contains("ys_ref_count"));
  YSPubCollection back;
  back.load(full);
  EXPECT_TRUE(back.hasItem("a"));
  EXPECT_TRUE(back.hasItem("b"));
  // An unknown photo id yields a new, empty membership and not null, and the caller owns it and
  // must release it.
  YSPhotoPubCollection* missing = back.item("zzz");
  EXPECT_TRUE(missing->photoID().isEmpty());
  missing->Release();
  EXPECT_TRUE(back.isNew());

  // A null parent keeps the parent there was.
  YSPubCollection parent;
  parent.setParent("kept", at(9));
  // The timestamp next to the null parent is ignored too, so the old time of 9 stays together with
  // the old parent.
  parent.load(QJsonObject{{"parent", QJsonValue()}, {"parentTimestamp", 1}});
  EXPECT_EQ(parent.parent(), QStringLiteral("kept"));
  EXPECT_EQ(parent.parentTime(), at(9));

  YSPhotoKeywords keywords;
  auto* first = new YSPhotoKeyword();
  first->mKeywordId = "k";
  first->mId = "first";
  first->mPresent = true;
  // Copies the keyword id, so both links have the key "k" and the second will replace the first in
  // the list.
  auto* second = new YSPhotoKeyword(*first);
  second->mId = "second";
  EXPECT_FALSE(second->mPresent);
  keywords.add(first);
  keywords.add(second);
  // Only the test's own reference is left: the list let go of the first link when the second took
  // its place.
  EXPECT_EQ(first->GetRefCount(), 1);
  EXPECT_EQ(keywords.ids(), QStringList{"k"});
  EXPECT_EQ(keywords.itemWithID("k")->mId, QStringLiteral("second"));
  EXPECT_EQ(keywords.itemWithID("none"), nullptr);
  // Removing an id that is not in the list does nothing.
  keywords.removeItemWithID("none");
  first->Release();
  second->Release();
}

TEST(publish_records, PublishedItems) {
  struct Case {
    QJsonObject json;
    YSPublishedItemType type;  // 0: no item
  };
  // A missing type, 0, the out-of-range 4 and the text "2" give no item. The type must be a number
  // naming a known kind.
  const Case cases[] = {{QJsonObject{}, 0},
                        {QJsonObject{{"type", 0}}, 0},
                        {QJsonObject{{"type", 4}}, 0},
                        {QJsonObject{{"type", "2"}}, 0},
                        {QJsonObject{{"type", 2}}, kYSPublishedItemTypeSmartAlbum},
                        {QJsonObject{{"type", 3}, {"active", true}, {"explore_id", "f"}}, kYSPublishedItemTypeFolder}};
  for (const Case& c : cases) {
    YSPublishedItem* item = YSPublishedItem::fromJson(c.json);
    EXPECT_EQ(item != nullptr, c.type != 0);
    if (item == nullptr) continue;
    EXPECT_EQ(item->type(), c.type);
    QJsonObject saved;
    item->save(saved);
    // Five keys are written whatever the input held, so an item read from a lone type is saved in
    // full.
    EXPECT_EQ(saved.size(), 5);
    item->Release();
  }

  YSPublishedItems list;
  // Names sort without regard to case and by the value of their digits, so "alpha 2" comes before
  // "Alpha 10". The two that differ only in case are both kept.
  for (const char* name : {"beta", "Alpha 10", "alpha 2", "ALPHA 2", "gamma"}) {
    YSPublishedItem* item = YSPublishedItem::createFromType(kYSPublishedItemTypeAlbum);
    item->initialize(QString::fromLatin1(name));
    item->setDisplayName(QString::fromLatin1(name));
    EXPECT_TRUE(item->uniqueId().startsWith("albm"));
    // A four-letter prefix for the album kind, followed by a 36-character unique id.
    EXPECT_EQ(item->uniqueId().size(), 4 + 36);
    list.addItem(item);
    item->Release();
  }
  QStringList order;
  // Lower-cased because the order of the two equal names is left open.
  for (int i = 0; i < list.count(); ++i) order << list.itemAtIndex(i)->displayName().toLower();
  EXPECT_EQ(order, QStringList({"alpha 2", "alpha 2", "alpha 10", "beta", "gamma"}));
  YSPublishedItem* probe = YSPublishedItem::createFromType(kYSPublishedItemTypeFolder);
  probe->setDisplayName("beta 1");
  // Starts as true, so the check below shows that the search really cleared it. "beta 1" belongs
  // after "beta" at index 3 and before "gamma", so the insertion position returned is 4.
  bool found = true;
  EXPECT_EQ(list.indexOfItem(probe, &found), 4);
  EXPECT_FALSE(found);
  probe->Release();
  EXPECT_EQ(list.itemAtIndex(-1), nullptr);
  EXPECT_EQ(list.itemAtIndex(list.count()), nullptr);
  // An index outside the list is ignored, and the count stays at five.
  list.removeItemAtIndex(99);
  EXPECT_EQ(list.count(), 5);
  EXPECT_NE(list.itemWithExploreID("gamma"), nullptr);
  // Explore ids are compared exactly, unlike the display names used for sorting.
  EXPECT_EQ(list.itemWithExploreID("GAMMA"), nullptr);
  YSPublishedItems empty;
  EXPECT_EQ(empty.indexOfItem(list.itemAtIndex(0), &found), 0);
  EXPECT_FALSE(found);
}

TEST(publish_records, MergeBatch) {
  ZRCloudUpdate update;
  EXPECT_FALSE(update.hasItems());
  // A batch with nothing in it still gives a valid document with an empty array.
  EXPECT_EQ(QJsonDocument::fromJson(update.createJson()).object(), (QJsonObject{{"DbUpdates", QJsonArray()}}));
  // The class passed to addItem wins over the one inside the record, so "wrong" is replaced by
  // "photos".
  update.addItem("photos", QJsonObject{{"id", "p"}, {"class", "wrong"}});
  update.addOperation(YSOperation(kYSOperationRemove, "keywords", "k", at(3)));
  EXPECT_TRUE(update.hasItems());
  const QByteArray text = update.createJson();
  EXPECT_TRUE(text.contains("\n    "));  // the indented form
  const QJsonArray elements = QJsonDocument::fromJson(text).object().value("DbUpdates").toArray();
  // Records and operations share one array and keep the order in which they were added.
  ASSERT_EQ(elements.size(), 2);
  EXPECT_EQ(elements.at(0).toObject().value("class").toString(), QStringLiteral("photos"));
  EXPECT_EQ(elements.at(1).toObject().value("operation").toString(), QStringLiteral("removeitem"));
}
