// HBXAssetCategory: a node for a kind of extras (a topic, its path without a category) or
// for one category (its path names the category folder). Its children are categories
// (loadCategories) or items (loadItems).
//
// Which files are items: regular files (or links to files) of the category's folder whose
// extension belongs to the kind: images ("jpg", "jpeg", "png", "tif", "tiff") for
// borders, textures and backgrounds, the product's preset extension for presets. Hidden
// files are left out. Which folders are categories: the kind folder's sub-folders, without
// hidden ones and without "Small" (the small copies of a product that keeps no category
// folders).
#pragma once

#include <HBX/HBXAssetBase.h>

class HBX_EXPORT HBXAssetCategory : public HBXAssetBase {
 public:
  // A topic when `path` has no category, else a category.
  HBXAssetCategory(const HBXAssetPath& path, const QString& name);

  // Replaces the children by one category per category folder of the node's folder; with
  // `withItems` each category loads its items too. The names shown are the folder names,
  // translated for factory extras of a translatable kind (HBXAssetNames). 0, or 1016 when
  // the folder cannot be resolved (no children then).
  int32_t loadCategories(bool withItems);
  // Replaces the children by the category's items. 0, or 1016 as above.
  int32_t loadItems();
  // Deletes the category folder with everything in it. Only a category folder is ever
  // deleted: the path must name a category (one component) whose folder lies directly in
  // the kind's folder; a folder that is a link is unlinked, links inside are removed and
  // never followed. 0 when the folder is gone; 1005 for a node that names no category or a
  // shipped one (the program's own files); the platform's error number (or 1001) when
  // something stays.
  int32_t removeFromDisk();
};
