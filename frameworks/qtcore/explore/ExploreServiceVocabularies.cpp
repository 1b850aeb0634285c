// The catalogue service's vocabularies: the values the photos hold, read from the database
// each time they are asked for.
#include "ExploreServiceImpl.h"

#include "ExplorePaths.h"


namespace explore {

// Runs a statement without parameters and collects its first column in the order the query gives.
// An unusable catalogue or a failed query gives an empty list, the same as no values.
QStringList ExploreServiceImpl::readTexts(const QString& statement) {
  QStringList texts;
  if (usable(nullptr) != 0) return texts;
  const int32_t result = read([&](ExploreSql& sql) {
    int32_t code = 0;
    ExploreStatement* query = sql.statement(statement, code);
    if (!query) return code;
    StatementDone done(query);
    code = sql.run(*query, {});
    while (code == 0 && query->next()) texts << query->value(0).toString();
    return code;
  });
  // A query that fails midway has already added some texts; they are dropped so that a partial
  // list is not taken for the whole.
  if (result != 0) texts.clear();
  return texts;
}

namespace {

// The distinct non-empty texts of a metadata column, by the value of another.
QString byValue(const char* text, const char* value) {
  // Sorted by number, not by text: ISO "800" comes before "1600", which text order would reverse.
  // Several rows can share a text, so MIN picks one number for the group; texts without any number
  // come last, and equal numbers fall back to the text.
  return QStringLiteral("SELECT %1 FROM metadata WHERE %1 IS NOT NULL AND %1 <> '' GROUP BY %1 "
                        "ORDER BY MIN(%2) IS NULL, MIN(%2), %1")
      .arg(QLatin1String(text), QLatin1String(value));
}

}  // namespace

// Null only when the catalogue is unusable; a list whose query fails is merely empty. Each list is
// a separate read.
ZRExploreMetadataModel* ExploreServiceImpl::metadataModel() {
  if (usable(nullptr) != 0) return nullptr;
  return new ZRExploreMetadataModel(
      readTexts(QStringLiteral("SELECT creator FROM creators WHERE creator <> '' GROUP BY creator ORDER BY creator")),
      readTexts(QStringLiteral("SELECT model FROM metadata WHERE model IS NOT NULL AND model <> '' GROUP BY model "
                               "ORDER BY model")),
      readTexts(QStringLiteral("SELECT keyword FROM keywords WHERE keyword <> '' GROUP BY keyword ORDER BY keyword")),
      readTexts(QStringLiteral("SELECT lens FROM metadata WHERE lens IS NOT NULL AND lens <> '' GROUP BY lens "
                               "ORDER BY lens")));
}

QStringList ExploreServiceImpl::getApertureOptions() { return readTexts(byValue("aperture_text", "aperture")); }

QStringList ExploreServiceImpl::getIsoOptions() { return readTexts(byValue("iso_text", "iso")); }

QStringList ExploreServiceImpl::getShutterSpeedOptions() { return readTexts(byValue("shutter_text", "shutter_speed")); }

}  // namespace explore
