#include "YSPhotoKeyword.h"

#include "YSDefs.h"

YSPhotoKeyword::YSPhotoKeyword(const YSPhotoKeyword& other)
    : CBaseCore(),
      mId(other.mId),
      mKeywordId(other.mKeywordId),
      mKeywordIdTime(other.mKeywordIdTime),
      mPhotoId(other.mPhotoId),
      mPhotoIdTime(other.mPhotoIdTime) {}

void YSPhotoKeyword::save(QJsonObject& json) const {
  json.insert(YSDefs::kFieldId, mId);
  json.insert(YSDefs::kFieldKeywordId, mKeywordId);
  json.insert(YSDefs::kFieldKeywordIdTimestamp, YSDefs::timestampValue(mKeywordIdTime));
  json.insert(YSDefs::kFieldPhotoId, mPhotoId);
  json.insert(YSDefs::kFieldPhotoIDTimestamp, YSDefs::timestampValue(mPhotoIdTime));
}

QJsonObject YSPhotoKeyword::createJson() const {
  QJsonObject json;
  save(json);
  return json;
}

void YSPhotoKeyword::load(const QJsonObject& json) {
  mId = json.value(YSDefs::kFieldId).toString();
  mKeywordId = json.value(YSDefs::kFieldKeywordId).toString();
  mPhotoId = json.value(YSDefs::kFieldPhotoId).toString();
  YSDefs::readTime(json, YSDefs::kFieldKeywordIdTimestamp, mKeywordIdTime);
  YSDefs::readTime(json, YSDefs::kFieldPhotoIDTimestamp, mPhotoIdTime);
}

YSPhotoKeywords::~YSPhotoKeywords() {
  for (auto& entry : mItems) entry.second->Release();
}

void YSPhotoKeywords::add(YSPhotoKeyword* keyword) {
  if (keyword == nullptr) return;
  keyword->AddRef();
  auto found = mItems.find(keyword->mKeywordId);
  if (found != mItems.end()) {
    found->second->Release();
    found->second = keyword;
  } else {
    mItems.emplace(keyword->mKeywordId, keyword);
  }
}

QStringList YSPhotoKeywords::ids() const {
  QStringList ids;
  for (const auto& entry : mItems) ids.append(entry.first);
  return ids;
}

YSPhotoKeyword* YSPhotoKeywords::itemWithID(const QString& keywordId) const {
  const auto found = mItems.find(keywordId);
  return found == mItems.end() ? nullptr : found->second;
}

void YSPhotoKeywords::removeItemWithID(const QString& keywordId) {
  auto found = mItems.find(keywordId);
  if (found == mItems.end()) return;
  found->second->Release();
  mItems.erase(found);
}
