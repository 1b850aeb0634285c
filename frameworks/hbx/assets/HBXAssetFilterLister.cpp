#include <HBX/HBXAssetFilterLister.h>

#include <HBX/HBXAssetCollection.h>

#include <ZRQtStack/ZRCoreFilterAssets.h>

#include <ZRCore/ZRHeld.h>

#include <memory>

namespace {

// The two collections the installed lister reads, each with the reference the lister holds.
struct Held {
  ZRHeldCore<HBXAssetCollection> textures;
  ZRHeldCore<HBXAssetCollection> borders;
};

}  // namespace

void HBXAssetFilterLister::install(HBXAssetCollection* textures, HBXAssetCollection* borders) {
  auto held = std::make_shared<Held>();
  if (textures) textures->AddRef();
  if (borders) borders->AddRef();
  held->textures.reset(textures);
  held->borders.reset(borders);
  // The lister owns the references: they go when the filters' assets drop it.
  ZRCoreFilterAssets::setLister([held](ZRCoreFilterAssets::Kind kind, const QString& category, bool user) {
    QVector<ZRCoreFilterAssets::Item> items;
    const HBXAssetCollection* collection =
        kind == ZRCoreFilterAssets::kTexture ? held->textures.get() : held->borders.get();
    if (collection == nullptr) return items;
    for (const HBXAssetCollection::ItemFile& file : collection->itemFiles(category, user))
      if (!file.filePath.isEmpty()) items.push_back({file.name, file.filePath});
    return items;
  });
}

void HBXAssetFilterLister::remove() { ZRCoreFilterAssets::setLister(nullptr); }
