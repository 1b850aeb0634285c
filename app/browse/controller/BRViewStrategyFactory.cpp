#include "BRViewStrategy.h"

#include "BRAlbumViewStrategy.h"
#include "BRFolderViewStrategy.h"
#include "BROverviewStrategies.h"
#include "BRSearchViewStrategy.h"

// The table of strategies stands with the controller, which sees every kind of strategy
// (albums, folders, search, the overviews), so that the views' own folder need not.
QMap<BRViewStrategyType, IBRViewStrategy*> BRViewStrategyFactory::makeStrategies(const BRServices& services,
                                                                                  BRController* controller) {
  QMap<BRViewStrategyType, IBRViewStrategy*> map;
  map.insert(kBRViewStrategyAlbum, new BRAlbumViewStrategy(services, controller));
  map.insert(kBRViewStrategySmartAlbum, new BRSmartAlbumViewStrategy(services, controller));
  map.insert(kBRViewStrategySearch, new BRSearchViewStrategy(services, controller));
  map.insert(kBRViewStrategyFolder, new BRFolderViewStrategy(services, controller));
  map.insert(kBRViewStrategyFavoritesOverview, new BRTopFavoritesViewStrategy(services, controller));
  map.insert(kBRViewStrategyAlbumsOverview, new BRTopAlbumsViewStrategy(services, controller));
  map.insert(kBRViewStrategyDrivesOverview, new BRTopDrivesViewStrategy(services, controller));
  map.insert(kBRViewStrategyCloudSourcesOverview, new BRCloudSourceViewStrategy(services, controller));
  return map;
}
