// BaseProductMgr: the product registry, one per process. It is built from the fixed
// product table on first use and lives until the process ends: a dictionary from product
// key to product record and an array of every record in table order, both retaining the
// records.
//
// Concurrency: GetSharedInstance builds the registry exactly once, even when several
// threads ask first together; afterwards the dictionary and the array never change, so the
// lookups need no lock. Records are lent: callers never release them.
#pragma once

#include "BaseProduct.h"
#include "CBaseCore.h"

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>

class BaseProductMgr : public CBaseCore {
 public:
  // The registry (lent; never released).
  static BaseProductMgr* GetSharedInstance();

  // The record of the product key (borrowed), or null. The version is not used.
  BaseProduct* GetProduct(CFStringRef productKey, CFStringRef version) const;
  // The first record in table order with the id whose version equals `version` ignoring
  // case; null stands for the current version (kZRProductVersionNumber).
  BaseProduct* GetProductByID(ZRProductIDType id, CFStringRef version) const;
  // The first record in table order whose module identifier equals `pluginID` exactly.
  BaseProduct* GetProductWithHBXPluginID(CFStringRef pluginID) const;
  // +1: an array (retaining its records) of the records whose product folder in the
  // shared domain exists, in table order. The maker's shared folder is created on the way.
  CFArrayRef GetActiveProductsCopy() const;

  // The records in table order (lent).
  CFArrayRef GetProducts() const { return mProducts; }

 protected:
  ~BaseProductMgr() override;

 private:
  BaseProductMgr();
  // Makes one record per table row; a row whose record cannot be made is left out.
  void Build();

  CFMutableDictionaryRef mProductsByKey;  // product key -> BaseProduct, retained by the dictionary
  CFMutableArrayRef mProducts;            // BaseProduct records in table order, retained by the array
};
