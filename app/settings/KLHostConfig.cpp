/*
 * Decides which product the process is and answers questions about it from a copied record. create
 * reads the optional product file, and the constructor looks its key up in the compiled table,
 * falling back to the first record. The settings take their store key and default module from the
 * result.
 */
#include "KLHostConfig.h"

#include "KLAppServiceProvider.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>
#include <CoreFoundation/CFPropertyList.h>

#include <QFile>

#include <array>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

// The products this application can be; the first is the full product.
const std::array<KLProductRecord, 4>& records() {
  // The columns follow the field order of KLProductRecord, and most are bools, so a swapped pair
  // still compiles. The full product must stay at index 0, where the constructor takes its
  // fallback.
  static const std::array<KLProductRecord, 4> table = {{
      // key, own module, default module, full, layers, browse, resize, smart, offers smart/host/cloud, export
      {q(kZRProductKestinPhotoTessary), QString(), q(kZRHBXPluginIDBrowse), true, true, true, false, true, true, true, true,
       true},
      {q(kZRProductBrowse), q(kZRHBXPluginIDBrowse), q(kZRHBXPluginIDBrowse), false, false, true, false, false, false, false,
       true, true},
      {q(kZRProductKestinLayers), q(kZRHBXPluginIDKestinLayers), q(kZRHBXPluginIDKestinLayers), false, true, false, false,
       true, true, true, true, true},
      {q(kZRProductKestinResize), q(kZRHBXPluginIDKestinResize), q(kZRHBXPluginIDBrowseLight), false, false, true, true,
       false, false, true, true, true},
  }};
  return table;
}

// Reads the product file named by the environment; empty key when there is none.
void readProductFile(QString& productKey, bool& beta) {
  const QByteArray name = qgetenv(KLHostConfig::kProductFileVariable);
  if (name.isEmpty()) return;
  QFile file(QString::fromLocal8Bit(name));
  // A product description is a few hundred bytes.
  constexpr qint64 kMaxBytes = 64 * 1024;
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes) {
    ZRLogUTF8("KLHostConfig: cannot read the product file %s\n", name.constData());
    return;
  }
  // The read is capped as well, so a file that grows after the size test still yields at most 64
  // KiB.
  const QByteArray bytes = file.read(kMaxBytes);
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes.constData()), bytes.size());
  if (data == nullptr) return;
  CFPropertyListRef list = CFPropertyListCreateFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr);
  CFRelease(data);
  if (list == nullptr) {
    ZRLogUTF8("KLHostConfig: the product file %s is not a property list\n", name.constData());
    return;
  }
  if (CFGetTypeID(list) == CFDictionaryGetTypeID()) {
    auto dict = static_cast<CFDictionaryRef>(list);
    auto key = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, CFSTR("product_key")));
    if (key != nullptr && CFGetTypeID(key) == CFStringGetTypeID()) productKey = q(static_cast<CFStringRef>(key));
    auto flag = static_cast<CFTypeRef>(CFDictionaryGetValue(dict, CFSTR("beta")));
    // A value of the wrong type leaves the caller's default: a "beta" stored as the number 1 is
    // ignored, since only a property-list boolean counts.
    if (flag != nullptr && CFGetTypeID(flag) == CFBooleanGetTypeID()) beta = CFBooleanGetValue(static_cast<CFBooleanRef>(flag));
  }
  CFRelease(list);
}

}  // namespace

// The comparison is exact, case included. The pointer leads into the static table and stays valid
// while the process runs.
const KLProductRecord* KLHostConfig::recordForKey(const QString& productKey) {
  for (const KLProductRecord& r : records())
    if (r.productKey == productKey) return &r;
  return nullptr;
}

KLHostConfig::KLHostConfig(const QString& productKey, bool beta) : mBeta(beta) {
  const KLProductRecord* found = recordForKey(productKey);
  if (found == nullptr) {
    // An empty key means no product was asked for, so only a key that matches nothing is logged.
    if (!productKey.isEmpty()) ZRLogUTF8("KLHostConfig: unknown product %s\n", productKey.toUtf8().constData());
    found = &records()[0];
  }
  mRecord = *found;
  // These are copies, so assigning the public fields later leaves the record unchanged.
  offersSmartPhotos = mRecord.offersSmartPhotos;
  offersHostPlugins = mRecord.offersHostPlugins;
  offersCloudServices = mRecord.offersCloudServices;
  exportEnabled = mRecord.exportEnabled;
}

KLHostConfig* KLHostConfig::sharedInstance() { return &KLAppServiceProvider::process("host configuration").hostConfig(); }

KLHostConfig* KLHostConfig::create() {
  QString key;
  bool beta = false;
  readProductFile(key, beta);
  return new KLHostConfig(key, beta);
}

QString KLHostConfig::productName() const {
  // Only the display name gets the suffix; settingsKey is the same for a beta build, which
  // therefore asks for its settings under the same key.
  return mBeta ? mRecord.productKey + QStringLiteral(" Beta") : mRecord.productKey;
}
