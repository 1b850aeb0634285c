// A stored value of the publish store, decoded and read by every record kind, then written
// back in both forms.
#include "YSBinaryJson.h"
#include "YSDeleteJob.h"
#include "YSPhoto.h"
#include "YSPubCollection.h"
#include "YSPublishedItem.h"
#include "YSSmallRecords.h"

#include <ZRQtRemote/ZRAuthorize.h>

#include <stddef.h>
#include <stdint.h>

// Decodes the input once and passes that one JSON object to each record kind in turn, so a value
// that fits one kind is also read by kinds it does not fit. Input that does not decode ends the
// run early. Each object is created for this run and released before the next kind is tried.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QJsonObject json;
  if (!YSBinaryJson::decode(bytes, json)) return 0;
  auto* photo = new YSPhoto();
  photo->load(json);
  // Both the photo and the collection save into this object, so the encode at the end gets what
  // the two left in it.
  QJsonObject full;
  photo->save(full);
  photo->createJson();
  photo->Release();
  auto* collection = new YSPubCollection();
  collection->load(json);
  collection->save(full);
  collection->Release();
  auto* catalog = new YSCatalog();
  catalog->load(json);
  catalog->createJson();
  catalog->Release();
  auto* volume = new YSVolume();
  volume->load(json);
  volume->createJson();
  volume->Release();
  auto* keyword = new YSPhotoKeyword();
  keyword->load(json);
  keyword->createJson();
  keyword->Release();
  auto* transaction = new YSTransaction();
  transaction->load(json);
  transaction->createJson();
  transaction->Release();
  auto* job = new YSDeleteJob();
  job->load(json);
  job->Release();
  if (YSPublishedItem* item = YSPublishedItem::fromJson(json)) item->Release();
  if (ZRAuthorize* authorization = ZRAuthorize::createFromJson(json)) authorization->Release();
  YSBinaryJson::encode(full);
  return 0;
}
