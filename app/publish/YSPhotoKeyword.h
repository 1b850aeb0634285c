// YSPhotoKeyword: the link of one photo to one keyword, kept inside the photo record and
// sent as class "photos_keywords"; YSPhotoKeywords: a photo's links by keyword id.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>

class YSPhotoKeyword : public CBaseCore {
 public:
  YSPhotoKeyword() = default;
  // A new record with the stored fields copied; the present mark starts false.
  YSPhotoKeyword(const YSPhotoKeyword& other);

  void save(QJsonObject& json) const;
  QJsonObject createJson() const;
  void load(const QJsonObject& json);

  QString mId;
  QString mKeywordId;
  QDateTime mKeywordIdTime;
  QString mPhotoId;
  QDateTime mPhotoIdTime;
  bool mPresent = false;  // not stored
};

class YSPhotoKeywords : public CBaseCore {
 public:
  YSPhotoKeywords() = default;
  ~YSPhotoKeywords() override;

  // Takes a reference; a record under the same keyword id is replaced and released.
  void add(YSPhotoKeyword* keyword);
  QStringList ids() const;
  YSPhotoKeyword* itemWithID(const QString& keywordId) const;  // borrowed, or null
  void removeItemWithID(const QString& keywordId);

 private:
  std::map<QString, YSPhotoKeyword*> mItems;
};
