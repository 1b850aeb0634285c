// ZRExploreParams: how ZRExploreService::explore brings a folder up to date.
//
//  filter           which entries count (ZRQtPathFilter; files must also be of an image
//                   format the document library reads; sidecars never count)
//  recursive        also explore the sub-folders, level by level
//  maxDepth         with `recursive`: the deepest level explored (1 = the sub-folders of
//                   the folder); 0 for no limit
//  itemTypes        which entries go into the result list: 1 folders, 2 photos, 3 both
//                   (0 counts as 3)
//  recursion        asked before each entry is taken (depth, path, item type of the entry,
//                   its index and the folder's entry count, stop flag): false passes the
//                   entry over (a folder is then not entered); setting the stop flag ends
//                   the explore after the current folder
//  metadata         1: read the metadata of new and changed photos from their files; 0: not
//  rereadMetadata   read the metadata of unchanged photos again as well
//  maxResults       stop listing results after this many (0 for all; the catalogue is
//                   still brought up to date)
//  orderResults     1: results in name order; 0: in the folder's own order
//  removeMissing    items of the folder that are no longer on disk leave the catalogue
//
// kMetadataFileExtensions: the sidecar extensions ("xmp", "corvane", "cvx"); files of
// these extensions are never catalogued as photos. A plain value.
#pragma once

#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtExplore/ZRQtExploreExport.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathFilter.h>

#include <QStringList>

#include <functional>
#include <stdint.h>

class ZRQTEXPLORE_EXPORT ZRExploreParams {
 public:
  typedef std::function<bool(int32_t depth, const ZRQtPath& path, ExploreItemType type, int32_t index,
                             int32_t count, bool& stop)>
      RecursionCallback;

  static const QStringList kMetadataFileExtensions;

  ZRExploreParams() = default;
  ZRExploreParams(const ZRQtPathFilter& filter, bool recursive, int32_t maxDepth, int32_t itemTypes,
                  RecursionCallback recursion = RecursionCallback(), int32_t metadata = 1, bool rereadMetadata = false,
                  int32_t maxResults = 0, int32_t orderResults = 0, bool removeMissing = true)
      : filter(filter),
        recursive(recursive),
        maxDepth(maxDepth),
        itemTypes(itemTypes),
        recursion(std::move(recursion)),
        metadata(metadata),
        rereadMetadata(rereadMetadata),
        maxResults(maxResults),
        orderResults(orderResults),
        removeMissing(removeMissing) {}

  ZRQtPathFilter filter;
  bool recursive = false;
  int32_t maxDepth = 0;
  int32_t itemTypes = 3;
  RecursionCallback recursion;
  int32_t metadata = 1;
  bool rereadMetadata = false;
  int32_t maxResults = 0;
  int32_t orderResults = 0;
  bool removeMissing = true;
};
