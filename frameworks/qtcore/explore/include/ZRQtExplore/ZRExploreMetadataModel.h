// ZRExploreMetadataModel: the values the catalogue's photos hold, as choices for search
// rules: the authors (creators), cameras (models), keywords and lenses, each once, sorted.
// A snapshot taken when the catalogue made it. Reference counted (CBaseCore); read-only,
// so any thread may read it.
#pragma once

#include <ZRQtExplore/ZRQtExploreExport.h>

#include <ZRCore/CBaseCore.h>

#include <QStringList>

class ZRQTEXPLORE_EXPORT ZRExploreMetadataModel : public CBaseCore {
 public:
  ZRExploreMetadataModel(QStringList authors, QStringList cameras, QStringList keywords, QStringList lenses)
      : mAuthors(std::move(authors)),
        mCameras(std::move(cameras)),
        mKeywords(std::move(keywords)),
        mLenses(std::move(lenses)) {}

  const QStringList& authors() const { return mAuthors; }
  const QStringList& cameras() const { return mCameras; }
  const QStringList& keywords() const { return mKeywords; }
  const QStringList& lenses() const { return mLenses; }
  // A copy of the keyword list.
  QStringList getKeywordsModelCopy() const { return mKeywords; }

 protected:
  ~ZRExploreMetadataModel() override = default;

 private:
  const QStringList mAuthors;
  const QStringList mCameras;
  const QStringList mKeywords;
  const QStringList mLenses;
};
