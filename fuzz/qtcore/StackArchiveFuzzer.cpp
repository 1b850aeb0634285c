// Stack archives from outside (photo settings, presets, styles, filter-tester chains):
// whatever loads must write an archive that loads again to the same bytes, and a bundle's
// data must either build a bundle or give a code.
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>

#include <CoreFoundation/CoreFoundation.h>

#include <QByteArray>

#include <stddef.h>
#include <stdint.h>

namespace {

// Bundle tables like the application's: rows with and without blending options, a
// permanent develop row, so that archives can name plain bundles of rows.
void registerTables() {
  static const bool registered = [] {
    ZRCoreStackCtrlr::registerBundleInfoMgr(QStringLiteral("group_effects"), QByteArray(R"([
      {"bundle_class_id": "bundle_vintage", "group_class_id": "group_effects", "filters": ["ZRCoreFilterVintage"],
       "blending_options": true},
      {"bundle_class_id": "bundle_blur", "group_class_id": "group_effects",
       "filters": ["ZRCoreFilterGaussianBlur", "ZRCoreFilterMotionBlur", "ZRCoreFilterRadialBlur",
                   "ZRCoreFilterSurfaceBlur", "ZRCoreFilterBoxBlur"], "blending_options": true},
      {"bundle_class_id": "bundle_adjustment", "group_class_id": "group_effects",
       "filters": ["ZRCoreFilterToneEnhancer", "ZRCoreFilterColorEnhancer"], "blending_options": true}])"));
    ZRCoreStackCtrlr::registerBundleInfoMgr(QStringLiteral("group_develop"), QByteArray(R"([
      {"bundle_class_id": "bundle_color_tone", "group_class_id": "group_develop",
       "filters": ["ZRCoreFilterRAWDecodeStage2", "ZRCoreFilterColorEnhancer"], "permanent": true},
      {"bundle_class_id": "bundle_crop", "group_class_id": "group_develop",
       "filters": ["ZRCoreFilterRotationTransform", "ZRCoreFilterCrop"], "permanent": true}])"));
    return true;
  }();
  (void)registered;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  registerTables();
  CFDataRef bytes = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!bytes) return 0;

  auto* ctrlr = new ZRCoreStackCtrlr();
  if (ctrlr->loadArchive(bytes) == 0) {
    CFDataRef first = nullptr;
    if (ctrlr->createArchiveWithTarget(nullptr, first) != 0) __builtin_trap();
    auto* again = new ZRCoreStackCtrlr();
    CFDataRef second = nullptr;
    if (again->loadArchive(first) != 0 || again->createArchiveWithTarget(nullptr, second) != 0 ||
        !CFEqual(first, second)) {
      __builtin_trap();
    }
    CFRelease(second);
    CFRelease(first);
    again->Release();
  }
  ctrlr->Release();

  ZRCoreStackNode* node = nullptr;
  if (ZRCoreStackNode::createNodeWithData(kZRCoreStackNodeTypeBundle, bytes, node) == 0) {
    auto* bundle = static_cast<ZRCoreStackBundle*>(node);
    CFMutableDictionaryRef info = nullptr;
    if (bundle->createInfo(nullptr, info) != 0 || bundle->reloadInfo(info) != 0) __builtin_trap();
    CFRelease(info);
    node->Release();
  } else if (node) {
    __builtin_trap();  // a failure hands out nothing
  }
  CFRelease(bytes);
  return 0;
}
