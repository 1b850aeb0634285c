// Archives: a stack with every node kind and every value type survives a round trip with
// its keys under their names; delegates prune what they leave out; an archive that is
// corrupt or names classes the program does not know gives a code and leaves the stack as
// it was; values out of range land on the range ends.
#include <ZRQtStack/IZRCoreStackCreateArchiveDelegate.h>
#include <ZRQtStack/IZRCoreStackLoadArchiveDelete.h>
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBug.h>
#include <ZRQtStack/ZRCoreStackMaskBundleColor.h>
#include <ZRQtStack/ZRCoreStackMaskBundleInvert.h>
#include <ZRQtStack/ZRCoreStackMaskBundleLuminosity.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include "StackTestSupport.h"

#include <ostream>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using stacktest::CF;
using stacktest::Ref;

// A four-character code read big-endian, the integer form of blend modes.
constexpr int32_t fourCC(const char (&code)[5]) {
  // The bytes go through uint8_t so that a negative char cannot spread its sign over the higher
  // bytes. "mul " becomes 0x6D756C20; the array type admits four characters and the terminator, no
  // other length.
  return (int32_t(uint8_t(code[0])) << 24) | (int32_t(uint8_t(code[1])) << 16) | (int32_t(uint8_t(code[2])) << 8) |
         int32_t(uint8_t(code[3]));
}

// The stack the archive tests share: every node kind, every value type.
class RichStack {
 public:
  // Tests rely on the order built here: group_effects holds vintage, noise reduction, adjustment
  // and photo filter at 0 to 3. group_retouch stays empty on purpose, for the test that leaves
  // empty groups out.
  RichStack() {
    ctrlr.reset(stacktest::makeStack({"group_develop", "group_effects", "P2", "group_retouch"}));
    ctrlr->model()->setOrientation(6);
    ctrlr->model()->setPhotoSize(4000, 3000);

    ZRCoreStackBundle* tone = stacktest::addBundle(ctrlr, "group_develop", "bundle_color_tone");
    ZRCoreStackItem* raw = tone->stackItemAtIndex(0);
    raw->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), 1.25f);
    raw->setParamBool(CFSTR(ZRPARAM_RAWDecodeUseKelvinKey), true);
    raw->setParamCFString(CFSTR(ZRPARAM_RAWDecodeLensModelKey), QStringLiteral("Lens 35mm f/2"));
    raw->setParamZRVec3F(CFSTR(ZRPARAM_RAWDecodPickColorKey), {0.25f, 0.5f, 0.75f});
    raw->setParamBool(CFSTR(ZRPARAM_RAWDecodeShowLumaOnlyKey), true);  // transient: never archived
    ZRCoreStackBundle* crop = stacktest::addBundle(ctrlr, "group_develop", "bundle_crop");
    crop->stackItemAtIndex(1)->setParamZRRectF(CFSTR(ZRPARAM_CropRect), {10, 20, 300, 200});
    ZRCoreStackBundle* transform = stacktest::addBundle(ctrlr, "group_develop", "bundle_transform");
    // The 5 and 6 stand at indexes 12 and 13 with zeros at 3 and 7, so a matrix read back
    // transposed would differ.
    QVector<float> matrix = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1, 0, 5, 6, 0, 1};
    transform->stackItemAtIndex(3)->filter()->setParamMatrix(CFSTR(ZRPARAM_AffineTransformMatrix), matrix);

    // Kept as a plain pointer without a reference of its own, so it is good only while the bundle
    // stays in this stack.
    vintage = stacktest::addBundle(ctrlr, "group_effects", "bundle_vintage");
    vintage->stackItemAtIndex(0)->setParamFloat(CFSTR(ZRPARAM_VintageAmount), 0.5f);
    // Looked up by class id because the blending options are archived under a key of their own,
    // apart from the bundle's items.
    ZRCoreStackItem* blending = vintage->stackItemWithClassID(QStringLiteral("blending_options"));
    blending->setParamInt(CFSTR(ZRPARAM_BlendingOptionsBlendMode), fourCC("mul "));
    blending->setParamZRVec3F(CFSTR(ZRPARAM_BlendingOptionsApplyColor), {1.0f, 0.0f, 0.5f});
    vintage->setPresetStyleID(QStringLiteral("3b7e9c1a-style"));
    ZRCoreStackMaskGroup* mask = nullptr;
    // makeMask starts the group with one brush; the invert, colour, luminosity and bug nodes added
    // below bring it to the five that KeysStandUnderTheirNames counts.
    ctrlr->makeMask(vintage, mask);
    // The stroke calls name no bundle, so the target must be set first for the stroke to reach
    // this mask. The target is also what the archive's "target" key records.
    ctrlr->setTargetBundle(vintage);
    StrokeElement point;
    point.position = {100, 200};
    point.innerRadius = 4;
    point.outerRadius = 8;
    ctrlr->beginStroke({}, point);
    point.position = {110, 210};
    ctrlr->addToStroke(point);
    ctrlr->endStroke();
    ctrlr->invertMask(vintage);
    auto* color = new ZRCoreStackMaskBundleColor();
    color->setColor({0.9f, 0.1f, 0.1f});
    color->setRange(0.4f);
    mask->insertNodeAtIndex(color, -1);
    // Gives up the reference from `new`; the mask group holds its own from the insertion on. The
    // other nodes built by hand here follow the same pattern.
    color->Release();
    auto* luminosity = new ZRCoreStackMaskBundleLuminosity();
    luminosity->setLevels(0.2f, 0.8f);
    mask->insertNodeAtIndex(luminosity, -1);
    luminosity->Release();
    auto* bug = new ZRCoreStackMaskBundleBug();
    CF<CFMutableDictionaryRef> shape(CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                               &kCFTypeDictionaryValueCallBacks));
    CFDictionarySetValue(shape, CFSTR("kind"), CFSTR("radial"));
    bug->setShape(shape);
    mask->insertNodeAtIndex(bug, -1);
    bug->Release();

    ZRCoreStackBundle* noise = stacktest::addBundle(ctrlr, "group_effects", "bundle_noise_reduction");
    // A second preview switch besides the raw decoder's, so the search for leaked switches covers
    // two filters.
    noise->stackItemAtIndex(0)->setParamBool(CFSTR(ZRPARAM_NoiseReductionShowLumaOnly), true);
    // Left with the brush alone, this is the mask the pruning delegate must remove, while
    // vintage's mask of five must survive it.
    ZRCoreStackMaskGroup* oneItemMask = nullptr;
    ctrlr->makeMask(noise, oneItemMask);
    ZRCoreStackBundle* adjustment = stacktest::addBundle(ctrlr, "group_effects", "bundle_adjustment");
    ZRCoreStackItem* colorItem = adjustment->stackItemAtIndex(1);
    colorItem->setParamInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex), 3);
    colorItem->setParamFloat(CFSTR(ZRPARAM_ColorEnhancerHue), -0.5f);
    colorItem->setParamBool(CFSTR(ZRPARAM_ColorEnhancerProtectSkin), true);
    ZRCoreStackBundle* photo = stacktest::addBundle(ctrlr, "group_effects", "bundle_photo_filter");
    photo->stackItemAtIndex(0)->setParamZRVec2F(CFSTR(ZRPARAM_PhotoCenter), {0.25f, 0.75f});
    auto* cached = new ZRCoreStackCachedItem(QStringLiteral("retouch-1"));
    photo->setCachedItem(cached);
    cached->Release();

    // A filter tester chain: a plain group of single-filter bundles named after their filter.
    auto* single = new ZRCoreStackBundle();
    single->setClassID(QStringLiteral("ZRCoreFilterRAWDecodeStage2"));
    // Set so that the round trip has a flag to lose: the loaded P2 bundle is asked for it.
    single->setNonDeletable(true);
    single->insertFilterWithClassNameAtIndex(QStringLiteral("ZRCoreFilterRAWDecodeStage2"), nullptr, -1);
    ctrlr->insertBundleAtIndex(ctrlr->groupWithClassID(QStringLiteral("P2")), -1, single);
    single->Release();
  }

  Ref<ZRCoreStackCtrlr> ctrlr;
  ZRCoreStackBundle* vintage = nullptr;
};

// +1: a mutable copy of an archive's root.
CFMutableDictionaryRef mutableRoot(CFDataRef data) {
  // Containers come back mutable at every depth, which is what lets the cases edit a nested
  // dictionary in place through the casts of at() and params(). Nothing is shared with the data it
  // was read from.
  return static_cast<CFMutableDictionaryRef>(const_cast<void*>(
      CFPropertyListCreateWithData(nullptr, data, kCFPropertyListMutableContainersAndLeaves, nullptr, nullptr)));
}

// Borrowed from the array, so it must not be released. Writing to it is allowed only when the tree
// came from mutableRoot or a mutable deep copy.
CFMutableDictionaryRef at(CFTypeRef array, CFIndex index) {
  return static_cast<CFMutableDictionaryRef>(const_cast<void*>(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(array), index)));
}

// Borrowed too, and null when the key is missing, which the tests use to check that something was
// left out.
CFTypeRef value(CFDictionaryRef dictionary, const char* key) {
  CF<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
  return CFDictionaryGetValue(dictionary, name);
}

// A node's dictionary by its class id, searched through groups, their children and masks.
CFMutableDictionaryRef find(CFDictionaryRef root, const char* classID) {
  // Walks depth first, children before the mask, and returns the first match:
  // "mask_bundle_id_brush" gives vintage's brush, not the one of the noise reduction after it. A
  // std::function is used because the lambda calls itself by name. Each node visited must have a
  // class_id, since CFEqual takes no null.
  std::function<CFMutableDictionaryRef(CFTypeRef)> search = [&](CFTypeRef nodes) -> CFMutableDictionaryRef {
    if (!nodes) return nullptr;
    for (CFIndex i = 0; i < CFArrayGetCount(static_cast<CFArrayRef>(nodes)); ++i) {
      CFMutableDictionaryRef node = at(nodes, i);
      CF<CFStringRef> id(CFStringCreateWithCString(nullptr, classID, kCFStringEncodingUTF8));
      if (CFEqual(value(node, "class_id"), id)) return node;
      if (CFMutableDictionaryRef found = search(value(node, "children"))) return found;
      if (CFTypeRef mask = value(node, "mask2"))
        if (CFMutableDictionaryRef found = search(value(static_cast<CFDictionaryRef>(mask), "items"))) return found;
    }
    return nullptr;
  };
  return search(value(root, "groups"));
}

// `item` counts within "items" only. Blending options are not among them, so cases that change
// those go through "blending_options" by hand.
CFMutableDictionaryRef params(CFDictionaryRef bundle, CFIndex item) {
  return static_cast<CFMutableDictionaryRef>(const_cast<void*>(value(at(value(bundle, "items"), item), "params")));
}

// +1: the caller releases it, usually by putting it in a CF holder. NaN and the infinities pass
// through as they are, which some cases below need.
CFNumberRef number(double v) { return CFNumberCreate(nullptr, kCFNumberFloat64Type, &v); }

void setNumber(CFMutableDictionaryRef dictionary, const char* key, double v) {
  CF<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
  CF<CFNumberRef> n(number(v));
  CFDictionarySetValue(dictionary, name, n);
}

// +1: written as XML, not binary, so an archive can be searched and compared as text.
CFDataRef dataOf(CFDictionaryRef root) { return CFPropertyListCreateXMLData(nullptr, root); }

TEST(StackArchive, EveryNodeKindAndValueTypeSurvivesARoundTrip) {
  RichStack rich;
  CF<CFDataRef> data;
  ASSERT_EQ(0, rich.ctrlr->createArchiveWithTarget(nullptr, data.out()));

  Ref<ZRCoreStackCtrlr> loaded(new ZRCoreStackCtrlr());
  ASSERT_EQ(0, loaded->loadArchive(data));
  ZRCoreStackModel* a = rich.ctrlr->model();
  ZRCoreStackModel* b = loaded->model();
  // Fatal on a difference, because the loop below indexes the loaded model by the first one's
  // count.
  ASSERT_EQ(a->groupCount(), b->groupCount());
  for (int32_t i = 0; i < a->groupCount(); ++i) {
    EXPECT_TRUE(*a->groupAtIndex(i) == *b->groupAtIndex(i)) << a->groupAtIndex(i)->classID().toStdString();
  }
  EXPECT_EQ(6, b->orientation());
  EXPECT_EQ(3000, b->photoHeight());
  // The target is restored from the archive; nothing in this test sets it on the loaded stack.
  ASSERT_NE(nullptr, loaded->targetBundle());
  EXPECT_EQ("bundle_vintage", loaded->targetBundle()->classID().toStdString());
  ZRCoreStackBundle* p2 = loaded->groupWithClassID(QStringLiteral("P2"))->bundleAtIndex(0);
  EXPECT_TRUE(p2->isNonDeletable());
  // Index 3 is the photo filter, the fourth bundle put into this group, and the one that carries
  // the cached item.
  ZRCoreStackBundle* photo = loaded->groupWithClassID(QStringLiteral("group_effects"))->bundleAtIndex(3);
  ASSERT_NE(nullptr, photo->cachedItem());
  EXPECT_EQ("retouch-1", photo->cachedItem()->key().toStdString());

  // Written again, the loaded stack gives the same bytes.
  CF<CFDataRef> again;
  // Catches what the comparison of groups may not look at, such as the model's own values, and
  // shows that loading adds nothing new to an archive.
  ASSERT_EQ(0, loaded->createArchiveWithTarget(nullptr, again.out()));
  EXPECT_EQ(stacktest::text(data), stacktest::text(again));
}

TEST(StackArchive, KeysStandUnderTheirNames) {
  RichStack rich;
  CF<CFDataRef> data;
  ASSERT_EQ(0, rich.ctrlr->createArchiveWithTarget(nullptr, data.out()));
  CF<CFDictionaryRef> root(stacktest::parse(data));
  ASSERT_NE(nullptr, root.get());
  for (const char* key : {"archive_version", "model", "groups", "target"}) EXPECT_NE(nullptr, value(root, key)) << key;
  CFDictionaryRef vintage = find(root, "bundle_vintage");
  ASSERT_NE(nullptr, vintage);
  for (const char* key : {"class_id", "node_type", "enabled", "items", "blending_options", "mask2", "preset_style_id"})
    EXPECT_NE(nullptr, value(vintage, key)) << key;
  CFDictionaryRef mask = static_cast<CFDictionaryRef>(value(vintage, "mask2"));
  // One brush from makeMask, one inversion, then the colour, luminosity and bug nodes.
  EXPECT_EQ(5, CFArrayGetCount(static_cast<CFArrayRef>(value(mask, "items"))));
  CFDictionaryRef brush = find(root, "mask_bundle_id_brush");
  ASSERT_NE(nullptr, brush);
  // Begin, add and end make a single stroke of two points, so there is one entry here, not one for
  // each point.
  EXPECT_EQ(1, CFArrayGetCount(static_cast<CFArrayRef>(value(brush, "stroke"))));
  CFDictionaryRef item = at(value(vintage, "items"), 0);
  EXPECT_TRUE(CFEqual(CFSTR("ZRCoreFilterVintage"), value(item, "class")));
  EXPECT_NE(nullptr, value(static_cast<CFDictionaryRef>(value(item, "params")), ZRPARAM_VintageAmount));
  // The raw develop's picked colour keeps the spelling settings already carry.
  CFTypeRef picked = value(params(find(root, "bundle_color_tone"), 0), ZRPARAM_RAWDecodPickColorKey);
  ASSERT_NE(nullptr, picked);
  ASSERT_EQ(CFArrayGetTypeID(), CFGetTypeID(picked));
  // A vector is archived as a plain array with one number for each component.
  EXPECT_EQ(3, CFArrayGetCount(static_cast<CFArrayRef>(picked)));
  // Preview switches never reach an archive.
  const std::string text = stacktest::text(data);
  // Only the common end of the names is searched for, so one check covers the raw decoder's switch
  // and the noise reduction's.
  EXPECT_EQ(std::string::npos, text.find("ShowLumaOnly"));
  // Something that must be in the text, looked for the same way, so the check above cannot pass
  // merely because the text is empty.
  EXPECT_NE(std::string::npos, text.find("<string>mask_bundle_id_luminosity</string>"));
}

// The application's settings delegate in miniature: no crop, no filter-tester group, no
// strokes, masks of one item pruned, empty groups left out; loading refuses local
// adjustment bundles in the effects group.
class PruningDelegate : public IZRCoreStackCreateArchiveDelegate {
 public:
  // A refusal leaves out the node with all that hangs below it: without P2 its bundle is not
  // written either.
  bool shouldCreateInfo(ZRCoreStackNode* node) override {
    return node->classID() != QLatin1String("bundle_crop") && node->classID() != QLatin1String("P2");
  }
  // The brush node itself is still written, only without its "stroke" key.
  bool shouldAllowBrushStrokes(ZRCoreStackNode*) override { return false; }
  bool pruneMasks() override { return true; }
  void didCreateInfo(ZRCoreStackNode* node, CFMutableDictionaryRef info) override {
    CFDictionaryRef mask = static_cast<CFDictionaryRef>(CFDictionaryGetValue(info, CFSTR("mask2")));
    // The mask is tested before its items are counted, since most nodes have none and
    // CFDictionaryGetValue needs a dictionary. Exactly one item is pruned: the noise reduction's
    // lone brush goes, vintage's five stay.
    if (node->nodeType() == kZRCoreStackNodeTypeBundle && pruneMasks() && mask &&
        CFArrayGetCount(static_cast<CFArrayRef>(CFDictionaryGetValue(mask, CFSTR("items")))) == 1) {
      CFDictionaryRemoveValue(info, CFSTR("mask2"));
    }
  }
};

class NoAdjustmentInEffects : public IZRCoreStackLoadArchiveDelete {
 public:
  bool shouldAddNode(ZRCoreStackNode* parent, ZRCoreStackNode* node) override {
    // The parent may be null and is checked first. The same bundle under another group would be
    // let in.
    return !(parent && parent->classID() == QLatin1String("group_effects") &&
             node->classID() == QLatin1String("bundle_adjustment"));
  }
};

TEST(StackArchive, DelegatesPruneWhatTheyLeaveOut) {
  RichStack rich;
  Ref<PruningDelegate> prune(new PruningDelegate());
  CF<CFDataRef> data;
  ASSERT_EQ(0, rich.ctrlr->createArchive(prune, data.out()));
  CF<CFDictionaryRef> root(stacktest::parse(data));
  EXPECT_EQ(nullptr, find(root, "bundle_crop"));
  EXPECT_EQ(nullptr, find(root, "P2"));
  EXPECT_EQ(nullptr, find(root, "group_retouch")) << "an empty group stays out";
  // The counterpart of the pruned mask below: more than one item keeps the mask, even though its
  // brush loses the strokes.
  EXPECT_NE(nullptr, value(find(root, "bundle_vintage"), "mask2"));
  EXPECT_EQ(nullptr, value(find(root, "bundle_noise_reduction"), "mask2")) << "a one-item mask is pruned";
  EXPECT_EQ(nullptr, value(find(root, "mask_bundle_id_brush"), "stroke"));
  // createArchive, unlike createArchiveWithTarget, records no target although the stack has one.
  EXPECT_EQ(nullptr, value(root, "target"));

  Ref<ZRCoreStackCtrlr> loaded(new ZRCoreStackCtrlr());
  // Loading in two steps: the data is handed over first, and configureArchive then builds the
  // nodes, asking the delegate about them.
  loaded->setArchive(data);
  Ref<NoAdjustmentInEffects> refuse(new NoAdjustmentInEffects());
  ASSERT_EQ(0, loaded->configureArchive(refuse));
  ZRCoreStackGroup* effects = loaded->groupWithClassID(QStringLiteral("group_effects"));
  ASSERT_NE(nullptr, effects);
  EXPECT_EQ(nullptr, effects->bundleWithClassID(QStringLiteral("bundle_adjustment")));
  // The photo filter follows the refused adjustment in the group, so this shows that a refusal
  // skips one node and not the rest.
  EXPECT_NE(nullptr, effects->bundleWithClassID(QStringLiteral("bundle_photo_filter")));
}

// One way to spoil a good archive and the code loading must then give. The data passed in stays
// the caller's; what comes back is a new object.
struct Corruption {
  const char* name;
  std::function<CFDataRef(CFDataRef)> corrupt;  // +1
  int32_t code;
};

// Test names and failures show the case by its name.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

// Mutates a copy of the archive's root and writes it again.
std::function<CFDataRef(CFDataRef)> edit(std::function<void(CFMutableDictionaryRef)> change) {
  // The change is captured by value because the returned function runs long after edit has
  // returned, when the test of its case starts.
  return [change](CFDataRef data) {
    // Works on a parsed copy, so the good archive stays as it was and can serve for comparison
    // afterwards.
    CF<CFMutableDictionaryRef> root(mutableRoot(data));
    change(root);
    return dataOf(root);
  };
}

class CorruptArchives : public testing::TestWithParam<Corruption> {};

TEST_P(CorruptArchives, GiveACodeAndLeaveTheStackAsItWas) {
  RichStack rich;
  CF<CFDataRef> good(stacktest::archiveOf(rich.ctrlr));
  CF<CFDataRef> bad(GetParam().corrupt(good));
  ASSERT_NE(nullptr, bad.get());

  Ref<ZRCoreStackCtrlr> victim(stacktest::makeStack({}));
  // The victim starts with a full stack, not an empty one; otherwise a load that failed halfway
  // after clearing everything could go unnoticed.
  ASSERT_EQ(0, victim->loadArchive(good));
  victim->setTargetBundle(victim->groupWithClassID(QStringLiteral("group_effects"))->bundleAtIndex(0));
  EXPECT_EQ(GetParam().code, victim->loadArchive(bad));
  CF<CFDataRef> after(stacktest::archiveOf(victim));
  // Equal text means that neither a node nor a value of the refused archive got in and nothing of
  // the old stack was lost.
  EXPECT_EQ(stacktest::text(good), stacktest::text(after)) << "no partial stack";
  EXPECT_NE(nullptr, victim->targetBundle());
}

// Each case breaks one thing in an otherwise good archive. The codes fall in two kinds: 1027 where
// the form or a value is wrong, 1016 where a class name is well formed but unknown.
INSTANTIATE_TEST_SUITE_P(
    Cases, CorruptArchives,
    testing::Values(
        Corruption{"Truncated",
                   [](CFDataRef d) { return CFDataCreate(nullptr, CFDataGetBytePtr(d), CFDataGetLength(d) / 2); },
                   1027},
        Corruption{"NotAPropertyList", [](CFDataRef) { return stacktest::dataOf("this is no archive"); }, 1027},
        Corruption{"RootIsAnArray", [](CFDataRef) {
                     // A valid property list, so parsing succeeds and it is the type of the root
                     // that has to be refused.
                     return stacktest::dataOf("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
                   }, 1027},
        Corruption{"VersionMissing", edit([](CFMutableDictionaryRef r) { CFDictionaryRemoveValue(r, CFSTR("archive_version")); }), 1027},
        Corruption{"VersionFromTheFuture", edit([](CFMutableDictionaryRef r) { setNumber(r, "archive_version", 99); }), 1027},
        Corruption{"GroupsNotAnArray", edit([](CFMutableDictionaryRef r) { CFDictionarySetValue(r, CFSTR("groups"), CFSTR("x")); }), 1027},
        Corruption{"UnknownBundleClass", edit([](CFMutableDictionaryRef r) {
                     CFDictionarySetValue(find(r, "bundle_vintage"), CFSTR("class_id"), CFSTR("bundle_from_elsewhere"));
                   }), 1016},
        Corruption{"UnknownFilterClass", edit([](CFMutableDictionaryRef r) {
                     // The bundle's own class is still known here; the unknown name sits one level
                     // deeper, on its first item.
                     CFDictionarySetValue(at(value(find(r, "bundle_vintage"), "items"), 0), CFSTR("class"), CFSTR("ZRCoreFilterEvil"));
                   }), 1016},
        Corruption{"UnknownMaskBundleClass", edit([](CFMutableDictionaryRef r) {
                     // Deeper again, inside the bundle's mask, where much of the stack has already
                     // been read by the time it is met.
                     CFDictionarySetValue(find(r, "mask_bundle_id_invert"), CFSTR("class_id"), CFSTR("mask_bundle_id_evil"));
                   }), 1016},
        Corruption{"FloatOfTheWrongType", edit([](CFMutableDictionaryRef r) {
                     CFDictionarySetValue(params(find(r, "bundle_vintage"), 0), CFSTR(ZRPARAM_VintageAmount), CFSTR("lots"));
                   }), 1027},
        Corruption{"NotANumber", edit([](CFMutableDictionaryRef r) {
                     // NaN has the right type but no place in a range, so it is refused, whereas
                     // an infinity is accepted and lands on a range end in the cases further down.
                     setNumber(params(find(r, "bundle_vintage"), 0), ZRPARAM_VintageAmount, std::nan(""));
                   }), 1027},
        Corruption{"ColourOfTwoComponents", edit([](CFMutableDictionaryRef r) {
                     CFMutableDictionaryRef blending = static_cast<CFMutableDictionaryRef>(
                         const_cast<void*>(value(find(r, "bundle_vintage"), "blending_options")));
                     CFMutableDictionaryRef p = static_cast<CFMutableDictionaryRef>(const_cast<void*>(value(blending, "params")));
                     CFMutableArrayRef two = static_cast<CFMutableArrayRef>(const_cast<void*>(value(p, ZRPARAM_BlendingOptionsApplyColor)));
                     // The colour has three components; without the one at index 2 it is an array
                     // of valid numbers with the wrong length.
                     CFArrayRemoveValueAtIndex(two, 2);
                   }), 1027},
        Corruption{"NodeOfAnotherKind", edit([](CFMutableDictionaryRef r) { setNumber(find(r, "bundle_vintage"), "node_type", 2); }), 1027},
        Corruption{"StrokePointOfFourNumbers", edit([](CFMutableDictionaryRef r) {
                     CFTypeRef strokes = value(find(r, "mask_bundle_id_brush"), "stroke");
                     CFMutableArrayRef points = static_cast<CFMutableArrayRef>(const_cast<void*>(value(at(strokes, 0), "points")));
                     // A stroke point is stored as five numbers, the last of them, at index 4, its
                     // opacity. Removing it leaves four.
                     CFArrayRemoveValueAtIndex(static_cast<CFMutableArrayRef>(const_cast<void*>(CFArrayGetValueAtIndex(points, 0))), 4);
                   }), 1027},
        Corruption{"TooManyItems", edit([](CFMutableDictionaryRef r) {
                     CFMutableArrayRef items = static_cast<CFMutableArrayRef>(const_cast<void*>(value(find(r, "bundle_vintage"), "items")));
                     CFTypeRef first = CFArrayGetValueAtIndex(items, 0);
                     // The same valid item is appended again and again, so no single entry is at
                     // fault: with the one already there the array has at least 65, and the count
                     // alone must be refused.
                     for (int i = 0; i < 64; ++i) CFArrayAppendValue(items, first);
                   }), 1027}),
    [](const testing::TestParamInfo<Corruption>& info) { return std::string(info.param.name); });

// Unlike a corruption, such a change must load with code 0. `check` then sees the stack after
// loading and looks at the one value that was changed.
struct Clamp {
  const char* name;
  std::function<void(CFMutableDictionaryRef)> change;       // on the archive's root
  std::function<void(ZRCoreStackCtrlr*)> check;              // on the loaded stack
};

// Test names and failures show the case by its name.
void PrintTo(const Clamp& c, std::ostream* os) { *os << c.name; }

// The lookups are chained without checks, so group and bundle must be among those RichStack builds
// and must have come through the load.
ZRCoreStackItem* itemOf(ZRCoreStackCtrlr* ctrlr, const char* group, const char* bundle, int32_t index) {
  return ctrlr->groupWithClassID(QString::fromLatin1(group))->bundleWithClassID(QString::fromLatin1(bundle))->stackItemAtIndex(index);
}

class ClampedValues : public testing::TestWithParam<Clamp> {};

TEST_P(ClampedValues, LandOnTheRangeEnds) {
  RichStack rich;
  CF<CFDataRef> good(stacktest::archiveOf(rich.ctrlr));
  // edit makes the function, the second pair of parentheses runs it on the good archive, and the
  // holder takes the new data it returns.
  CF<CFDataRef> changed(edit(GetParam().change)(good));
  Ref<ZRCoreStackCtrlr> loaded(new ZRCoreStackCtrlr());
  // Fatal, because the check reads nodes that exist only after a successful load.
  ASSERT_EQ(0, loaded->loadArchive(changed));
  GetParam().check(loaded);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClampedValues,
    testing::Values(
        Clamp{"FloatAboveTheRange",
              [](CFMutableDictionaryRef r) { setNumber(params(find(r, "bundle_color_tone"), 0), ZRPARAM_ToneEnhancerExposure, 99); },
              [](ZRCoreStackCtrlr* c) {
                // The range of the exposure is -5 to 5, so 99 lands on 5; the next case covers the
                // other end.
                EXPECT_EQ(5.0f, itemOf(c, "group_develop", "bundle_color_tone", 0)->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));
              }},
        Clamp{"FloatInfinitelyBelow",
              [](CFMutableDictionaryRef r) {
                setNumber(params(find(r, "bundle_color_tone"), 0), ZRPARAM_ToneEnhancerExposure, -std::numeric_limits<double>::infinity());
              },
              [](ZRCoreStackCtrlr* c) {
                EXPECT_EQ(-5.0f, itemOf(c, "group_develop", "bundle_color_tone", 0)->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));
              }},
        Clamp{"FloatBeyondTheFloats",
              [](CFMutableDictionaryRef r) { setNumber(params(find(r, "bundle_vintage"), 0), ZRPARAM_VintageAmount, 1e300); },
              [](ZRCoreStackCtrlr* c) {
                // 1e300 is a finite double that no float can hold, and it must still arrive as the
                // upper end, 1.
                EXPECT_EQ(1.0f, itemOf(c, "group_effects", "bundle_vintage", 0)->paramFloat(CFSTR(ZRPARAM_VintageAmount)));
              }},
        Clamp{"IntegerAboveTheRange",
              [](CFMutableDictionaryRef r) { setNumber(params(find(r, "bundle_adjustment"), 1), ZRPARAM_ColorEnhancerColorIndex, 1e12); },
              [](ZRCoreStackCtrlr* c) {
                // The limit has to hold before the value becomes an int: 1e12 cut to 32 bits would
                // be -727379968 and end up at the lower end instead of 8.
                EXPECT_EQ(8, itemOf(c, "group_effects", "bundle_adjustment", 1)->paramInt(CFSTR(ZRPARAM_ColorEnhancerColorIndex)));
              }},
        Clamp{"ArrayEntriesEachInRange",
              [](CFMutableDictionaryRef r) {
                CF<CFMutableArrayRef> hue(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
                for (int i = 0; i < 9; ++i) {
                  // Odd entries are above the range and even ones below: index 0 holds -7 and
                  // becomes -1, index 3 holds 7 and becomes 1. One limit applied to the whole
                  // array could not give both.
                  CF<CFNumberRef> n(number(i % 2 ? 7.0 : -7.0));
                  CFArrayAppendValue(hue, n);
                }
                CFDictionarySetValue(params(find(r, "bundle_adjustment"), 1), CFSTR(ZRPARAM_ColorEnhancerHue), hue);
              },
              [](ZRCoreStackCtrlr* c) {
                // Read through the filter, which takes an index into the array.
                ZRCoreFilter* f = itemOf(c, "group_effects", "bundle_adjustment", 1)->filter();
                EXPECT_EQ(-1.0f, f->paramFloatAtIndex(CFSTR(ZRPARAM_ColorEnhancerHue), 0));
                EXPECT_EQ(1.0f, f->paramFloatAtIndex(CFSTR(ZRPARAM_ColorEnhancerHue), 3));
              }},
        Clamp{"BlendModeNotAmongTheModes",
              [](CFMutableDictionaryRef r) {
                CFMutableDictionaryRef blending = static_cast<CFMutableDictionaryRef>(
                    const_cast<void*>(value(find(r, "bundle_vintage"), "blending_options")));
                setNumber(static_cast<CFMutableDictionaryRef>(const_cast<void*>(value(blending, "params"))),
                          ZRPARAM_BlendingOptionsBlendMode, 12345);
              },
              [](ZRCoreStackCtrlr* c) {
                ZRCoreStackBundle* b = c->groupWithClassID(QStringLiteral("group_effects"))->bundleAtIndex(0);
                // A mode is one of a set, so an unknown number has no nearest end; it falls back
                // to the normal mode.
                EXPECT_EQ(fourCC("norm"), b->stackItemWithClassID(QStringLiteral("blending_options"))
                                               ->paramInt(CFSTR(ZRPARAM_BlendingOptionsBlendMode)));
              }},
        Clamp{"StringCutToItsLength",
              [](CFMutableDictionaryRef r) {
                CF<CFStringRef> longName(CFStringCreateWithCString(nullptr, std::string(1000, 'x').c_str(), kCFStringEncodingUTF8));
                CFDictionarySetValue(params(find(r, "bundle_color_tone"), 0), CFSTR(ZRPARAM_RAWDecodeLensModelKey), longName);
              },
              [](ZRCoreStackCtrlr* c) {
                // 1000 characters in, 255 kept. The length counts UTF-16 units, of which an x
                // takes one.
                EXPECT_EQ(255, CFStringGetLength(itemOf(c, "group_develop", "bundle_color_tone", 0)
                                                      ->paramCFString(CFSTR(ZRPARAM_RAWDecodeLensModelKey))));
              }},
        Clamp{"StrokeRadiusAndOpacity",
              [](CFMutableDictionaryRef r) {
                CFTypeRef strokes = value(find(r, "mask_bundle_id_brush"), "stroke");
                CFMutableArrayRef point = static_cast<CFMutableArrayRef>(const_cast<void*>(
                    CFArrayGetValueAtIndex(static_cast<CFArrayRef>(value(at(strokes, 0), "points")), 0)));
                CF<CFNumberRef> huge(number(1e9)), negative(number(-3));
                // Index 3 is the outer radius and 4 the opacity. Both are spoiled in the same
                // point, so each has to be limited on its own: the radius down to kMaxRadius, the
                // opacity up to 0.
                CFArraySetValueAtIndex(point, 3, huge);
                CFArraySetValueAtIndex(point, 4, negative);
              },
              [](ZRCoreStackCtrlr* c) {
                ZRCoreStackBundle* b = c->groupWithClassID(QStringLiteral("group_effects"))->bundleAtIndex(0);
                // makeMask put the brush at the head of the mask. The cast is checked before use,
                // since another node kind there would give null.
                auto* brush = dynamic_cast<ZRCoreStackMaskBundleBrush*>(b->maskGroup()->nodeAtIndex(0));
                ASSERT_NE(nullptr, brush);
                const StrokeElement& e = brush->strokeAt(0).elements().at(0);
                EXPECT_EQ(ZRCoreStackStroke::kMaxRadius, e.outerRadius);
                EXPECT_EQ(0.0f, e.opacity);
              }}),
    [](const testing::TestParamInfo<Clamp>& info) { return std::string(info.param.name); });

// Styles and undo states go through the bundle's reloadInfo: the whole dictionary is read
// before the bundle changes.
TEST(StackArchive, ReloadReadsTheWholeDictionaryBeforeItChangesAnything) {
  RichStack rich;
  ZRCoreStackBundle* adjustment =
      rich.ctrlr->groupWithClassID(QStringLiteral("group_effects"))->bundleWithClassID(QStringLiteral("bundle_adjustment"));
  CF<CFMutableDictionaryRef> style;
  ASSERT_EQ(0, adjustment->createInfoUndo(style.out()));
  // A deep copy, because `style` itself must stay unspoiled for the successful reload at the end.
  CF<CFMutableDictionaryRef> bad(static_cast<CFMutableDictionaryRef>(
      const_cast<void*>(CFPropertyListCreateDeepCopy(nullptr, style, kCFPropertyListMutableContainersAndLeaves))));
  setNumber(params(bad, 0), ZRPARAM_ToneEnhancerExposure, 2.0);                                 // good
  // The good value stands in item 0 and the bad one in item 1. A reload that applied items as it
  // read them would have set the exposure to 2 before meeting the error, and the check for 0 would
  // fail.
  CFDictionarySetValue(params(bad, 1), CFSTR(ZRPARAM_ColorEnhancerTemp), CFSTR("warm"));        // bad
  EXPECT_EQ(1027, adjustment->reloadInfo(bad));
  EXPECT_EQ(0.0f, adjustment->stackItemAtIndex(0)->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));

  CF<CFMutableDictionaryRef> other(static_cast<CFMutableDictionaryRef>(
      const_cast<void*>(CFPropertyListCreateDeepCopy(nullptr, style, kCFPropertyListMutableContainersAndLeaves))));
  // Everything but the class id fits the adjustment bundle, so the refusal can come only from the
  // mismatch of classes.
  CFDictionarySetValue(other, CFSTR("class_id"), CFSTR("bundle_vintage"));
  EXPECT_EQ(1025, adjustment->reloadInfo(other)) << "a style of another filter";
  // The same exposure as in the refused copy, now without the bad neighbour, shows that this value
  // was never the reason for the refusal.
  setNumber(params(style, 0), ZRPARAM_ToneEnhancerExposure, 2.0);
  CFDictionarySetValue(style, CFSTR("Version"), CFSTR("styles carry a version key the bundle passes over"));
  EXPECT_EQ(0, adjustment->reloadInfo(style));
  EXPECT_EQ(2.0f, adjustment->stackItemAtIndex(0)->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));
}

// Filter presets and styles come as the data of one bundle.
TEST(StackArchive, ABundleIsBuiltFromItsData) {
  RichStack rich;
  CF<CFMutableDictionaryRef> info;
  ASSERT_EQ(0, rich.vintage->createInfo(nullptr, info.out()));
  CF<CFDataRef> data(CFPropertyListCreateXMLData(nullptr, info));
  Ref<ZRCoreStackNode> node;
  ASSERT_EQ(0, ZRCoreStackNode::createNodeWithData(kZRCoreStackNodeTypeBundle, data, node.out()));
  // Nothing is lost when a bundle goes through data on its own, outside a whole archive; the
  // equality takes in what the bundle's operator compares.
  EXPECT_TRUE(*node == *rich.vintage);
  // The same data is good for a bundle, but a caller that asks for a group gets the code for a
  // mismatch, not the one for a malformed archive.
  EXPECT_EQ(1025, ZRCoreStackNode::createNodeWithData(kZRCoreStackNodeTypeGroup, data, node.out()));
  CFDictionarySetValue(info, CFSTR("class_id"), CFSTR("bundle_unknown"));
  // The data is a snapshot of the dictionary, so it has to be written again for the new class id
  // to show.
  data.reset(CFPropertyListCreateXMLData(nullptr, info));
  EXPECT_EQ(1016, ZRCoreStackNode::createNodeWithData(kZRCoreStackNodeTypeBundle, data, node.out()));
  // The first call had put a bundle into `node`; after the refused calls it is empty, so an old
  // result cannot be taken for a new one.
  EXPECT_EQ(nullptr, node.get());
}

}  // namespace
