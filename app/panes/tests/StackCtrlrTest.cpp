// The photo's stack controller: registration, the standard groups, the archive delegates,
// merging and comparing settings, snapshots and reset by part, turning the photo, picked
// white balance, and clones.
#include "AppTestSupport.h"
#include "KLRawEngine.h"
#include "LumexTestDng.h"
#include "BundleTestSupport.h"
#include "PCModel.h"
#include "PCStackCtrlr.h"
#include "PCStackLoadArchiveDelegate.h"
#include "PCStackSettings.h"
#include "PCStackSnapShot.h"
#include "ZRCoreStackBundleChild.h"
#include "ZRCoreStackBundleChildLensCorrection.h"
#include "ZRCoreStackBundleColor.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleCrop.h"
#include "ZRCoreStackBundleLensFlare.h"
#include "ZRCoreStackBundleOverallSettings.h"
#include "ZRCoreStackBundleToneEnhancer.h"

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCachedItem.h>
#include <ZRQtStack/ZRCoreStackCachedItemGroup.h>
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackListener.h>
#include <ZRQtStack/ZRCoreStackMaskBundleBrush.h>
#include <ZRQtStack/ZRCoreStackMaskBundleColor.h>
#include <ZRQtStack/ZRCoreStackMaskBundleInvert.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDServiceMsg.h>
#include <ZRQtNd/ZRPhotoSettingsCacheMgr.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <HBX/HBXLensData.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProduct.h>

#include <ZRTestSupport.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using bundletest::CF;
using bundletest::Ref;

// The colour profiles a raw photo is read and developed with.
void InitializeProfiles() {
  // The initialiser of a function-local static runs once per process, on the first call, so later
  // calls cost nothing and the profiles are not set up twice. A failure is recorded against
  // whichever test called first. The lambda returns true regardless, so there is no second try.
  static const bool done = [] {
    EXPECT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
    return true;
  }();
  (void)done;
}

// Runs the real registration once per process. NewStack calls it, and a test that constructs a
// PCStackCtrlr directly calls it first, so the class ids that makeGroup and loadArchive work with
// are registered whichever test runs first or alone.
void Register() {
  static const bool done = [] {
    EXPECT_EQ(0, PCStackCtrlr::registerModel());
    return true;
  }();
  (void)done;
}

// A configured stack of a 600 × 400 photo without pixels.
Ref<PCStackCtrlr> NewStack() {
  // The order matters: class ids are registered before a controller exists, and the photo
  // rectangle is set before configure. Afterwards the stack holds one group, group_develop, with
  // its colour tone, details and lens correction bundles. Several expected lists below rest on
  // exactly that starting state.
  Register();
  Ref<PCStackCtrlr> stack(new PCStackCtrlr());
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 600, 400});
  EXPECT_EQ(0, stack->configure());
  return stack;
}

// makeGroup hands back the group if the stack already has it, so repeated calls for one group id
// fill the same group. Index -1 appends: calling this for a blur and then a vignette leaves them
// in that order, and tests that read bundles by index depend on it.
ZRCoreStackBundle* AddBundle(PCStackCtrlr* stack, const QString& groupId, const QString& bundleId) {
  ZRCoreStackGroup* group = nullptr;
  EXPECT_EQ(0, stack->makeGroup(groupId, group));
  ZRCoreStackBundle* bundle = nullptr;
  EXPECT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(ZRCoreStackCtrlr::bundleInfoWithClassID(groupId, bundleId),
                                                     bundle))
      << bundleId.toStdString();
  // The failed creation has already been recorded by the expectation above. Returning here keeps a
  // null bundle from being inserted, and the caller receives null.
  if (!bundle) return nullptr;
  EXPECT_EQ(0, stack->insertBundleAtIndex(group, -1, bundle));
  // createBundleInstance gave this function a reference and the group holds its own after the
  // insert, so this one is given back. The pointer returned is therefore borrowed: it stays valid
  // while the bundle is in the stack or something else holds it, and callers must not release it.
  bundle->Release();
  return bundle;
}

// The bundle's mask gets a colour-range mask and a gradient-type (invert) mask after its
// fresh brush mask, as the masking tools leave it.
void GiveMasks(PCStackCtrlr* stack, ZRCoreStackBundle* bundle) {
  // A fatal assertion returns from this helper alone, which is why it must return void; the
  // calling test goes on. makeMask supplies the group with its brush mask as first child, so after
  // both inserts the children are brush, colour range, invert, the three kinds the archive tests
  // tell apart.
  ZRCoreStackMaskGroup* mask = nullptr;
  ASSERT_EQ(0, stack->makeMask(bundle, mask));
  auto* color = new ZRCoreStackMaskBundleColor();
  ASSERT_EQ(0, mask->insertNodeAtIndex(color, -1));
  // The mask group keeps its own reference after the insert, so the one that came with new is
  // dropped here. The invert mask below is handled in the same way.
  color->Release();
  auto* invert = new ZRCoreStackMaskBundleInvert();
  ASSERT_EQ(0, mask->insertNodeAtIndex(invert, -1));
  invert->Release();
}

// Lists the class ids in stack order, so comparing the result checks order as well as content. A
// null group gives an empty list, just as an empty group does; a test that must tell the two apart
// compares getGroupIDs too.
QStringList BundleIDs(ZRCoreStackGroup* group) {
  QStringList ids;
  for (int32_t i = 0; group && i < group->bundleCount(); ++i) ids.append(group->bundleAtIndex(i)->classID());
  return ids;
}

// A null bundle, a bundle without a mask group and a mask group without children all give an empty
// list. The archive tests use this to express a pruned mask as an empty expectation.
QStringList MaskIDs(ZRCoreStackBundle* bundle) {
  QStringList ids;
  ZRCoreStackMaskGroup* mask = bundle ? bundle->maskGroup() : nullptr;
  for (int32_t i = 0; mask && i < mask->childCount(); ++i) ids.append(mask->nodeAtIndex(i)->classID());
  return ids;
}

// The caller owns the returned data and has to release it, which the tests do by wrapping it in
// CF. Without a delegate nothing filters the nodes; with one, such as PCStackSettings, the archive
// holds the parts that it lets through.
CFDataRef ArchiveOf(PCStackCtrlr* stack, IZRCoreStackCreateArchiveDelegate* delegate = nullptr) {
  CFDataRef data = nullptr;
  EXPECT_EQ(0, stack->createArchive(delegate, data));
  return data;
}

// QByteArray copies the bytes here, so the result may outlive the CFData. Null data gives an empty
// array.
QByteArray Bytes(CFDataRef data) {
  return data ? QByteArray(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), CFDataGetLength(data))
              : QByteArray();
}

QString Text(CFStringRef string) { return ZRQtStringUtils::createQStringFromCFStringRef(string); }

const QString kBrush = QString::fromLatin1(ZRCoreStackMaskBundleBrush::kMaskBundleClassID);
const QString kColorMask = QString::fromLatin1(ZRCoreStackMaskBundleColor::kMaskBundleClassID);
const QString kInvert = QString::fromLatin1(ZRCoreStackMaskBundleInvert::kMaskBundleClassID);

// Counts the change messages a stack sends.
class CountingListener : public ZRCoreStackListener {
 public:
  // Counts calls of stackModelDidChange; the other callbacks are ignored. A count of 1 therefore
  // means one message went out, however many changes that message carries.
  int messages = 0;
  void stackModelDidChange(ZRCoreStackChangeMsg*) override { ++messages; }
  void stackDidChange(bool) override {}
  void didChangeTargetBundle(ZRCoreStackBundle*) override {}
  void stackDidChangeRetouch() override {}
};

// Registration ------------------------------------------------------------------------------

TEST(StackCtrlrRegistration, FactoriesThenTablesInOrderAndSharedClasses) {
  // The lists keep the ids in the order of the calls, which a map would lose. The map beside them
  // keeps each factory so that it can be called further down.
  QStringList nodes, tables;
  std::map<QString, ZRCoreStackNode::Factory> factories;
  PCStackCtrlr::Registrar registrar;
  // This registrar records instead of registering, so the test leaves the real registration alone.
  // Both callbacks must return 0, because any other value ends registerModel at that point and the
  // lists would stop short.
  registrar.registerNode = [&](const QString& id, ZRCoreStackNode::Factory factory) {
    nodes.append(id);
    factories[id] = factory;
    return 0;
  };
  registrar.registerTable = [&](const QString& group, const QByteArray& json) {
    EXPECT_FALSE(json.isEmpty()) << group.toStdString();
    tables.append(group);
    return 0;
  };
  ASSERT_EQ(0, PCStackCtrlr::registerModel(registrar));
  // The comparison covers the order too, so a class id added to the registration has to be added
  // here at the same position. Note that group_retouch appears twice in this test: here among the
  // nodes, and again among the tables that follow once all nodes are done.
  const QStringList expected{
      "bundle_tone", "bundle_color", "bundle_color_tone", "bundle_black_and_white", "bundle_noise_reduction",
      "bundle_sharpening", "bundle_split_tone", "bundle_blur", "bundle_color_enhancer", "bundle_curves",
      "bundle_tone_enhancer", "bundle_vintage", "bundle_cross_process", "bundle_effects_black_and_white",
      "bundle_lens_flare", "bundle_overall_settings", "bundle_lens_blur", "bundle_photo_filter", "bundle_transform",
      "bundle_adjustment", "bundle_crop", "bundle_borders", "bundle_vignette", "bundle_textures", "bundle_details",
      "bundle_lens_correction", "bundle_retouch_blemish", "bundle_retouch_clone", "bundle_retouch_erase",
      "group_retouch", "mask_bundle_id_refine", kBrush, kInvert, kColorMask, "mask_bundle_id_luminosity", "mask_bundle_id_bug"};
  EXPECT_EQ(expected, nodes);
  // registeredNodeClassIDs has to report the same ids in the same order as the registration passes
  // them on, so the two must change together.
  EXPECT_EQ(PCStackCtrlr::registeredNodeClassIDs(), nodes);
  EXPECT_EQ(QStringList({"group_develop", "group_overall_settings", "group_effects", "group_retouch",
                         "group_adjustment"}),
            tables);

  // Several ids build one class.
  const std::pair<const char*, bool (*)(ZRCoreStackNode*)> shared[] = {
      {"bundle_tone", [](ZRCoreStackNode* n) { return dynamic_cast<ZRCoreStackBundleToneEnhancer*>(n) != nullptr; }},
      {"bundle_curves", [](ZRCoreStackNode* n) { return dynamic_cast<ZRCoreStackBundleToneEnhancer*>(n) != nullptr; }},
      {"bundle_tone_enhancer",
       [](ZRCoreStackNode* n) { return dynamic_cast<ZRCoreStackBundleToneEnhancer*>(n) != nullptr; }},
      {"bundle_color", [](ZRCoreStackNode* n) { return dynamic_cast<ZRCoreStackBundleColor*>(n) != nullptr; }},
      {"bundle_color_enhancer", [](ZRCoreStackNode* n) { return dynamic_cast<ZRCoreStackBundleColor*>(n) != nullptr; }},
      {"bundle_color_tone", [](ZRCoreStackNode* n) { return dynamic_cast<ZRCoreStackBundleColorTone*>(n) != nullptr; }},
  };
  // A factory returns a new node that the caller owns, hence the Release at the end of each round.
  // The dynamic_cast in the table checks the concrete class: bundle_tone, bundle_curves and
  // bundle_tone_enhancer each have to yield a ZRCoreStackBundleToneEnhancer, although their ids
  // differ.
  for (const auto& [id, isClass] : shared) {
    ZRCoreStackNode* node = factories.at(QString::fromLatin1(id))();
    ASSERT_NE(nullptr, node) << id;
    EXPECT_TRUE(isClass(node)) << id;
    node->Release();
  }
}

TEST(StackCtrlrRegistration, TheFirstFailureEndsItWithItsCode) {
  // The table flag says which of the two callbacks refuses. It is needed for group_retouch, which
  // is registered first as a node and later as a table: matching on the id alone would end the run
  // at the node and the table failure would go untested.
  struct Case {
    const char* failing;
    bool table;
    int32_t code;
  } cases[] = {{"bundle_tone", false, 1005}, {"bundle_crop", false, 1025}, {"group_retouch", true, 1027}};
  for (const Case& c : cases) {
    QStringList seen;
    PCStackCtrlr::Registrar registrar;
    registrar.registerNode = [&](const QString& id, ZRCoreStackNode::Factory) {
      seen.append(id);
      // The code goes back to registerModel unchanged, and registerModel must return that same
      // code. For bundle_crop the callback answers 0 for every id before it and 1025 at
      // bundle_crop.
      return !c.table && id == QLatin1String(c.failing) ? c.code : 0;
    };
    registrar.registerTable = [&](const QString& group, const QByteArray&) {
      seen.append(group);
      return c.table && group == QLatin1String(c.failing) ? c.code : 0;
    };
    EXPECT_EQ(c.code, PCStackCtrlr::registerModel(registrar)) << c.failing;
    // The id is recorded before the failure is returned, so the failing id must be the last one
    // seen. When the group_retouch table fails, group_adjustment, which follows it in the full
    // list of tables, must not turn up.
    EXPECT_EQ(QLatin1String(c.failing), seen.last()) << "nothing registers after the failure";
  }
}

// Groups and permanent bundles --------------------------------------------------------------

TEST(StackCtrlrGroups, EachStandardGroupWithItsWeightMarksAndPermanentBundles) {
  // One row for each standard group: its render weight, whether a new group starts enabled, and
  // the bundles it is born with. Retouch is the one group here that starts disabled. An empty
  // bundle list means the group has no permanent bundles, not that they go unchecked.
  struct Case {
    QString id;
    int32_t weight;
    bool enabled;
    QStringList bundles;
  } cases[] = {
      {PCModel::kGroupDevelop, 1000, true, {"bundle_color_tone", "bundle_details", "bundle_lens_correction"}},
      {PCModel::kGroupOverallSettings, 90, true, {"bundle_overall_settings"}},
      {PCModel::kGroupEffects, 100, true, {}},
      {PCModel::kGroupAdjustment, 80, true, {}},
      {PCModel::kGroupRetouch, 2000, false, {}},
  };
  for (const Case& c : cases) {
    Register();
    // The stack is deliberately not configured: configure would make group_develop beforehand, and
    // the row would then see an existing group rather than one that makeGroup builds from nothing.
    Ref<PCStackCtrlr> stack(new PCStackCtrlr());
    ZRCoreStackGroup* group = nullptr;
    ASSERT_EQ(0, stack->makeGroup(c.id, group)) << c.id.toStdString();
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(c.weight, group->renderWeight()) << c.id.toStdString();
    EXPECT_EQ(c.enabled, group->isEnabled()) << c.id.toStdString();
    EXPECT_EQ(c.bundles, BundleIDs(group)) << c.id.toStdString();
    for (int32_t i = 0; i < group->bundleCount(); ++i) EXPECT_TRUE(group->bundleAtIndex(i)->isPermanent());
  }
  // Group ids are matched exactly, including case, so Group_Develop is as unknown as an id that
  // does not exist or a null string. A refusal leaves the out pointer null and adds no group to
  // the model.
  for (const QString& unknown : {QString("group_portrait"), QString("Group_Develop"), QString()}) {
    Ref<PCStackCtrlr> stack(new PCStackCtrlr());
    ZRCoreStackGroup* group = nullptr;
    EXPECT_EQ(1016, stack->makeGroup(unknown, group)) << unknown.toStdString();
    EXPECT_EQ(nullptr, group);
    EXPECT_EQ(0, stack->model()->groupCount());
  }
}

TEST(StackCtrlrGroups, MakingAnExistingGroupRestoresItsPermanentBundlesAndTheirParent) {
  Ref<PCStackCtrlr> stack = NewStack();
  ZRCoreStackGroup* develop = stack->developGroup();
  ASSERT_NE(nullptr, develop);
  ZRCoreStackBundle* details = develop->bundleWithClassID(PCModel::kBundleDetails);
  // Being permanent does not stop removeBundle: the call succeeds and the details bundle is gone.
  // It is makeGroup that brings it back.
  ASSERT_EQ(0, stack->removeBundle(details));
  ZRCoreStackGroup* again = nullptr;
  ASSERT_EQ(0, stack->makeGroup(PCModel::kGroupDevelop, again));
  // The same group object must come back and the count must stay at 1, since pointers to the group
  // held elsewhere have to remain good.
  EXPECT_EQ(develop, again);
  EXPECT_EQ(1, stack->model()->groupCount());
  // A restored bundle is appended, not put back where it was: details stood between colour tone
  // and lens correction and now comes last. Code that looks for a permanent bundle should
  // therefore go by its class id, not by its index.
  EXPECT_EQ(QStringList({"bundle_color_tone", "bundle_lens_correction", "bundle_details"}), BundleIDs(develop));
  // The restored details bundle has to be linked to the colour tone bundle again. Lens correction,
  // which was not removed, is checked as well so that repairing one child does not cost the other
  // its parent.
  for (const QString& id : {PCModel::kBundleDetails, PCModel::kBundleLensCorrection}) {
    auto* child = develop->bundleWithClassID<ZRCoreStackBundleChild>(id);
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(stack->colorToneBundle(), child->parentBundle()) << id.toStdString();
  }
}

// The groups render in the model's order, each from the one before: a group made after
// others (settings that came without it) takes the place its weight gives it.
TEST(StackCtrlrGroups, AGroupMadeLaterTakesItsPlaceByWeight) {
  Register();
  Ref<PCStackCtrlr> stack(new PCStackCtrlr());
  ZRCoreStackGroup* group = nullptr;
  ASSERT_EQ(0, stack->makeEffectsGroup(group));
  ASSERT_EQ(0, stack->makeGroup(PCModel::kGroupDevelop, group));
  // makeEffectsGroup brings group_overall_settings and group_adjustment along. Develop is made
  // last, yet its weight of 1000 puts it before the effects with 100, followed by 90 and 80.
  // Simply appending the new group would put it at the end and fail here.
  EXPECT_EQ(QStringList({"group_develop", "group_effects", "group_overall_settings", "group_adjustment"}),
            stack->getGroupIDs());
  ASSERT_EQ(0, stack->makeGroup(PCModel::kGroupRetouch, group));
  // Retouch has the highest weight, 2000, so it moves to the front of all the others although it
  // was made after them.
  EXPECT_EQ(QStringList({"group_retouch", "group_develop", "group_effects", "group_overall_settings", "group_adjustment"}),
            stack->getGroupIDs());
}

TEST(StackCtrlrGroups, EffectsOnAnEmptyStackAndLensCorrectionOfStageOnePhotos) {
  Register();
  Ref<PCStackCtrlr> stack(new PCStackCtrlr());
  ZRCoreStackGroup* effects = nullptr;
  // On a stack with no groups at all, makeEffectsGroup must also supply the two groups that go
  // with the effects, and the overall settings group must already contain its permanent bundle.
  // Develop is not made by this call.
  ASSERT_EQ(0, stack->makeEffectsGroup(effects));
  EXPECT_EQ(effects, stack->effectsGroup());
  EXPECT_EQ(QStringList({"group_effects", "group_overall_settings", "group_adjustment"}), stack->getGroupIDs());
  EXPECT_EQ(1, stack->overallSettingsGroup()->bundleCount());

  struct Case {
    bool stageOne, lensDefault, enabled;
  } cases[] = {{false, false, true}, {true, false, false}, {true, true, true}};
  // Outside stage one mode, lens correction starts enabled even with the default switched off. In
  // stage one mode the bundle follows the default: false gives disabled, true gives enabled.
  for (const Case& c : cases) {
    Ref<PCStackCtrlr> photo(new PCStackCtrlr());
    // Both flags are set before makeDevelopGroup, because that call creates the lens correction
    // bundle whose starting state they decide.
    photo->setStageOneMode(c.stageOne);
    photo->setLensCorrectionDefault(c.lensDefault);
    ASSERT_EQ(0, photo->makeDevelopGroup());
    ASSERT_NE(nullptr, photo->lensCorrectionBundle());
    EXPECT_EQ(c.enabled, photo->lensCorrectionBundle()->isEnabled()) << c.stageOne << c.lensDefault;
  }
}

TEST(StackCtrlrGroups, AStackBuiltTwiceIsIdentical) {
  Ref<PCStackCtrlr> first = NewStack();
  Ref<PCStackCtrlr> second = NewStack();
  // Both stacks go through the same calls in the same order, so any difference found below comes
  // from the building itself, not from the input.
  for (PCStackCtrlr* stack : {first.get(), second.get()}) {
    ZRCoreStackGroup* effects = nullptr;
    ASSERT_EQ(0, stack->makeEffectsGroup(effects));
    ZRCoreStackGroup* retouch = nullptr;
    ASSERT_EQ(0, stack->makeRetouchGroup(retouch));
  }
  EXPECT_EQ(first->getGroupIDs(), second->getGroupIDs());
  for (const QString& id : first->getGroupIDs()) {
    EXPECT_TRUE(*first->groupWithClassID(id) == *second->groupWithClassID(id)) << id.toStdString();
  }
  // Comparing bytes is stricter than comparing groups: a value that varies from one instance to
  // the next, such as an address or an unordered listing, would show up here even if the groups
  // compare equal.
  CF<CFDataRef> a(ArchiveOf(first.get()));
  CF<CFDataRef> b(ArchiveOf(second.get()));
  EXPECT_EQ(Bytes(a.get()), Bytes(b.get()));
  EXPECT_TRUE(first->changedGroups(second.get()).isEmpty());
}

// Archive delegates ---------------------------------------------------------------------------

// A photo with settings in every part: a crop, a vignette in the effects with a colour and
// a gradient mask, a local adjustment with a gradient mask, and a retouch stroke.
Ref<PCStackCtrlr> PhotoWithEverything() {
  // The vignette and the adjustment are each the first bundle in their group, which matters
  // because the archive test reads their masks at index 0. Both bundles get the same three masks,
  // so a difference in what is archived comes from the area they belong to, not from the fixture.
  Ref<PCStackCtrlr> stack = NewStack();
  ZRCoreStackCropInfo crop;
  crop.rect = ZRRectF{10, 20, 300, 200};
  EXPECT_EQ(0, stack->setCropInfo(crop));
  ZRCoreStackGroup* effects = nullptr;
  EXPECT_EQ(0, stack->makeEffectsGroup(effects));
  ZRCoreStackBundle* vignette = AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
  GiveMasks(stack.get(), vignette);
  ZRCoreStackBundle* adjustment = AddBundle(stack.get(), PCModel::kGroupAdjustment, PCModel::kBundleAdjustment);
  GiveMasks(stack.get(), adjustment);
  AddBundle(stack.get(), PCModel::kGroupRetouch, PCModel::kBundleRetouchBlemish);
  return stack;
}

TEST(StackCtrlrArchiveDelegates, WhichNodesEnterAnArchive) {
  // The first three fields are the input: the chosen group ids and whether gradient masks of the
  // effects go along. The rest is what a stack holds after loading the archive. Choosing
  // group_effects also brings group_overall_settings, which nobody has to name.
  struct Case {
    const char* name;
    QStringList groupIds;
    bool effectsMasks;
    QStringList groups;
    QStringList develop;
    QStringList effectsMask;
    QStringList adjustmentMask;
  } cases[] = {
      {"nothing chosen", {}, false, {}, {}, {}, {}},
      // Brush masks never go in; colour-range masks always; gradient masks by their area.
      {"local adjustments", {"group_adjustment"}, false, {"group_adjustment"}, {}, {}, {kColorMask, kInvert}},
      // What is left of the effects mask is one item: pruned.
      {"develop and effects",
       {"group_develop", "group_effects"},
       false,
       {"group_develop", "group_effects", "group_overall_settings"},
       {"bundle_color_tone", "bundle_details", "bundle_lens_correction"},
       {},
       {}},
      {"effects with their gradient masks",
       {"group_effects"},
       true,
       {"group_effects", "group_overall_settings"},
       {},
       {kColorMask, kInvert},
       {}},
      {"retouching", {"group_retouch"}, false, {"group_retouch"}, {}, {}, {}},
  };
  // One photo serves every row, so creating an archive must leave the stack unchanged; if a
  // delegate pruned the live masks, later rows would come out wrong.
  Ref<PCStackCtrlr> photo = PhotoWithEverything();
  for (const Case& c : cases) {
    Ref<PCStackSettings> settings(new PCStackSettings(c.groupIds));
    // This switch is what separates the two effects rows. Off, the vignette loses its brush and
    // invert masks, one colour mask remains, and the mask is dropped whole. On, colour and invert
    // remain, so two items are left and the mask survives. The adjustment keeps its invert mask
    // with the switch off.
    settings->effectsMasks = c.effectsMasks;
    CF<CFDataRef> data(ArchiveOf(photo.get(), settings.get()));
    Register();
    Ref<PCStackCtrlr> loaded(new PCStackCtrlr());
    // The archive is read into a stack that was not configured, so the groups found afterwards
    // came from the archive. A configured stack would already own group_develop and hide its
    // absence.
    ASSERT_EQ(0, loaded->loadArchive(data.get())) << c.name;
    EXPECT_EQ(c.groups, loaded->getGroupIDs()) << c.name;
    EXPECT_EQ(c.develop, BundleIDs(loaded->developGroup())) << c.name << ": the crop never goes in";
    // The effects group is missing when it was not chosen, so null is passed on and MaskIDs turns
    // it into an empty list. The adjustment group below gets the same care.
    ZRCoreStackGroup* effects = loaded->effectsGroup();
    EXPECT_EQ(c.effectsMask, MaskIDs(effects ? effects->bundleAtIndex(0) : nullptr)) << c.name;
    ZRCoreStackGroup* adjustment = loaded->adjustmentGroup();
    EXPECT_EQ(c.adjustmentMask, MaskIDs(adjustment ? adjustment->bundleAtIndex(0) : nullptr)) << c.name;
  }
}

TEST(StackCtrlrArchiveDelegates, PartsNamePluginsAndDefaults) {
  const QString develop = Text(kZRHBXPluginIDDevelop), effects = Text(kZRHBXPluginIDKestinEffects);
  // A single plugin is named when develop or effects is the only chosen group; every other row
  // here names both, develop first. The settings count as default when no known group is chosen
  // and the crop is off, so the crop alone is enough to make them non-default.
  struct Case {
    QStringList groupIds;
    bool crop;
    QStringList plugins;
    bool isDefault;
  } cases[] = {
      {{}, false, {develop, effects}, true},
      {{}, true, {develop, effects}, false},
      {{"group_develop"}, false, {develop}, false},
      {{"group_effects"}, false, {effects}, false},
      {{"group_develop", "group_effects"}, false, {develop, effects}, false},
      {{"group_adjustment"}, false, {develop, effects}, false},
      {{"group_retouch"}, false, {develop, effects}, false},
      {{"Group_Develop"}, false, {develop, effects}, true},
  };
  for (const Case& c : cases) {
    Ref<PCStackSettings> settings(new PCStackSettings(c.groupIds));
    settings->crop = c.crop;
    EXPECT_EQ(c.plugins, settings->pluginIDs()) << c.groupIds.join(',').toStdString();
    EXPECT_EQ(c.isDefault, settings->hasDefaultSettings()) << c.groupIds.join(',').toStdString();
  }
}

TEST(StackCtrlrArchiveDelegates, OneItemMasksArePruned) {
  // Builds the dictionary a node writes for an archive, as deep as the delegate looks: info holds
  // a mask, the mask holds items, and the items are empty dictionaries. Each container retains
  // what is put in it, so every local reference is released right after; the caller owns the
  // returned info.
  auto mask = [](int items) {
    CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (int i = 0; i < items; ++i) {
      CFDictionaryRef empty = CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                 &kCFTypeDictionaryValueCallBacks);
      CFArrayAppendValue(array, empty);
      CFRelease(empty);
    }
    CFMutableDictionaryRef maskInfo =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(maskInfo, kZRCoreStackKeyItems, array);
    CFRelease(array);
    CFMutableDictionaryRef info =
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFDictionarySetValue(info, kZRCoreStackKeyMask, maskInfo);
    CFRelease(maskInfo);
    return info;
  };
  Ref<PCStackCtrlr> stack = NewStack();
  ZRCoreStackNode* bundle = stack->colorToneBundle();
  ZRCoreStackNode* group = stack->developGroup();
  // Pruning hits a bundle whose mask has exactly one item. Two items stay, an empty item list
  // stays as well, and a group node keeps its mask even with a single item, so both the count and
  // the kind of node decide.
  struct Case {
    ZRCoreStackNode* node;
    int items;
    bool kept;
  } cases[] = {{bundle, 1, false}, {bundle, 2, true}, {bundle, 0, true}, {group, 1, true}};
  Ref<PCStackSettings> settings(new PCStackSettings());
  for (const Case& c : cases) {
    CF<CFMutableDictionaryRef> info(mask(c.items));
    // didCreateInfo edits the dictionary in place, which is why each row builds a new one and
    // looks for the mask key in the same object afterwards.
    settings->didCreateInfo(c.node, info.get());
    EXPECT_EQ(c.kept, CFDictionaryContainsKey(info.get(), kZRCoreStackKeyMask)) << c.items;
  }
}

TEST(StackCtrlrArchiveDelegates, ALocalAdjustmentInTheEffectsIsRefusedOnLoad) {
  // An archive written elsewhere with the adjustment bundle in the effects group.
  Register();
  // The plain base controller is used to write the archive because it accepts an adjustment bundle
  // in the effects group, the combination that PCStackCtrlr must refuse when loading.
  Ref<ZRCoreStackCtrlr> foreign(new ZRCoreStackCtrlr());
  auto* effects = new ZRCoreStackGroup();
  effects->setClassID(PCModel::kGroupEffects);
  ASSERT_EQ(0, foreign->insertGroupAtIndex(effects, -1));
  effects->Release();
  for (const QString& id : {PCModel::kBundleVignette, PCModel::kBundleAdjustment}) {
    ZRCoreStackBundle* bundle = nullptr;
    ASSERT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(ZRCoreStackCtrlr::bundleInfoWithClassID(id), bundle));
    ASSERT_EQ(0, foreign->insertBundleAtIndex(effects, -1, bundle));
    bundle->Release();
  }
  CFDataRef raw = nullptr;
  ASSERT_EQ(0, foreign->createArchive(nullptr, raw));
  CF<CFDataRef> data(raw);

  // Loading with the base class first proves that the archive really contains both bundles.
  // Without this check, a missing adjustment in the photo could just as well mean that it was
  // never written.
  Ref<ZRCoreStackCtrlr> plain(new ZRCoreStackCtrlr());
  ASSERT_EQ(0, plain->loadArchive(data.get()));
  EXPECT_EQ(QStringList({"bundle_vignette", "bundle_adjustment"}), BundleIDs(plain->groupWithClassID("group_effects")));
  Ref<PCStackCtrlr> photo(new PCStackCtrlr());
  ASSERT_EQ(0, photo->loadArchive(data.get()));
  // Only the misplaced bundle is dropped; the load still returns 0 and the vignette next to it is
  // kept.
  EXPECT_EQ(QStringList({"bundle_vignette"}), BundleIDs(photo->effectsGroup()));

  Ref<PCStackLoadArchiveDelegate> delegate(new PCStackLoadArchiveDelegate());
  // When one of the two arguments is null, the delegate must say yes rather than refuse.
  EXPECT_TRUE(delegate->shouldAddNode(photo->developGroup(), nullptr));
  EXPECT_TRUE(delegate->shouldAddNode(nullptr, photo->effectsGroup()));
}

TEST(StackCtrlrArchiveDelegates, AFailingConfigurationIsTheLoadsResult) {
  Ref<PCStackCtrlr> photo = PhotoWithEverything();
  const QStringList before = photo->getGroupIDs();
  // CFDataCreate copies the bytes, and the length of 14 covers the text without its terminating
  // zero.
  CF<CFDataRef> garbage(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("not an archive"), 14));
  const char* wrongVersion =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>version</key>"
      "<integer>99</integer></dict></plist>";
  // This one is a well-formed property list with a version of 99. It has to be turned down with
  // the same code as data that cannot be parsed at all, so being readable is not enough for an
  // archive to load.
  CF<CFDataRef> future(
      CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(wrongVersion), static_cast<CFIndex>(strlen(wrongVersion))));
  struct Case {
    CFDataRef data;
    int32_t usage;
    int32_t code;
  } cases[] = {{nullptr, 1, 1005}, {garbage.get(), 1, 1027}, {future.get(), 1, 1027}, {garbage.get(), 3, 1027}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.code, photo->loadArchiveWithUsage(c.data, c.usage)) << c.usage;
    // The load must work out that the data is unusable before it touches the stack. The photo has
    // several groups beforehand, so a load that cleared them first and failed later would be
    // caught here.
    EXPECT_EQ(before, photo->getGroupIDs()) << "a failing archive leaves the stack as it was";
  }
  EXPECT_EQ(1005, photo->loadArchive(nullptr));
  EXPECT_EQ(1027, photo->loadArchive(garbage.get()));
}

// Merging, synchronising and comparing ------------------------------------------------------

// The photo whose settings are given: exposure, a vignette, a local adjustment, a crop.
Ref<PCStackCtrlr> SourcePhoto() {
  // The exposure of 1.5 is what shows whether the develop settings travelled, because a new stack
  // has 0. The effects bundle and the crop also differ from those of TargetPhoto, so each part can
  // be traced to the photo it came from.
  Ref<PCStackCtrlr> stack = NewStack();
  stack->colorToneBundle()->setExposure(1.5f);
  AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
  AddBundle(stack.get(), PCModel::kGroupAdjustment, PCModel::kBundleAdjustment);
  ZRCoreStackCropInfo crop;
  crop.rect = ZRRectF{0, 0, 100, 100};
  EXPECT_EQ(0, stack->setCropInfo(crop));
  return stack;
}

// The photo that takes them: a blur in its effects and its own crop.
Ref<PCStackCtrlr> TargetPhoto() {
  // The effects hold a blur where the source has a vignette, which lets a test tell replacing from
  // adding, and there is no adjustment bundle, so finding one means that it was merged in.
  Ref<PCStackCtrlr> stack = NewStack();
  AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
  ZRCoreStackCropInfo crop;
  crop.rect = ZRRectF{50, 50, 200, 100};
  EXPECT_EQ(0, stack->setCropInfo(crop));
  return stack;
}

TEST(StackCtrlrMerge, PartsEffectsAndCropAsOneTable) {
  enum Op { kFiltered, kSync, kMerge };
  // The parts field is a bit set used by the filtered rows: 2 brings develop, 4 the effects and 16
  // the local adjustments. With 1 | 32 | 64, which is 97, none of these bits is set, so nothing
  // changes, yet the call still returns 0. Sync and whole merge ignore the field.
  struct Case {
    const char* name;
    Op op;
    int32_t parts;
    bool sourceHasEffects;
    float exposure;
    QStringList effects;
    QStringList adjustment;
  } cases[] = {
      {"develop only", kFiltered, 2, true, 1.5f, {"bundle_blur"}, {}},
      {"effects only", kFiltered, 4, true, 0.0f, {"bundle_vignette"}, {}},
      {"local adjustments only", kFiltered, 16, true, 0.0f, {"bundle_blur"}, {"bundle_adjustment"}},
      {"no part", kFiltered, 0, true, 0.0f, {"bundle_blur"}, {}},
      {"bit 0 and high bits are not parts", kFiltered, 1 | 32 | 64, true, 0.0f, {"bundle_blur"}, {}},
      {"everything", kFiltered, 2 | 4 | 8 | 16, true, 1.5f, {"bundle_vignette"}, {"bundle_adjustment"}},
      {"sync", kSync, 0, true, 1.5f, {"bundle_vignette"}, {"bundle_adjustment"}},
      {"sync from a photo without effects", kSync, 0, false, 1.5f, {}, {"bundle_adjustment"}},
      {"whole merge", kMerge, 0, true, 1.5f, {"bundle_vignette"}, {"bundle_adjustment"}},
  };
  for (const Case& c : cases) {
    Ref<PCStackCtrlr> source = SourcePhoto();
    // With its effects group removed, the source archive says nothing about effects. Sync must
    // then empty the target's effects rather than leave the blur in place, because it makes the
    // target match the source.
    if (!c.sourceHasEffects) {
      ASSERT_EQ(0, source->removeGroup(source->effectsGroup()));
    }
    CF<CFDataRef> data(ArchiveOf(source.get()));
    Ref<PCStackCtrlr> target = TargetPhoto();
    ZRCoreStackCropInfo cropBefore;
    ASSERT_EQ(0, target->cropInfo(cropBefore));
    // The three ways of merging share one set of checks. In the rows where effects arrive they
    // replace the target's own: the result is the vignette alone, not blur followed by vignette.
    const int32_t result = c.op == kFiltered ? target->mergeArchiveFiltered(c.parts, data.get())
                           : c.op == kSync   ? target->syncArchive(data.get())
                                             : target->mergeArchive(data.get());
    ASSERT_EQ(0, result) << c.name;
    EXPECT_FLOAT_EQ(c.exposure, target->colorToneBundle()->exposure()) << c.name;
    EXPECT_EQ(c.effects, BundleIDs(target->effectsGroup())) << c.name;
    EXPECT_EQ(c.adjustment, BundleIDs(target->adjustmentGroup())) << c.name;
    ZRCoreStackCropInfo cropAfter;
    ASSERT_EQ(0, target->cropInfo(cropAfter));
    // The whole merge is left out, since there the crop is not promised to stay. For the others
    // the two crops differ in both values checked: x is 50 against 0 and the width 200 against
    // 100, so a crop passed on would be noticed.
    if (c.op != kMerge) {
      EXPECT_FLOAT_EQ(cropBefore.rect.x, cropAfter.rect.x) << c.name << ": the crop is never passed on";
      EXPECT_FLOAT_EQ(cropBefore.rect.width, cropAfter.rect.width) << c.name;
    }
  }

  // An archive without any group merges nothing under a filter or a sync.
  Register();
  // A controller that is neither configured nor given a group writes an archive without groups.
  // The filtered merge answers 1016 and must leave the target's blur alone.
  Ref<PCStackCtrlr> empty(new PCStackCtrlr());
  CF<CFDataRef> nothing(ArchiveOf(empty.get()));
  Ref<PCStackCtrlr> target = TargetPhoto();
  EXPECT_EQ(1016, target->mergeArchiveFiltered(2, nothing.get()));
  EXPECT_EQ(QStringList({"bundle_blur"}), BundleIDs(target->effectsGroup()));
  EXPECT_EQ(1005, target->syncArchive(nullptr));
}

TEST(StackCtrlrMerge, CropsAndStacksCompareByTheirSettings) {
  // A width of 0 means that no crop is set, so that stack has no crop bundle from here. It stands
  // for a photo that was never cropped, as opposed to one whose crop bundle is at its defaults,
  // which is tried separately below.
  auto withCrop = [](ZRRectF rect) {
    Ref<PCStackCtrlr> stack = NewStack();
    if (rect.width > 0) {
      ZRCoreStackCropInfo crop;
      crop.rect = rect;
      EXPECT_EQ(0, stack->setCropInfo(crop));
    }
    return stack;
  };
  // The first two rectangles differ in x alone, 10 against 12, so a comparison that looked only at
  // the size would miss the change.
  const ZRRectF a{10, 10, 100, 80}, b{12, 10, 100, 80}, none{0, 0, 0, 0};
  struct Case {
    const char* name;
    ZRRectF mine, theirs;
    bool changed;
  } cases[] = {{"two equal crops", a, a, false},
               {"different crops", a, b, true},
               {"a crop against none", a, none, true},
               {"no crop on either side", none, none, false}};
  for (const Case& c : cases) {
    Ref<PCStackCtrlr> mine = withCrop(c.mine);
    Ref<PCStackCtrlr> theirs = withCrop(c.theirs);
    EXPECT_EQ(c.changed, mine->cropChanged(theirs.get())) << c.name;
    // The stacks differ in nothing but the crop, so this answer has to agree with cropChanged in
    // every row: a changed crop is enough to require an update.
    EXPECT_EQ(c.changed, mine->presetRequiresUpdate(theirs.get(), theirs.get())) << c.name;
  }
  // A crop bundle at its defaults is the same as none.
  Ref<PCStackCtrlr> made = NewStack();
  ZRCoreStackBundleCrop* crop = nullptr;
  ASSERT_EQ(0, made->makeCropBundle(crop));
  Ref<PCStackCtrlr> bare = NewStack();
  // Asked in both directions, because the missing bundle may be on either side and the answer must
  // not depend on which stack is asked.
  EXPECT_FALSE(made->cropChanged(bare.get()));
  EXPECT_FALSE(bare->cropChanged(made.get()));

  // Changed groups, and the retouch comparison.
  Ref<PCStackCtrlr> one = SourcePhoto();
  // Two separate calls build equal but distinct objects, so the comparison has to go by settings
  // and not by identity. After that the second stack is changed one step at a time.
  Ref<PCStackCtrlr> two = SourcePhoto();
  EXPECT_TRUE(one->changedGroups(two.get()).isEmpty());
  EXPECT_FALSE(one->retouchChanged(two.get()));
  two->colorToneBundle()->setExposure(-1.0f);
  EXPECT_EQ(QStringList({"group_develop"}), one->changedGroups(two.get()));
  AddBundle(two.get(), PCModel::kGroupRetouch, PCModel::kBundleRetouchClone);
  EXPECT_TRUE(one->retouchChanged(two.get()));
  CF<CFDataRef> twoData(ArchiveOf(two.get()));
  // The overload that takes an archive must agree with the one that takes a controller. The cast
  // on the null below is needed to select this overload, and no archive counts as no change.
  EXPECT_TRUE(one->retouchChanged(twoData.get()));
  EXPECT_FALSE(one->retouchChanged(static_cast<CFDataRef>(nullptr)));
}

TEST(StackCtrlrMerge, FilterPresetsReplaceOrUpdateTheTarget) {
  // A filter preset: one bundle's archive dictionary.
  auto preset = [](const QString& id, float exposure) {
    Ref<PCStackCtrlr> scratch = NewStack();
    ZRCoreStackBundle* bundle = AddBundle(scratch.get(), PCModel::kGroupEffects, id);
    if (auto* tone = dynamic_cast<ZRCoreStackBundleToneEnhancer*>(bundle)) {
      tone->stackItemAtIndex(0)->filter()->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), exposure);
    }
    CFMutableDictionaryRef info = nullptr;
    EXPECT_EQ(0, bundle->createInfo(nullptr, info));
    CFDataRef data = CFPropertyListCreateXMLData(nullptr, info);
    CFRelease(info);
    return data;
  };
  CF<CFDataRef> tonePreset(preset(PCModel::kBundleToneEnhancer, 0.75f));
  CF<CFDataRef> blurPreset(preset(PCModel::kBundleBlur, 0));

  // The overall-settings bundle as the target: the preset goes on top.
  Ref<PCStackCtrlr> stack = TargetPhoto();
  AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
  // With this bundle as the target there is nothing to replace, so the preset's bundle goes to
  // index 0, ahead of blur and vignette, and becomes the target itself.
  stack->setTargetBundle(stack->overallSettingsBundle());
  ASSERT_EQ(0, stack->loadArchiveWithUsage(tonePreset.get(), PCStackCtrlr::kUsageFilterPreset));
  EXPECT_EQ(QStringList({"bundle_tone_enhancer", "bundle_blur", "bundle_vignette"}), BundleIDs(stack->effectsGroup()));
  ZRCoreStackBundle* tone = stack->effectsGroup()->bundleAtIndex(0);
  EXPECT_EQ(tone, stack->targetBundle());

  // Same class as the target: its settings change in place.
  CF<CFDataRef> tonePreset2(preset(PCModel::kBundleToneEnhancer, -0.5f));
  // The target is now the tone enhancer, the same class as the preset. The bundle object must stay
  // the same, checked by its pointer, while its exposure goes from 0.75 to -0.5, so references to
  // the bundle survive the change.
  ASSERT_EQ(0, stack->loadFilterArchive(tonePreset2.get()));
  EXPECT_EQ(tone, stack->effectsGroup()->bundleAtIndex(0));
  EXPECT_EQ(tone, stack->targetBundle());
  EXPECT_FLOAT_EQ(-0.5f, tone->stackItemAtIndex(0)->filter()->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));

  // Another class: it takes the target's place.
  stack->setTargetBundle(stack->effectsGroup()->bundleAtIndex(2));
  ASSERT_EQ(0, stack->loadFilterArchive(blurPreset.get()));
  EXPECT_EQ(QStringList({"bundle_tone_enhancer", "bundle_blur", "bundle_blur"}), BundleIDs(stack->effectsGroup()));
  EXPECT_EQ(stack->effectsGroup()->bundleAtIndex(2), stack->targetBundle());

  // A develop bundle as the target is never replaced by a filter preset.
  stack->setTargetBundle(stack->colorToneBundle());
  ASSERT_EQ(0, stack->loadFilterArchive(blurPreset.get()));
  EXPECT_NE(nullptr, stack->colorToneBundle());
  // There were three effects bundles before, so a fourth shows where the preset went: it was added
  // to the effects while the colour tone bundle stayed in the develop group.
  EXPECT_EQ(4, stack->effectsGroup()->bundleCount());
  EXPECT_EQ(1005, stack->loadFilterArchive(nullptr));
}

// Snapshots and reset by part ---------------------------------------------------------------

Ref<PCStackCtrlr> PhotoForReset() {
  // The extra vignette in the develop group is not a permanent bundle, so it shows whether a reset
  // clears out such additions. The counts to remember are five develop bundles, two effects, one
  // retouch and one adjustment.
  Ref<PCStackCtrlr> stack = SourcePhoto();
  AddBundle(stack.get(), PCModel::kGroupDevelop, PCModel::kBundleVignette);
  AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
  AddBundle(stack.get(), PCModel::kGroupRetouch, PCModel::kBundleRetouchBlemish);
  return stack;
}

TEST(StackCtrlrSnapshots, ResetByPart) {
  // The counts are what is left after the reset: 2, 1 and 1 mean untouched. Part 9 matches
  // nothing, and the reset then returns 0 and changes nothing, which the last row holds fast.
  struct Case {
    const char* name;
    int32_t part;
    bool developReset, cropReset;
    int effects, retouch, adjustment;
  } cases[] = {
      {"all", 1, true, true, 0, 0, 0},
      {"effects", 2, false, false, 0, 1, 1},
      {"develop", 3, true, false, 2, 1, 1},
      {"retouching", 4, false, false, 2, 0, 1},
      {"crop", 5, false, true, 2, 1, 1},
      {"local adjustments", 6, false, false, 2, 1, 0},
      {"unknown", 9, false, false, 2, 1, 1},
  };
  for (const Case& c : cases) {
    Ref<PCStackCtrlr> stack = PhotoForReset();
    // With false the groups stay in the stack and are merely emptied or put back to defaults,
    // which is why the checks below can use each group without a null check.
    ASSERT_EQ(0, stack->reset(c.part, false)) << c.name;
    const bool developReset = stack->colorToneBundle()->exposure() == 0.0f;
    EXPECT_EQ(c.developReset, developReset) << c.name;
    // A develop reset removes the added vignette and keeps the crop bundle in the list. Whether
    // the crop's own values are reset is a separate matter: they are for parts 1 and 5, but not
    // for part 3.
    EXPECT_EQ(c.developReset ? QStringList({"bundle_color_tone", "bundle_details", "bundle_lens_correction",
                                            "bundle_crop"})
                             : QStringList({"bundle_color_tone", "bundle_details", "bundle_lens_correction",
                                            "bundle_crop", "bundle_vignette"}),
              BundleIDs(stack->developGroup()))
        << c.name;
    EXPECT_EQ(c.cropReset, stack->cropBundle()->isDefault()) << c.name;
    EXPECT_EQ(c.effects, stack->effectsGroup()->bundleCount()) << c.name;
    EXPECT_EQ(c.retouch, stack->retouchGroup()->bundleCount()) << c.name;
    EXPECT_EQ(c.adjustment, stack->adjustmentGroup()->bundleCount()) << c.name;
  }
  // Removing groups: every group of the part goes, but a develop reset keeps its crop.
  Ref<PCStackCtrlr> stack = PhotoForReset();
  ASSERT_EQ(0, stack->reset(1, true));
  EXPECT_EQ(QStringList(), stack->getGroupIDs());
  Ref<PCStackCtrlr> develop = PhotoForReset();
  ASSERT_EQ(0, develop->reset(3, true));
  EXPECT_FALSE(develop->cropBundle()->isDefault());
  // The crop above shows that something of the develop group survived; the exposure going from 1.5
  // to 0 shows that the reset nevertheless took place.
  EXPECT_EQ(0.0f, develop->colorToneBundle()->exposure());
}

TEST(StackCtrlrSnapshots, ASnapshotPutsTheSameBundlesBackWithTheirSettingsAndTarget) {
  Ref<PCStackCtrlr> stack = PhotoForReset();
  // These pointers are taken before the reset and compared after it. The group pointer stays good
  // because the reset below is told not to remove groups; the two bundles leave the stack and live
  // on through the snapshot.
  ZRCoreStackGroup* effects = stack->effectsGroup();
  ZRCoreStackBundle* vignette = effects->bundleAtIndex(0);
  ZRCoreStackBundle* blur = effects->bundleAtIndex(1);
  stack->setTargetBundle(blur);
  PCStackSnapShot* raw = nullptr;
  ASSERT_EQ(0, stack->createSnapShotForPart(PCStackCtrlr::kStackPartAll, raw));
  // createSnapShotForPart hands over a reference, which Ref takes. The snapshot has to stay alive
  // until it has been applied, as it is what keeps the removed bundles.
  Ref<PCStackSnapShot> snapshot(raw);
  EXPECT_EQ(5, snapshot->groupCount());
  EXPECT_EQ(blur, snapshot->targetBundle());

  ASSERT_EQ(0, stack->reset(PCStackCtrlr::kStackPartAll, false));
  ASSERT_EQ(0, effects->bundleCount());
  // The target bundle was removed with the effects, so the stack must forget it rather than keep
  // pointing at a bundle it no longer holds.
  EXPECT_EQ(nullptr, stack->targetBundle());
  CountingListener listener;
  stack->addListener(&listener);
  ASSERT_EQ(0, stack->applySnapShot(snapshot.get()));
  stack->removeListener(&listener);
  // Five groups and the target are put back, but listeners must hear of it once, so that a view is
  // not refreshed for each bundle.
  EXPECT_EQ(1, listener.messages);
  // Comparing pointers proves that the original bundles return, not copies built from an archive.
  // The settings are checked separately below.
  EXPECT_EQ(vignette, effects->bundleAtIndex(0));
  EXPECT_EQ(blur, effects->bundleAtIndex(1));
  EXPECT_EQ(blur, stack->targetBundle());
  EXPECT_FLOAT_EQ(1.5f, stack->colorToneBundle()->exposure());
  EXPECT_FALSE(stack->cropBundle()->isDefault());
  EXPECT_EQ(1, stack->retouchGroup()->bundleCount());
  EXPECT_EQ(1, stack->adjustmentGroup()->bundleCount());
  EXPECT_EQ(5, stack->developGroup()->bundleCount());

  // A snapshot of the effects of a stack without them makes them empty, and putting it
  // back empties them again.
  Ref<PCStackCtrlr> bare = NewStack();
  PCStackSnapShot* emptyRaw = nullptr;
  ASSERT_EQ(0, bare->createSnapShotForPart(PCStackCtrlr::kStackPartEffects, emptyRaw));
  Ref<PCStackSnapShot> empty(emptyRaw);
  // Taking the snapshot changes the stack: it creates the effects group and the overall settings
  // group that goes with it. Unlike makeEffectsGroup it does not add group_adjustment here.
  EXPECT_EQ(QStringList({"group_develop", "group_effects", "group_overall_settings"}), bare->getGroupIDs());
  EXPECT_EQ(1, bare->overallSettingsGroup()->bundleCount());
  AddBundle(bare.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
  ASSERT_EQ(0, bare->applySnapShot(empty.get()));
  EXPECT_EQ(0, bare->effectsGroup()->bundleCount());
}

TEST(StackCtrlrSnapshots, RevertingAndInsertingAtTheTarget) {
  Ref<PCStackCtrlr> stack = NewStack();
  for (int i = 0; i < 3; ++i) AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleBlur);
  // The caller creates the message and passes it in, and revertGroup adds its changes to it. It
  // still belongs to the caller, who releases it after reading.
  auto* message = new ZRCoreStackChangeMsg();
  ASSERT_EQ(0, stack->revertGroup(stack->effectsGroup(), false, message));
  EXPECT_EQ(0, stack->effectsGroup()->bundleCount());
  ASSERT_EQ(3, message->changeCount());
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(kZRCoreStackChangeRemoved, message->changeAtIndex(i).kind);
    // Each removal moves the remaining bundles down by one, so removing three from the front gives
    // index 0 three times. The indexes hold at the moment of each change, so anyone replaying the
    // message has to go through it in order.
    EXPECT_EQ(0, message->changeAtIndex(i).index) << "the walk stays at the first index";
  }
  message->Release();

  // Applied settings go in at the target when the stack asks for it.
  Ref<PCStackCtrlr> source = SourcePhoto();
  // The source effects are now vignette and textures, the target's are blur and borders. With two
  // bundles on each side, the result shows both where they go in and that they keep their order.
  AddBundle(source.get(), PCModel::kGroupEffects, PCModel::kBundleTextures);
  CF<CFDataRef> data(ArchiveOf(source.get()));
  Ref<PCStackCtrlr> target = TargetPhoto();
  AddBundle(target.get(), PCModel::kGroupEffects, PCModel::kBundleBorders);
  // The target is the borders bundle at index 1. The two new bundles go in before it, which gives
  // blur, vignette, textures, borders, and the target moves to the first inserted one, the
  // vignette, again at index 1.
  target->setTargetBundle(target->effectsGroup()->bundleAtIndex(1));
  target->setInsertEffectsGroupAtTarget(true);
  ASSERT_TRUE(target->insertEffectsGroupAtTarget());
  ASSERT_EQ(0, target->applyArchive(data.get(), PCStackCtrlr::kUsagePhotoSettings));
  EXPECT_EQ(QStringList({"bundle_blur", "bundle_vignette", "bundle_textures", "bundle_borders"}),
            BundleIDs(target->effectsGroup()));
  EXPECT_EQ(target->effectsGroup()->bundleAtIndex(1), target->targetBundle());
  EXPECT_FLOAT_EQ(0.0f, target->colorToneBundle()->exposure()) << "only the effects go in at the target";
}

// Orientation and white balance ---------------------------------------------------------------

TEST(StackCtrlrOrientation, RotateParametersOfEachTurn) {
  // Each row turns a 6000 by 4000 photo. For the quarter turns the new width is the old height,
  // 4000. The last field follows the old top-left corner: a turn by 90 degrees takes it to the top
  // right at (4000, 0), one by -90 to the bottom left at (0, 6000).
  struct Case {
    int32_t to;
    int32_t kind;
    float angle;
    float width, height;
    QPointF topLeftGoesTo;
  } cases[] = {
      {6, 2, 90.0f, 4000, 6000, QPointF(4000, 0)},
      {8, 3, -90.0f, 4000, 6000, QPointF(0, 6000)},
      {3, 4, 180.0f, 6000, 4000, QPointF(6000, 4000)},
      {1, kZRCoreRotateKindNone, 0.0f, 6000, 4000, QPointF(0, 0)},
  };
  Register();
  Ref<PCStackCtrlr> stack(new PCStackCtrlr());
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 6000, 4000});
  for (const Case& c : cases) {
    ZRCoreRotateParams params;
    // fillRotateParams works out the turn without carrying it out. The same stack is used for
    // every row, and the old orientation has to be 1 and the old size 6000 by 4000 each time.
    ASSERT_EQ(0, stack->fillRotateParams(c.to, params));
    EXPECT_EQ(c.kind, params.kind) << c.to;
    EXPECT_FLOAT_EQ(c.angle, params.angle) << c.to;
    EXPECT_FLOAT_EQ(6000, params.oldWidth);
    EXPECT_FLOAT_EQ(4000, params.oldHeight);
    EXPECT_FLOAT_EQ(c.width, params.newWidth) << c.to;
    EXPECT_FLOAT_EQ(c.height, params.newHeight) << c.to;
    EXPECT_EQ(1, params.oldOrientation);
    EXPECT_EQ(c.to, params.newOrientation);
    EXPECT_EQ(0, params.newRect.x) << c.to;
    EXPECT_EQ(0, params.newRect.y) << c.to;
    EXPECT_EQ(static_cast<int32_t>(c.width), params.newRect.width) << c.to;
    const QPointF mapped = params.matrix.map(QPointF(0, 0));
    EXPECT_NEAR(c.topLeftGoesTo.x(), mapped.x(), 0.01) << c.to;
    EXPECT_NEAR(c.topLeftGoesTo.y(), mapped.y(), 0.01) << c.to;
  }
}

// A base image of float pixels, one colour over the photo and another in the top-left
// 4 × 4 corner (what a 5 × 5 square around (1, 1) keeps inside the photo).
__ZRImage* MakePhoto(int32_t width, int32_t height, const float rest[3], const float corner[3]) {
  // Returns an image that the caller owns. The tests release it right after setBaseImage, because
  // the stack keeps its own reference.
  __ZRImage* image = nullptr;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 32, 3, kZRColorSpaceRGB, 0,
                                        kZRImageDataSourceTiled, &image));
  std::vector<float> pixels(static_cast<size_t>(width) * height * 3);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      const float* colour = (x < 4 && y < 4) ? corner : rest;
      // Samples are interleaved, three per pixel, row by row. In a photo 16 pixels wide, pixel (2,
      // 1) starts at (1 * 16 + 2) * 3 = 54. The cast comes first so that the product is computed
      // in size_t and not in 32 bits.
      for (int c = 0; c < 3; ++c) pixels[(static_cast<size_t>(y) * width + x) * 3 + c] = colour[c];
    }
  }
  // The last argument is the length of a row in bytes: three channels of four bytes each, so 192
  // for a width of 16. It has to match the tightly packed vector.
  EXPECT_EQ(0, ZRImageWrite(image, ZRRect{0, 0, width, height}, 0, 2, pixels.data(), width * 3 * 4));
  return image;
}

TEST(StackCtrlrOrientation, TurningThePhotoTurnsItsPixelsAndSettings) {
  Ref<PCStackCtrlr> stack = NewStack();
  const float grey[3] = {0.5f, 0.5f, 0.5f}, red[3] = {0.9f, 0.1f, 0.1f};
  __ZRImage* photo = MakePhoto(600, 400, grey, red);
  stack->setBaseImage(photo);
  ZRImageRelease(photo);
  ZRCoreStackCropInfo crop;
  crop.rect = ZRRectF{0, 0, 100, 50};
  ASSERT_EQ(0, stack->setCropInfo(crop));
  CountingListener listener;
  stack->addListener(&listener);

  // The stack starts at orientation 1, so asking for 1 must return success without telling the
  // listeners.
  EXPECT_EQ(0, stack->rotate(1, false, true));
  EXPECT_EQ(0, listener.messages) << "turning to the current orientation does nothing";

  ASSERT_EQ(0, stack->rotateDirection(kZRCoreRotate90, false, true));
  stack->removeListener(&listener);
  // Pixels, photo size, orientation and crop all change in one turn, yet just one message may go
  // out. The listener saw the call that did nothing as well, so the total remains 1.
  EXPECT_EQ(1, listener.messages);
  EXPECT_EQ(6, stack->orientation());
  EXPECT_EQ(400, ZRImageGetWidth(stack->baseImage()));
  EXPECT_EQ(600, ZRImageGetHeight(stack->baseImage()));
  EXPECT_FLOAT_EQ(400, stack->origImageRectAt100().width);
  EXPECT_EQ(400, stack->model()->photoWidth());
  ZRCoreStackCropInfo turned;
  ASSERT_EQ(0, stack->cropInfo(turned));
  // The crop was 100 by 50 at the top-left corner. After a quarter turn the photo is 400 wide, the
  // old top edge lies on the right, and the crop is 50 wide and 100 high, so its left edge is at
  // 400 - 50 = 350.
  EXPECT_FLOAT_EQ(350, turned.rect.x) << "the crop turns with the photo";
  EXPECT_FLOAT_EQ(50, turned.rect.width);
  EXPECT_FLOAT_EQ(100, turned.rect.height);
}

TEST(StackCtrlrOrientation, AHalfTurnTurnsALensFlareWithThePhoto) {
  Ref<PCStackCtrlr> stack = NewStack();
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  __ZRImage* photo = MakePhoto(600, 400, grey, grey);
  stack->setBaseImage(photo);
  ZRImageRelease(photo);
  auto* flare = dynamic_cast<ZRCoreStackBundleLensFlare*>(AddBundle(stack.get(), "group_effects", "bundle_lens_flare"));
  ASSERT_TRUE(flare);
  flare->setLightSrcCenterPoint(0.2f, 0.3f);

  ASSERT_EQ(0, stack->rotateDirection(kZRCoreRotate180, false, true));
  EXPECT_EQ(3, stack->orientation());
  EXPECT_EQ(600, ZRImageGetWidth(stack->baseImage()));
  const ZRVec2F sun = flare->lensFlareStackItem()->paramZRVec2F(CFSTR(ZRPARAM_LensFlareSunPosition));
  // The light's position is a fraction of the photo's size, so a half turn maps each coordinate to
  // one minus itself: 0.2 becomes 0.8 and 0.3 becomes 0.7. The photo's width stays 600, as a half
  // turn does not swap the sides.
  EXPECT_NEAR(0.8f, sun.x, 1e-6f);
  EXPECT_NEAR(0.7f, sun.y, 1e-6f);
}

TEST(StackCtrlrOrientation, CustomWhiteBalanceFromTheFiveByFiveSquare) {
  const float blue[3] = {0.2f, 0.4f, 0.5f}, white[3] = {1.0f, 1.0f, 1.0f}, dark[3] = {0.00005f, 0.3f, 0.3f};
  const float warm[3] = {0.6f, 0.3f, 0.15f};
  // The expected colour is the average divided by its largest channel. Blue (0.2, 0.4, 0.5)
  // divided by 0.5 gives (0.4, 0.8, 1.0), and warm (0.6, 0.3, 0.15) divided by 0.6 gives (1.0,
  // 0.5, 0.25).
  struct Case {
    const char* name;
    const float* rest;
    const float* corner;
    ZRPointF point;
    bool picked;
    ZRVec3F colour;
  } cases[] = {
      {"inside one colour", blue, blue, ZRPointF{8, 8}, true, ZRVec3F{0.4f, 0.8f, 1.0f}},
      {"clipped white", white, white, ZRPointF{8, 8}, false, {}},
      {"deep shadow", dark, dark, ZRPointF{8, 8}, false, {}},
      {"one pixel from the edge averages only the inside", blue, warm, ZRPointF{1, 1}, true,
       ZRVec3F{1.0f, 0.5f, 0.25f}},
      {"outside the photo", blue, blue, ZRPointF{40, 40}, false, {}},
  };
  CImageDocRawData* rawData = ZRDocRawDataCreate(nullptr);
  for (const Case& c : cases) {
    Ref<PCStackCtrlr> stack = NewStack();
    stack->setRawData(rawData);
    __ZRImage* photo = MakePhoto(16, 16, c.rest, c.corner);
    stack->setBaseImage(photo);
    ZRImageRelease(photo);
    // The call returns 0 even when no colour can be taken, as with clipped white, deep shadow or a
    // point outside the photo. Whether something was picked shows in customWB, not in the return
    // value.
    ASSERT_EQ(0, stack->setCustomWB(c.point)) << c.name;
    ZRCoreStackBundleColorTone* colorTone = stack->colorToneBundle();
    EXPECT_EQ(c.picked, colorTone->customWB()) << c.name;
    if (!c.picked) continue;
    const ZRVec3F picked = colorTone->rawStackItem()->paramZRVec3F(CFSTR(ZRPARAM_RAWDecodPickColorKey));
    EXPECT_NEAR(c.colour.x, picked.x, 1e-4) << c.name;
    EXPECT_NEAR(c.colour.y, picked.y, 1e-4) << c.name;
    EXPECT_NEAR(c.colour.z, picked.z, 1e-4) << c.name;
  }
  // The raw data is shared by all rows and released when the last stack of the loop is gone.
  ZRDocRawDataRelease(rawData);
  // Without the raw engine's data there is no white balance to pick.
  Ref<PCStackCtrlr> plain = NewStack();
  EXPECT_EQ(1005, plain->setCustomWB(ZRPointF{1, 1}));
}

// Images and mapping --------------------------------------------------------------------------

TEST(StackCtrlrImages, ImagesByTypeAndName) {
  Ref<PCStackCtrlr> stack = NewStack();
  const float grey[3] = {0.4f, 0.45f, 0.5f};
  __ZRImage* photo = MakePhoto(60, 40, grey, grey);
  stack->setBaseImage(photo);
  ZRImageRelease(photo);
  // NewStack set the rectangle to 600 by 400, so it has to be set again to match the 60 by 40 base
  // image; the extent check below relies on it.
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 60, 40});
  struct Case {
    const char* type;
    int32_t code;
  } types[] = {{"", 0}, {"full_stack", 0}, {"original_image", 0}, {"current_grayscale_mask", 0}, {"sepia", 1006}};
  for (const Case& c : types) {
    ZRCoreStackCreateImageParams params;
    params.name = QStringLiteral("test");
    params.imageType = QString::fromLatin1(c.type);
    ZRCoreImage* image = nullptr;
    EXPECT_EQ(c.code, stack->createImage(params, image)) << c.type;
    // The out pointer and the code must agree: an image exactly when the code is 0. An empty type
    // is accepted, an unknown one such as sepia gives 1006 and no image.
    EXPECT_EQ(c.code == 0, image != nullptr) << c.type;
    if (image) {
      EXPECT_EQ(60, image->extent().width) << c.type;
      image->Release();
    }
  }
  struct Named {
    const char* name;
    // Names and types are separate sets. full_stack is a valid type for createImage above but not
    // a name here, where it gives 1016.
    int32_t code;
  } names[] = {{"original_image", 0}, {"chroma_image", 0}, {"full_stack", 1016}};
  for (const Named& n : names) {
    ZRCoreStackCreateImageParams params;
    params.name = QStringLiteral("test");
    ZRCoreImage* image = nullptr;
    EXPECT_EQ(n.code, stack->createNamedImage(QString::fromLatin1(n.name), params, image)) << n.name;
    if (image) image->Release();
  }
  // A target that takes no mask has no grey mask.
  stack->setTargetBundle(stack->colorToneBundle());
  ZRCoreStackCreateImageParams params;
  params.imageType = QStringLiteral("current_grayscale_mask");
  ZRCoreImage* image = nullptr;
  // The same type succeeded in the table above, before the colour tone bundle was made the target,
  // so it is the target that decides.
  EXPECT_EQ(1006, stack->createImage(params, image));

  // The undeveloped pixels are made once.
  __ZRImage* first = nullptr;
  __ZRImage* second = nullptr;
  ASSERT_EQ(0, stack->imagePixelsAt100Copy(first));
  ASSERT_EQ(0, stack->imagePixelsAt100Copy(second));
  // Both calls must give the very same image, yet each adds a reference, so both pointers are
  // released.
  EXPECT_EQ(first, second);
  ZRImageRelease(first);
  ZRImageRelease(second);
}

// A raw photo develops from its raw record: whatever was asked of the stack before (a
// preview-scale render, the undeveloped original, its pixels), every full-size render with
// the same settings gives the same pixels, and those of a fresh controller.
TEST(StackCtrlrImages, ARawPhotoRendersTheSameFullSizePixelsEveryTime) {
  apptest::App();
  InitializeProfiles();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // The camera files have to be in the folder before the raw engine is started on it, and the
  // colour profiles are set up before anything is read.
  ASSERT_TRUE(lumextest::WriteCameraFiles(folder.path().toStdString(), "Acme Snapper 5", ""));
  ASSERT_EQ(0, KLInitializeRawEngine(folder.path()));
  lumextest::DngCamera camera;
  camera.neutralPatchLevel = 4000;
  const QString path = folder.path() + QStringLiteral("/Frame.dng");
  ASSERT_TRUE(lumextest::WriteCFADng(path.toStdString(), camera));
  // The developed photo gives the frame and base pixels, the raw engine's record the data.
  const auto read = [&path](bool rawRecord) {
    __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
    ZRImageFormatOptionsSetLoadGPUData(options, rawRecord);
    CFURLRef url = ZRQtPath(path).makeCFUrl();
    __ZRDoc* doc = nullptr;
    EXPECT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, options, &doc));
    CFRelease(url);
    ZRImageFormatOptionsRelease(options);
    return doc;
  };
  __ZRDoc* developed = read(false);
  __ZRDoc* record = read(true);
  ASSERT_NE(nullptr, developed);
  ASSERT_NE(nullptr, record);
  CImageDocRawData* rawData = nullptr;
  ASSERT_EQ(0, ZRDocGetRawData(record, &rawData));
  ASSERT_NE(nullptr, rawData);
  // This image is borrowed from the document and is not released here, so the developed document
  // has to live until the last comparison. The same goes for rawData and the record.
  __ZRImage* pixels = ZRDocGetCompositeOrFirstLayerImage(developed);
  ASSERT_NE(nullptr, pixels);
  const ZRRect bounds = ZRImageGetBounds(pixels);

  // Each call builds a new controller from the same inputs. Profile, pixels, raw data and
  // rectangle are set before configure; the exposure comes after it, because the colour tone
  // bundle does not exist until configure has made the develop group.
  const auto stackOf = [&](float exposure) {
    Register();
    Ref<PCStackCtrlr> stack(new PCStackCtrlr());
    stack->setColorProfile(ZRDocGetColorProfile(developed));
    stack->setBaseImage(pixels);
    stack->setRawData(rawData);
    stack->setOrigImageRectAt100(ZRRectF{0, 0, float(bounds.width), float(bounds.height)});
    EXPECT_EQ(0, stack->configure());
    stack->colorToneBundle()->setExposure(exposure);
    return stack;
  };
  const auto fullSize = [](PCStackCtrlr* stack) {
    __ZRImage* image = nullptr;
    EXPECT_EQ(0, stack->createZRImage100(image));
    return image;
  };
  for (const float exposure : {0.0f, 1.0f}) {
    SCOPED_TRACE(exposure);
    Ref<PCStackCtrlr> stack = stackOf(exposure);
    __ZRImage* first = fullSize(stack.get());
    ASSERT_NE(nullptr, first);
    // What the module asks for while it shows the photo.
    ZRCoreStackCreateImageParams preview;
    preview.name = QStringLiteral("preview");
    // A render at a quarter of the size comes between two full-size ones. If something from it
    // were kept and used again at full size, the second render would differ from the first.
    preview.magnification = 0.25f;
    __ZRImage* small = nullptr;
    ASSERT_EQ(0, stack->createZRImage(preview, nullptr, small));
    ZRImageRelease(small);
    ZRCoreStackCreateImageParams original;
    original.imageType = QStringLiteral("original_image");
    original.magnification = 1.0f;
    ZRCoreImage* undeveloped = nullptr;
    ASSERT_EQ(0, stack->createImage(original, undeveloped));
    undeveloped->Release();
    __ZRImage* originalPixels = nullptr;
    ASSERT_EQ(0, stack->imagePixelsAt100Copy(originalPixels));
    ZRImageRelease(originalPixels);

    __ZRImage* second = fullSize(stack.get());
    // The fresh controller has rendered nothing yet, so it shows what the pixels should be without
    // any history. Comparing first and second alone would miss an error that both share.
    Ref<PCStackCtrlr> fresh = stackOf(exposure);
    __ZRImage* fromFresh = fullSize(fresh.get());
    EXPECT_TRUE(ZRImageEqual(first, second));
    EXPECT_TRUE(ZRImageEqual(first, fromFresh));
    // The raw record is what developed: the render is not the reader's own development.
    if (exposure == 0.0f) {
      EXPECT_FALSE(ZRImageEqual(first, pixels));
    }
    ZRImageRelease(first);
    ZRImageRelease(second);
    ZRImageRelease(fromFresh);
  }
  ZRDocRelease(record);
  ZRDocRelease(developed);
}

// The mean of each of the first three channels of a rectangle of a picture of 8 or 16 bits.
std::vector<double> MeanChannels(__ZRImage* image, ZRRect rect) {
  // The picture must have at least three planes, since channels 0 to 2 are read, and the rectangle
  // must not be empty, since the sums are divided by its number of pixels. Further planes, such as
  // alpha, are skipped by the step of the index.
  const int32_t planes = ZRImageGetNumPlanes(image);
  const int32_t bytes = ZRImageGetDepth(image) / 8;
  std::vector<uint8_t> samples(static_cast<size_t>(rect.width) * rect.height * planes * bytes);
  ZRImageRead(image, rect, 0, -1, samples.data(), 0);
  std::vector<double> means(3, 0.0);
  const size_t pixels = static_cast<size_t>(rect.width) * rect.height;
  for (size_t pixel = 0; pixel < pixels; ++pixel) {
    for (size_t channel = 0; channel < 3; ++channel) {
      const uint8_t* at = samples.data() + (pixel * planes + channel) * bytes;
      // A 16-bit sample is put together from two bytes, low byte first, and divided by 257, which
      // brings it to the 8-bit range: 65535 / 257 = 255. Means from pictures of either depth can
      // thus be compared.
      means[channel] += bytes == 2 ? (at[0] | at[1] << 8) / 257.0 : at[0];
    }
  }
  for (double& mean : means) mean /= static_cast<double>(pixels);
  return means;
}

// Whether the red channel leads in a rectangle of the picture (the fixture's red half) or
// the green one (its green half).
bool Reddish(__ZRImage* image, ZRRect rect) {
  const std::vector<double> means = MeanChannels(image, rect);
  // The comparison is strict, so a rectangle with equal red and green does not count as red.
  return means[0] > means[1];
}

// The raw data is the camera's frame as shot (red left, green right): the proxy developed
// again from it is stood upright as the loaded document's metadata says, with the
// caller's parameters; a clone keeps the orientation, a photo without raw data has no proxy.
TEST(StackCtrlrImages, ProxiesFromTheRawDataStandAsTheDocumentSays) {
  apptest::App();
  InitializeProfiles();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ASSERT_TRUE(lumextest::WriteCameraFiles(folder.path().toStdString(), "Acme Snapper 5", ""));
  ASSERT_EQ(0, KLInitializeRawEngine(folder.path()));
  const QString path = folder.path() + QStringLiteral("/Frame.dng");
  ASSERT_TRUE(lumextest::WriteCFADng(path.toStdString()));
  const auto read = [&path](bool rawRecord) {
    __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
    ZRImageFormatOptionsSetLoadGPUData(options, rawRecord);
    CFURLRef url = ZRQtPath(path).makeCFUrl();
    __ZRDoc* doc = nullptr;
    EXPECT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, options, &doc));
    CFRelease(url);
    ZRImageFormatOptionsRelease(options);
    // The document is wrapped together with its release function, so it is freed even when an
    // assertion leaves the test early.
    return std::unique_ptr<__ZRDoc, void (*)(__ZRDoc*)>(doc, ZRDocRelease);
  };
  // The developed photo gives the base pixels, the raw engine's record the raw data.
  const auto developed = read(false);
  ASSERT_NE(nullptr, developed.get());
  __ZRImage* pixels = ZRDocGetCompositeOrFirstLayerImage(developed.get());
  ASSERT_NE(nullptr, pixels);
  struct Case {
    ZRMetaDataOrientation orientation;  // 0: the metadata gives none
    bool leftOnTop;                     // when turned: the frame's left half ends up on top, else at the bottom
    bool turned;
  };
  // Orientation 1 and no orientation at all must give the same upright result. The two quarter
  // turns differ in which end the left half lands on: 6 puts it on top, 8 at the bottom.
  const Case cases[] = {{1, false, false}, {6, true, true}, {8, false, true}, {0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orientation);
    // Each row reads the file again because it writes an orientation into the metadata. With a
    // shared document, the last row would still see the 8 of the row before instead of no
    // orientation.
    const auto doc = read(true);
    ASSERT_NE(nullptr, doc.get());
    __ZRMetaData* meta = ZRDocGetMetaData(doc.get());
    ZRMetaDataOrientation given = 0;
    // Makes sure that the fixture itself carries no orientation. Otherwise the row with 0, which
    // sets nothing, would not test what it says.
    ASSERT_FALSE(ZRMetaDataGetOrientation(meta, &given)) << given;
    if (c.orientation != 0) {
      ASSERT_EQ(0, ZRMetaDataSetOrientation(meta, c.orientation));
    }

    Register();
    Ref<PCStackCtrlr> stack(new PCStackCtrlr());
    stack->setThreadCount(2);
    Ref<ZRCoreStackImageParams> params(new ZRCoreStackImageParams());
    params->setDoc(doc.get());
    params->setBaseImage(pixels);
    ASSERT_EQ(0, stack->loadImage(params.get()));
    ASSERT_NE(nullptr, stack->rawData());

    __ZRImage* made = nullptr;
    ASSERT_EQ(0, stack->createOrientedProxyPixels(nullptr, made));
    ASSERT_NE(nullptr, made);
    std::unique_ptr<__ZRImage, void (*)(__ZRImage*)> proxy(made, [](__ZRImage* image) { ZRImageRelease(image); });
    const int32_t width = ZRImageGetWidth(proxy.get()), height = ZRImageGetHeight(proxy.get());
    // The frame is wider than it is high, so a quarter turn shows as a height greater than the
    // width before any colour is looked at.
    EXPECT_EQ(c.turned, width < height) << width << " x " << height;
    if (c.turned) {
      // Only the outer quarters are measured, which keeps away from the border between red and
      // green in the middle, where the channels mix.
      const ZRRect top{0, 0, width, height / 4}, bottom{0, height - height / 4, width, height / 4};
      EXPECT_EQ(c.leftOnTop, Reddish(proxy.get(), top));
      EXPECT_EQ(!c.leftOnTop, Reddish(proxy.get(), bottom));
    } else {
      EXPECT_TRUE(Reddish(proxy.get(), ZRRect{0, 0, width / 4, height}));
      EXPECT_FALSE(Reddish(proxy.get(), ZRRect{width - width / 4, 0, width / 4, height}));
    }

    // The caller's parameters develop it: two stops more are brighter everywhere.
    ZRDocRawParameters brighter{};
    brighter.exposure = 2;
    made = nullptr;
    ASSERT_EQ(0, stack->createOrientedProxyPixels(&brighter, made));
    std::unique_ptr<__ZRImage, void (*)(__ZRImage*)> bright(made, [](__ZRImage* image) { ZRImageRelease(image); });
    ASSERT_EQ(width, ZRImageGetWidth(bright.get()));
    ASSERT_EQ(height, ZRImageGetHeight(bright.get()));
    const ZRRect all{0, 0, width, height};
    // The mean of the green channel over the whole picture is compared. The size was checked
    // first, so both means cover the same area.
    EXPECT_GT(MeanChannels(bright.get(), all)[1], MeanChannels(proxy.get(), all)[1]);

    if (c.turned) {
      // The stack was only loaded so far; it is configured before it is cloned. Turned photos are
      // used because swapped sides would reveal a clone that lost the orientation.
      ASSERT_EQ(0, stack->configure());
      PCStackCtrlr* cloned = nullptr;
      ASSERT_EQ(0, stack->createClonedStackCtrlr(cloned, false));
      Ref<PCStackCtrlr> clone(cloned);
      made = nullptr;
      ASSERT_EQ(0, clone->createOrientedProxyPixels(nullptr, made));
      EXPECT_EQ(width, ZRImageGetWidth(made));
      EXPECT_EQ(height, ZRImageGetHeight(made));
      ZRImageRelease(made);
    }
  }

  // A photo that is not raw: an error, logged once, and no image.
  zrtest::LogCapture log;
  Ref<PCStackCtrlr> plain = NewStack();
  // The pointer starts with a value that is not null, so the check below proves that the failing
  // call itself sets it to null. The address is never followed.
  __ZRImage* none = reinterpret_cast<__ZRImage*>(0x1);
  EXPECT_EQ(kZRInvalidDataErr, plain->createOrientedProxyPixels(nullptr, none));
  EXPECT_EQ(nullptr, none);
  EXPECT_EQ(1, log.events(kZRInvalidDataErr)) << log.all();
}

TEST(StackCtrlrImages, PointsMapThroughTheCropAndBack) {
  // Without geometric bundles every point stays.
  Register();
  // Not configured on purpose: there is no crop or other bundle that moves points, so the mapping
  // must be the identity, with angle 0 and scale 1.
  Ref<PCStackCtrlr> bare(new PCStackCtrlr());
  bare->setOrigImageRectAt100(ZRRectF{0, 0, 600, 400});
  const ZRPointF p{123.5f, 77.25f};
  EXPECT_FLOAT_EQ(p.x, bare->mapPointForward(p).x);
  EXPECT_FLOAT_EQ(p.y, bare->mapPointBackward(p).y);
  EXPECT_FLOAT_EQ(0.0f, bare->rotationAngleForward());
  EXPECT_FLOAT_EQ(1.0f, bare->scalingFactorForward());

  Ref<PCStackCtrlr> stack = NewStack();
  ZRCoreStackCropInfo crop;
  crop.rect = ZRRectF{100, 50, 200, 100};
  ASSERT_EQ(0, stack->setCropInfo(crop));
  EXPECT_NEAR(200.0f, stack->filteredImageRectAt100().width, 0.5f);
  // Two points are mapped and their distance is compared, so the test does not depend on where the
  // cropped image has its origin. (100, 50) and (150, 100) are 50 apart in both directions and
  // must still be.
  const ZRPointF corner = stack->mapPointForward(ZRPointF{100, 50});
  const ZRPointF inside = stack->mapPointForward(ZRPointF{150, 100});
  EXPECT_NEAR(50.0f, inside.x - corner.x, 0.01f) << "a crop moves points without scaling them";
  EXPECT_NEAR(50.0f, inside.y - corner.y, 0.01f);
  const ZRPointF back = stack->mapPointBackward(inside);
  EXPECT_NEAR(150.0f, back.x, 0.01f);
  EXPECT_NEAR(100.0f, back.y, 0.01f);
  EXPECT_NEAR(0.0f, stack->rotationAngleForward(), 0.01f);
  EXPECT_NEAR(1.0f, stack->scalingFactorForward(), 0.001f);

  // A straightened crop turns the photo; a new crop replaces the old mapping.
  crop.angle = 10.0f;
  ASSERT_EQ(0, stack->setCropInfo(crop));
  // The size of the angle is checked without its sign, so the direction of the turn is not laid
  // down here. The same controller gave about 0 before, so a mapping kept from the first crop
  // would fail.
  EXPECT_NEAR(10.0f, std::fabs(stack->rotationAngleForward()), 0.1f);
}

TEST(StackCtrlrOrientation, LensDataFromTheFileAndFromTheDocument) {
  CImageFormatLensData* record = nullptr;
  ASSERT_EQ(0, ZRImageFormatCreateLensCorrectionData2(CFSTR("Make"), CFSTR("Model"), CFSTR("LensMaker"),
                                                      CFSTR("Lens 50"), 2.8f, 50.0f, 75.0f, &record));
  // Refusals, each with its code.
  Register();
  Ref<PCStackCtrlr> empty(new PCStackCtrlr());
  // Each refusal has its own code: no record gives 1025, a controller that was not configured
  // gives 1026, and a configured one whose lens correction bundle was removed gives 1016.
  EXPECT_EQ(1025, empty->setLensCorrectionData(nullptr));
  EXPECT_EQ(1026, empty->setLensCorrectionData(record));
  Ref<PCStackCtrlr> noLens = NewStack();
  ASSERT_EQ(0, noLens->removeBundle(noLens->lensCorrectionBundle()));
  EXPECT_EQ(1016, noLens->setLensCorrectionData(record));

  Ref<PCStackCtrlr> stack = NewStack();
  ASSERT_EQ(0, stack->setLensCorrectionData(record));
  EXPECT_EQ(QStringLiteral("LensMaker"), stack->lensCorrectionBundle()->lensMaker());
  EXPECT_EQ(QStringLiteral("Lens 50"), stack->lensCorrectionBundle()->lensModel());
  // The record can go at this point because the bundle has its own copy of the names: LensMaker is
  // read from it again further down, after the release.
  ZRImageFormatReleaseLensCorrectionData(record);

  // From the document: lens data the settings brought is kept.
  HBXLensData fromDoc;
  fromDoc.cameraMake = ZRString("Other");
  fromDoc.lensMaker = ZRString("OtherMaker");
  fromDoc.lensModel = ZRString("Other 35");
  fromDoc.focalLength = 35.0f;
  // Returns 0 although it changes nothing: the maker stays LensMaker. On the fresh stack below,
  // which has no lens data yet, the same call fills in the document's values.
  ASSERT_EQ(0, stack->setUpLensCorrectionData(&fromDoc));
  EXPECT_EQ(QStringLiteral("LensMaker"), stack->lensCorrectionBundle()->lensMaker());
  Ref<PCStackCtrlr> fresh = NewStack();
  ASSERT_EQ(0, fresh->setUpLensCorrectionData(&fromDoc));
  EXPECT_EQ(QStringLiteral("OtherMaker"), fresh->lensCorrectionBundle()->lensMaker());
  EXPECT_EQ(QStringLiteral("Other 35"), fresh->lensCorrectionBundle()->lensModel());
  EXPECT_EQ(1016, noLens->setUpLensCorrectionData(&fromDoc));
}

// Retouch stage ---------------------------------------------------------------------------------

// The red channel of a pixel of a rendered 32-bit image.
float RedAt(__ZRImage* image, int32_t x, int32_t y) {
  float pixel[3] = {0, 0, 0};
  // Reads one pixel of three floats, hence a row length of 12 bytes. If the read fails, the
  // failure is recorded and the value stays 0.
  EXPECT_EQ(0, ZRImageRead2(image, ZRRect{x, y, 1, 1}, 0, 2, pixel, 12, 0));
  return pixel[0];
}

TEST(StackCtrlrRetouch, AnImageWrittenIntoTheBaseReachesTheNextRender) {
  apptest::App();
  Ref<PCStackCtrlr> stack = NewStack();
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  __ZRImage* photo = MakePhoto(8, 8, grey, grey);
  stack->setBaseImage(photo);
  ZRImageRelease(photo);
  stack->setOrigImageRectAt100(ZRRectF{0, 0, 8, 8});
  EXPECT_EQ(1005, stack->applyImageToBaseImage(nullptr, false));

  ZRCoreStackCreateImageParams params;
  // The same parameters, name included, are used for both renders. A result kept under that name
  // from the first render must not be handed out after the base image has changed.
  params.name = QStringLiteral("view");
  __ZRImage* before = nullptr;
  ASSERT_EQ(0, stack->createZRImage(params, nullptr, before));
  __ZRImage* undevelopedBefore = nullptr;
  ASSERT_EQ(0, stack->imagePixelsAt100Copy(undevelopedBefore));

  // A red stroke of 2 × 2 pixels at (3, 3).
  const float red[3] = {0.9f, 0.1f, 0.1f};
  __ZRImage* patch = nullptr;
  // The patch has its own origin at (3, 3), and that is where it lands in the base image; the call
  // that applies it takes no position.
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{3, 3, 2, 2}, 32, 3, kZRColorSpaceRGB, 0, kZRImageDataSourceTiled, &patch));
  const float pixels[12] = {red[0], red[1], red[2], red[0], red[1], red[2],
                            red[0], red[1], red[2], red[0], red[1], red[2]};
  ASSERT_EQ(0, ZRImageWrite(patch, ZRRect{3, 3, 2, 2}, 0, 2, pixels, 24));
  // Applied once without and once with reconfiguring. Writing the same pixels a second time
  // changes nothing, so both paths can share the checks below.
  for (bool reconfigure : {false, true}) ASSERT_EQ(0, stack->applyImageToBaseImage(patch, reconfigure));
  ZRImageRelease(patch);

  __ZRImage* after = nullptr;
  ASSERT_EQ(0, stack->createZRImage(params, nullptr, after));
  EXPECT_FLOAT_EQ(RedAt(before, 0, 0), RedAt(after, 0, 0));
  // The base goes from 0.5 to 0.9 in red at this pixel, so a margin of 0.2 stays clear of
  // rounding. Pixel (0, 0) lies outside the stroke and has to stay the same.
  EXPECT_GT(RedAt(after, 3, 3), RedAt(before, 3, 3) + 0.2f) << "the render under the same name saw the stroke";
  __ZRImage* undevelopedAfter = nullptr;
  ASSERT_EQ(0, stack->imagePixelsAt100Copy(undevelopedAfter));
  // The older copy is still held here, so its address cannot be reused for the new one; different
  // pointers therefore do mean a different image.
  EXPECT_NE(undevelopedBefore, undevelopedAfter) << "the undeveloped copy is made again";
  for (__ZRImage* image : {before, after, undevelopedBefore, undevelopedAfter}) ZRImageRelease(image);

  Register();
  Ref<PCStackCtrlr> empty(new PCStackCtrlr());
  __ZRImage* any = MakePhoto(2, 2, grey, grey);
  EXPECT_EQ(1016, empty->applyImageToBaseImage(any, false));
  ZRImageRelease(any);
}

// The settings archive of a stack whose vignette bundles keep results under these keys,
// as a photo settings record (+1) of the given usage.
ZRNDPresetWrapper* RecordKeeping(const QStringList& keys, int32_t usage = kZRNDUsagePhotoSettings) {
  Ref<PCStackCtrlr> stack = NewStack();
  // Every key gets a vignette bundle of its own, whose cached item carries that key into the
  // archive. Two keys therefore mean two bundles in the effects group.
  for (const QString& key : keys) {
    ZRCoreStackBundle* bundle = AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
    auto* item = new ZRCoreStackCachedItem(key);
    bundle->setCachedItem(item);
    item->Release();
  }
  CFDataRef archive = nullptr;
  EXPECT_EQ(0, stack->createArchive(nullptr, archive));
  auto* record = new ZRNDPresetWrapper();
  record->setUsage(usage);
  record->setData(archive);
  // The record keeps the data after setData, so the reference from createArchive is dropped here.
  // The caller owns the record and has to release it.
  if (archive) CFRelease(archive);
  return record;
}

TEST(StackCtrlrRetouch, TheSettingsCacheDropsTheResultsANewRecordNoLongerUses) {
  Register();  // installs the stack's callback in the shared manager
  ZRPhotoSettingsCacheMgr* manager = ZRPhotoSettingsCacheMgr::sharedInstance();
  // The editing module keeps a photo's results under its catalogue id.
  const QString model = QStringLiteral("photo-1");
  auto stored = [&model](const QString& key) { return QFile::exists(ZRCoreStackCachedItem::filePath(model, key)); };
  struct Case {
    const char* name;
    int32_t formerUsage;
    QStringList newKeys;
    bool strokeGone, keptStays;
  } cases[] = {
      {"one stroke undone", kZRNDUsagePhotoSettings, {"kept-1"}, true, true},
      {"every stroke kept", kZRNDUsagePhotoSettings, {"kept-1", "stroke-2"}, false, true},
      {"a preset, not the photo's settings", kZRNDUsagePreset, {"kept-1"}, false, true},
  };
  for (const Case& c : cases) {
    // Both files are written anew for every row, because the first row deletes stroke-2 and the
    // later ones expect to find it.
    for (const char* key : {"kept-1", "stroke-2"}) {
      auto* item = new ZRCoreStackCachedItem(key);
      ASSERT_EQ(0, item->save(model, QByteArray("pixels")));
      item->Release();
    }
    ZRNDPresetWrapper* former = RecordKeeping({"kept-1", "stroke-2"}, c.formerUsage);
    ZRNDPresetWrapper* now = RecordKeeping(c.newKeys);
    // The replaced record schedules the keys it used, and the new record takes back those it still
    // needs; what remains is deleted. With kept-1 and stroke-2 before and kept-1 now, stroke-2
    // goes. A former record with preset usage schedules nothing, so its row loses no file.
    manager->message({ZRNDServiceMsg(kZRNDMsgSettingsReplaced, "photo-1", "develop", "CloseDoc", former),
                      ZRNDServiceMsg(kZRNDMsgSettingsChanged, "photo-1", "develop", "CloseDoc", now)});
    EXPECT_EQ(c.strokeGone, !stored("stroke-2")) << c.name;
    EXPECT_EQ(c.keptStays, stored("kept-1")) << c.name;
    // Nothing may stay scheduled once both messages are through, or a later message for the same
    // photo could delete a result that is in use.
    EXPECT_TRUE(manager->scheduledKeys(model).isEmpty()) << c.name;
    former->Release();
    now->Release();
  }
  // A record the stack cannot read schedules nothing.
  auto* broken = new ZRNDPresetWrapper();
  broken->setUsage(kZRNDUsagePhotoSettings);
  CFDataRef junk = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>("not an archive"), 14);
  broken->setData(junk);
  CFRelease(junk);
  manager->message({ZRNDServiceMsg(kZRNDMsgSettingsReplaced, "photo-1", "develop", "CloseDoc", broken)});
  EXPECT_TRUE(manager->scheduledKeys(model).isEmpty());
  broken->Release();
  // The results are stored under the cache's own path and not in a temporary folder, so the test
  // removes what it wrote.
  for (const char* key : {"kept-1", "stroke-2"}) QFile::remove(ZRCoreStackCachedItem::filePath(model, key));
}

TEST(StackCtrlrRetouch, WhatPreparingThePhotoHasToDo) {
  struct Case {
    const char* name;
    bool stroke;
    bool needs;
  } cases[] = {{"plain photo", false, false}, {"a retouch stroke", true, true}};
  for (const Case& c : cases) {
    Ref<PCStackCtrlr> stack = NewStack();
    AddBundle(stack.get(), PCModel::kGroupEffects, PCModel::kBundleVignette);
    if (c.stroke) AddBundle(stack.get(), PCModel::kGroupRetouch, PCModel::kBundleRetouchErase);
    // The vignette is present in both rows and asks for no preparation; the retouch stroke makes
    // the difference. Its bundle has no cached result, which is why hasUncachedRetouching answers
    // true as well.
    EXPECT_EQ(c.needs, stack->needsEditConfiguration()) << c.name;
    EXPECT_EQ(c.stroke, stack->hasUncachedRetouching()) << c.name;
    ZRCoreStackCachedItemGroup* group = nullptr;
    ASSERT_EQ(0, stack->createCachedGroup(group));
    // No bundle here was given a cached item, so the group comes back empty, but it is still
    // created and belongs to the caller.
    EXPECT_EQ(0, group->itemCount()) << c.name;
    group->Release();
  }
  // iterateBundles visits every bundle whatever the function answers.
  Ref<PCStackCtrlr> stack = PhotoForReset();
  int visited = 0;
  ASSERT_EQ(0, stack->iterateBundles([&visited](ZRCoreStackBundle*) { return ++visited > 0; }));
  int expected = 0;
  // The expected number is counted from the groups themselves rather than written down, so the
  // check stays right if PhotoForReset gains or loses a bundle.
  for (const QString& id : stack->getGroupIDs()) expected += stack->groupWithClassID(id)->bundleCount();
  EXPECT_EQ(expected, visited);
  // An empty function is refused with a code instead of being called, which would throw.
  EXPECT_EQ(1005, stack->iterateBundles({}));
}

// Clones ------------------------------------------------------------------------------------

TEST(StackCtrlrClone, AClonedControllerRendersTheSamePixels) {
  apptest::App();
  Ref<PCStackCtrlr> stack = SourcePhoto();
  const float grey[3] = {0.4f, 0.45f, 0.5f}, red[3] = {0.9f, 0.1f, 0.1f};
  __ZRImage* photo = MakePhoto(600, 400, grey, red);
  stack->setBaseImage(photo);
  ZRImageRelease(photo);
  stack->setThreadCount(2);
  // The clone is expected to have render mode 1 further down, so this value of 2 must not be
  // carried over. Groups and settings, by contrast, have to be the same.
  stack->setRenderMode(2);

  PCStackCtrlr* raw = nullptr;
  // The second argument becomes the clone flag. The clone arrives with a reference of its own,
  // which Ref takes over, so it is released independently of the original stack.
  ASSERT_EQ(0, stack->createClonedStackCtrlr(raw, true));
  Ref<PCStackCtrlr> clone(raw);
  EXPECT_TRUE(clone->cloneFlag());
  EXPECT_EQ(1, clone->renderMode());
  EXPECT_EQ(stack->getGroupIDs(), clone->getGroupIDs());
  EXPECT_TRUE(stack->changedGroups(clone.get()).isEmpty());

  ZRCoreStackCreateImageParams params;
  params.name = QStringLiteral("full size");
  __ZRImage* original = nullptr;
  ASSERT_EQ(0, stack->createZRImage(params, nullptr, original));
  __ZRImage* cloned = nullptr;
  // The same parameters and the same name are used for both controllers, so the pictures can
  // differ only through the controllers themselves. Equality is required for every pixel, not
  // within a tolerance.
  ASSERT_EQ(0, clone->createZRImage(params, nullptr, cloned));
  EXPECT_TRUE(ZRImageEqual(original, cloned));
  // The settings are in the render: the exposure moved the pixels off the photo's own.
  EXPECT_FALSE(ZRImageEqual(original, stack->baseImage()));
  ZRImageRelease(original);
  ZRImageRelease(cloned);
}

}  // namespace
