// KLHostConfig: the running product's configuration — which product this is, which
// modules it includes, which module starts, and the personality flags that the settings,
// preferences and module manager read.
//
// The record of the full product is compiled in. Tests and the other products (browse
// only, layers, stand-alone resize) select another compiled record through a property list
// named by the environment variable kProductFileVariable: a dictionary whose "product_key"
// names the record and whose optional "beta" marks a beta build. A file that cannot be
// read, or names no known product, leaves the full product (logged).
//
// Made once on first use; read-only afterwards, so any thread may read it.
#pragma once

#include <QString>

#include <stdint.h>

struct KLProductRecord {
  QString productKey;       // "Corvane Lumex", …
  QString ownModuleID;      // empty for the full product
  QString defaultModuleID;  // the module that starts
  bool fullProduct;
  bool includesLayers;
  bool includesBrowse;
  bool resizeStandalone;
  bool smartPhotos;          // cleared for the browse-only and resize-only products
  bool offersSmartPhotos;
  bool offersHostPlugins;
  bool offersCloudServices;
  bool exportEnabled;
};

class KLHostConfig {
 public:
  static constexpr const char* kProductFileVariable = "CORVANE_LUMEX_PRODUCT_FILE";

  // The process's configuration, owned by the application's services (KLAppServices).
  static KLHostConfig* sharedInstance();
  // The configuration of the product this process is (its product file, else the full
  // product), as the owner of the services makes it.
  static KLHostConfig* create();

  // Builds a configuration for the product key (tests); unknown keys give the full product.
  explicit KLHostConfig(const QString& productKey, bool beta = false);

  bool isProduct(const QString& productKey) const { return mRecord.productKey == productKey; }
  QString productName() const;
  QString settingsKey() const { return mRecord.productKey; }
  const QString& productKey() const { return mRecord.productKey; }
  bool hasProduct() const { return !mRecord.productKey.isEmpty(); }
  bool smartPhotos() const { return mRecord.smartPhotos; }
  const KLProductRecord& record() const { return mRecord; }
  bool resizeStandalone() const { return mRecord.resizeStandalone; }
  bool includesLayers() const { return mRecord.includesLayers; }
  bool includesBrowse() const { return mRecord.includesBrowse; }
  const QString& defaultModuleID() const { return mRecord.defaultModuleID; }
  const QString& ownModuleID() const { return mRecord.ownModuleID; }
  bool fullProduct() const { return mRecord.fullProduct; }
  bool updateCheckEnabled() const { return false; }  // no update feed on Linux
  bool isBeta() const { return mBeta; }

  // Plain fields read by the preferences dialog.
  bool offersSmartPhotos;
  bool offersHostPlugins;
  bool offersCloudServices;
  bool exportEnabled;

  // The records compiled in; `productKey` unknown gives null.
  static const KLProductRecord* recordForKey(const QString& productKey);

 private:
  KLProductRecord mRecord;
  bool mBeta;
};
