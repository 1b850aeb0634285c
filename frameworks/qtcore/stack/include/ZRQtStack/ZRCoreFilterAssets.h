// ZRCoreFilterAssets: how the texture and border filters find their pictures. Texture and
// border names come from archives, styles, presets and legacy conversions, so a name is
// never made into a path: the filter asks the asset collection that lists the kind (the
// program installs the plug-in framework's texture and border collections as the lister,
// HBXAssetFilterLister) for the items of the category, and opens only a file it lists.
// Any other name, and every name while no lister is installed, finds nothing; the filter
// then renders nothing, and the name is logged once.
#pragma once

#include <ZRQtStack/ZRQtStackExport.h>

#include <QString>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

class ZRQTSTACK_EXPORT ZRCoreFilterAssets {
 public:
  enum Kind : int32_t { kTexture = 0, kBorder = 1 };
  struct Item {
    QString name;      // as presets and archives name it
    QString filePath;  // the file the collection found it in
  };
  // The items a collection lists for a kind, category and place (the user's extras when
  // `user` is set, else the factory extras). Called on any thread.
  using Lister = std::function<QVector<Item>(Kind kind, const QString& category, bool user)>;
  // Installs the lister (an empty function removes it) and forgets cached pictures.
  static void setLister(Lister lister);

  // The file listed under exactly `name` in `category`, else the one listed item whose name
  // is `name` with an extension ("White Frame" finds "White Frame.png", as styles stored
  // before their tables named files hold it); empty for any other name, and when two items
  // differ only in their extensions.
  static QString itemFile(Kind kind, const QString& category, const QString& name, bool user);
  // Whether `listed` is `name` with an extension taken off ("White Frame.png" for "White
  // Frame"): how a style stored before its table named files names that item.
  static bool namesWithoutExtension(const QString& listed, const QString& name);

  // A picture as RGBA floats (0 .. 1, row by row), at most kMaxSide pixels on a side.
  struct Picture {
    int32_t width = 0, height = 0;
    std::vector<float> rgba;
    // The pixel at whole coordinates, wrapped into the picture.
    const float* at(int64_t x, int64_t y) const;
  };
  static constexpr int32_t kMaxSide = 8192;
  // The listed picture (shared; kept while the last few are used), or null: not listed,
  // unreadable or too large. A name that finds nothing is logged once.
  static std::shared_ptr<const Picture> picture(Kind kind, const QString& category, const QString& name, bool user);
};
