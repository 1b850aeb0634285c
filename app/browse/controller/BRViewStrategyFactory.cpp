#include "BRViewStrategy.h"

#include "BRAlbumViewStrategy.h"
#include "BRFolderViewStrategy.h"
#include "BROverviewStrategies.h"
#include "BRSearchViewStrategy.h"

// The table of strategies stands with the controller, which sees every kind of strategy
// (albums, folders, search, the overviews), so that the views' own folder need not.
QMap<BRViewStrategyType, IBRViewStrategy*> BRViewStrategyFactory::makeStrategies(const KLAppContext& context,
                                                                                  BRController* controller) {
  QMap<BRViewStrategyType, IBRViewStrategy*> map;
  map.insert(kBRViewStrategyAlbum, new BRAlbumViewStrategy(context, controller));
  map.insert(kBRViewStrategySmartAlbum, new BRSmartAlbumViewStrategy(context, controller));
  map.insert(kBRViewStrategySearch, new BRSearchViewStrategy(context, controller));
  map.insert(kBRViewStrategyFolder, new BRFolderViewStrategy(context, controller));
  map.insert(kBRViewStrategyFavoritesOverview, new BRTopFavoritesViewStrategy(context, controller));
  map.insert(kBRViewStrategyAlbumsOverview, new BRTopAlbumsViewStrategy(context, controller));
  map.insert(kBRViewStrategyDrivesOverview, new BRTopDrivesViewStrategy(context, controller));
  map.insert(kBRViewStrategyCloudSourcesOverview, new BRCloudSourceViewStrategy(context, controller));
  return map;
}
