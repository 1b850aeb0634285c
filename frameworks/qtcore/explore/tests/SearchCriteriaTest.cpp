// Search criteria over a small catalogue whose photos differ in one criterion each: what
// each criterion finds, that a result view narrowed by the same criteria finds the same,
// and chains of nodes.
#include "ExploreTestSupport.h"

#include <ZRQtBase/ZRQtBrowseUtils.h>

#include <ZRCore/ZRErrors.h>

namespace exploretest {
namespace {

using Params = ZRExploreSearchParams;

// Fixture for searches over a fixed catalogue of ten photos. SetUp catalogues them and then gives
// a, b, c and d metadata of their own, while the rest share an old capture date and little else.
// Expected results in the tests are worked out by hand from these values, so a changed rating,
// date or size here shifts several cases at once. The files all hold the same JPEG bytes, so the
// file type cases can tell them apart by name only.
class SearchCriteriaTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so without this check
    // the code below would go on with a service that may not have started.
    if (HasFatalFailure()) return;
    // One reading of the clock dates a.jpg, b.jpg and c.jpg, so their distances of 0, 3 and 20
    // days are exact relative to each other.
    const QDateTime now = QDateTime::currentDateTime();
    mToday = now;
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.png", "e.dng", "f.nef", "g.psd", "h.tif", "50%_off.jpg",
                             "sub/s.jpg"})
      writeFile(photos() + "/" + name, jpegBytes());
    ZRExploreParams params;
    // Needed for sub/s.jpg, which lies one level down and is expected in many of the results.
    params.recursive = true;
    // Besides cataloguing the files, this fills mFolder, the parent that the searches below are
    // scoped to.
    ASSERT_EQ(service()->explore(ZRQtPath(photos(), true), params, mFolder, nullptr), 0);
    // Far outside the last 7 and last 30 days, yet inside the custom range of the year 2010, so
    // the photos with this date show up in the custom case alone of the bounded date cases.
    const QDateTime old(QDate(2010, 5, 5), QTime(12, 0));
    // Every photo gets a capture date, so the date criteria never fall back to the file's.
    for (const char* name : {"d.png", "e.dng", "f.nef", "g.psd", "h.tif", "50%_off.jpg", "sub/s.jpg"})
      editMetadata(photos() + "/" + name, [&](ZRExploreMetadataProperties& p) { p.setCaptureDate(old); });
    // The photo that matches most criteria: the highest rating, a liked flag (4), both keywords
    // and today's date. ISO and aperture are given as text and as numbers; the ISO and aperture
    // cases search with the text form.
    editMetadata(photos() + "/a.jpg", [&](ZRExploreMetadataProperties& p) {
      p.setRating(5);
      p.setLabel(QStringLiteral("Red"));
      p.setUserFlag(4);
      p.setKeywords({QStringLiteral("sea"), QStringLiteral("sun")}, true);
      p.setArtists({QStringLiteral("Ann")}, true);
      p.setMake(QStringLiteral("Maker"));
      p.setModel(QStringLiteral("Cam One"));
      p.setLens(QStringLiteral("50mm"));
      p.setApertureString(QStringLiteral("f/2.8"));
      p.setShutterSpeed(QStringLiteral("1/250"));
      p.setISO(QStringLiteral("1600"));
      p.setInteger(ZRExploreMetadataProperties::kISO, 1600);
      p.setReal(ZRExploreMetadataProperties::kAperture, 2.8);
      p.setFocalLengthString(QStringLiteral("50.0 mm"));
      p.setDescription(QStringLiteral("Blue sea at dawn"), true);
      p.setDimensions(4000, 3000);
      p.setOrientation(1);
      p.setCaptureDate(now);
    });
    // The counterpart to a.jpg: it shares the keyword "sea" but differs in rating, label, artist,
    // camera and lens. Flag 2 is a dislike. Its 3000 by 4000 pixels make it upright without any
    // turning.
    editMetadata(photos() + "/b.jpg", [&](ZRExploreMetadataProperties& p) {
      p.setRating(2);
      p.setLabel(QStringLiteral("Blue"));
      p.setUserFlag(2);
      p.setKeywords({QStringLiteral("sea")}, true);
      p.setArtists({QStringLiteral("Bob")}, true);
      p.setModel(QStringLiteral("Cam Two"));
      p.setLens(QStringLiteral("24mm"));
      p.setApertureString(QStringLiteral("f/8"));
      p.setShutterSpeed(QStringLiteral("1/60"));
      p.setISO(QStringLiteral("800"));
      p.setInteger(ZRExploreMetadataProperties::kISO, 800);
      p.setReal(ZRExploreMetadataProperties::kAperture, 8);
      p.setFocalLengthString(QStringLiteral("24.0 mm"));
      p.setDimensions(3000, 4000);
      p.setOrientation(1);
      p.setCaptureDate(now.addDays(-3));
    });
    // Has no label, flag or artist, so it also stands for a photo where these are not set. "Sea"
    // is in its title and not in its keywords, so a text search for "sea" finds it and the keyword
    // search does not.
    editMetadata(photos() + "/c.jpg", [&](ZRExploreMetadataProperties& p) {
      p.setRating(4);
      p.setKeywords({QStringLiteral("mountain")}, true);
      p.setTitle(QStringLiteral("Sea view"), true);
      p.setDimensions(4000, 3000);
      // The stored size stays 4000 by 3000: the width case for 4000 finds this photo and the
      // height case for 4000 does not, while the orientation case counts it as portrait.
      p.setOrientation(6);  // turned: shown upright
      p.setCaptureDate(now.addDays(-20));
    });
    // Carries no rating, and is expected under "rating at most 2": an unrated photo counts as
    // lying below any such limit.
    editMetadata(photos() + "/d.png", [&](ZRExploreMetadataProperties& p) {
      p.setLabel(QStringLiteral("Green"));
      p.setDimensions(100, 100);
    });
  }

  // What a search of the photos folder (every level) with the criteria finds; and the
  // same criteria narrowing a view of every item must find the same.
  QStringList find(const std::function<void(Params&)>& criteria) {
    // The node belongs to this function until the Release below. The scope is set before the
    // criteria are applied, so a case only has to state the one thing it tests.
    ZRExploreSearchNode* node = new ZRExploreSearchNode();
    node->params().setParents({mFolder});
    node->params().setRecursive(true);
    criteria(node->params());
    QStringList names = findNode(node);
    node->Release();
    return names;
  }
  // Runs the chain that starts at the node in two ways: directly through the service, and as a
  // narrowing of a view that holds the whole folder. The names returned come from the direct
  // search; a difference in the narrowed view is reported as a failure of its own. The caller
  // keeps its reference to the node.
  QStringList findNode(ZRExploreSearchNode* node) {
    ZRExploreResultView* view = nullptr;
    EXPECT_EQ(service()->searchAdvancedSync(node, ZRExploreSortParams(), view), 0);
    // Some cases expect no results, and an empty list would look like success to them. A name that
    // no photo has makes the caller's comparison fail as well.
    if (!view) return {QStringLiteral("<failed>")};
    const QStringList names = namesOf(view);
    view->Release();

    // The scope alone, with no criteria, so the view to be narrowed holds every item that the node
    // could find, folders included.
    ZRExploreSearchParams scope;
    scope.setParents({mFolder});
    scope.setRecursive(true);
    ZRExploreResultView* all = nullptr;
    EXPECT_EQ(service()->searchSync(scope, ZRExploreSortParams(), all), 0);
    ZRExploreResultView* narrowed = nullptr;
    EXPECT_EQ(all->searchAdvanced(node, ZRExploreSortParams(), narrowed, nullptr), 0);
    // Released before the narrowed view is read, so that view has to stay usable without the
    // caller's reference to the one it came from.
    all->Release();
    if (narrowed) {
      EXPECT_EQ(namesOf(narrowed), names) << "a narrowed view disagrees with the search";
      narrowed->Release();
    }
    return names;
  }

  // Key of the photos folder, filled in by explore() during SetUp.
  ZRExploreKey mFolder;
  QDateTime mToday;
};

// QStringList compares element by element in order, so the expected names are sorted before the
// comparison. The list is taken by value, which leaves the caller's own list as it was.
QStringList sorted(QStringList list) {
  list.sort();
  return list;
}

TEST_F(SearchCriteriaTest, EachCriterionFindsWhatItDescribes) {
  struct Case {
    // Printed by the trace when a case fails, since the criteria themselves are a lambda and say
    // nothing in the output.
    const char* what;
    std::function<void(Params&)> criteria;
    QStringList found;
  };
  // Matching ignores case where a case shows it: "SUN" finds the keyword "sun", "green" the label
  // "Green" and "bob" the artist "Bob". Several keywords must all be present, so "sea" with "Sun"
  // leaves out b.jpg, but several labels or flags are alternatives. Label "None" and flag 0 ask
  // for photos without a value. Cases whose criterion is meant to have no effect also set the
  // photo type, because the folder "sub" is an item too and would otherwise be able to appear
  // among the ten photos.
  const Case cases[] = {
      {"text in a keyword", [](Params& p) { p.setText(QStringLiteral("SUN")); }, {"a.jpg"}},
      {"text in a title, a description or a name",
       [](Params& p) { p.setText(QStringLiteral("sea")); }, {"a.jpg", "b.jpg", "c.jpg"}},
      {"text with LIKE characters", [](Params& p) { p.setText(QStringLiteral("%_")); }, {"50%_off.jpg"}},
      {"keyword", [](Params& p) { p.addKeyword(QStringLiteral("sea")); }, {"a.jpg", "b.jpg"}},
      {"every keyword", [](Params& p) { p.setKeywords({QStringLiteral("sea"), QStringLiteral("Sun")}); }, {"a.jpg"}},
      {"an empty keyword is no criterion", [](Params& p) { p.addKeyword(QString()); p.setType(kExploreItemTypePhoto); },
       {"50%_off.jpg", "a.jpg", "b.jpg", "c.jpg", "d.png", "e.dng", "f.nef", "g.psd", "h.tif", "s.jpg"}},
      {"rating equal", [](Params& p) { p.setRating(4); p.setRatingCompareType(Params::kRatingEqual); }, {"c.jpg"}},
      {"rating at most", [](Params& p) { p.setRating(2); p.setRatingCompareType(Params::kRatingAtMost); },
       {"50%_off.jpg", "b.jpg", "d.png", "e.dng", "f.nef", "g.psd", "h.tif", "s.jpg"}},
      {"rating at least", [](Params& p) { p.setRating(4); p.setRatingCompareType(Params::kRatingAtLeast); },
       {"a.jpg", "c.jpg"}},
      {"labels", [](Params& p) { p.setLabels({QStringLiteral("Red"), QStringLiteral("green")}); }, {"a.jpg", "d.png"}},
      {"label None is no label", [](Params& p) { p.setLabels({QStringLiteral("None")}); },
       {"50%_off.jpg", "c.jpg", "e.dng", "f.nef", "g.psd", "h.tif", "s.jpg"}},
      {"like flag liked", [](Params& p) { p.setUserFlags({4}); }, {"a.jpg"}},
      {"like flags disliked or not set", [](Params& p) { p.setUserFlags({2, 0}); },
       {"50%_off.jpg", "b.jpg", "c.jpg", "d.png", "e.dng", "f.nef", "g.psd", "h.tif", "s.jpg"}},
      {"date today", [](Params& p) { p.setDateRangeType(ZRQtBrowseUtils::kDateRangeToday); }, {"a.jpg"}},
      {"date last 7 days", [](Params& p) { p.setDateRangeType(ZRQtBrowseUtils::kDateRangeLast7Days); },
       {"a.jpg", "b.jpg"}},
      {"date last 30 days", [](Params& p) { p.setDateRangeType(ZRQtBrowseUtils::kDateRangeLast30Days); },
       {"a.jpg", "b.jpg", "c.jpg"}},
      {"date all time is no criterion",
       [](Params& p) { p.setDateRangeType(ZRQtBrowseUtils::kDateRangeAllTime); p.setType(kExploreItemTypePhoto); },
       {"50%_off.jpg", "a.jpg", "b.jpg", "c.jpg", "d.png", "e.dng", "f.nef", "g.psd", "h.tif", "s.jpg"}},
      {"date custom",
       [](Params& p) {
         // The two dates below go with the custom type; the other range types are given without
         // dates.
         p.setDateRangeType(ZRQtBrowseUtils::kDateRangeCustom);
         // The range runs from the first minute of 2010 to the last, and 5 May 2010 at noon falls
         // inside it. The photos dated 0, 3 and 20 days back fall outside.
         p.setCaptureDate(QDateTime(QDate(2010, 1, 1), QTime(0, 0)), QDateTime(QDate(2010, 12, 31), QTime(23, 59)));
       },
       {"50%_off.jpg", "d.png", "e.dng", "f.nef", "g.psd", "h.tif", "s.jpg"}},
      {"author", [](Params& p) { p.setAuthor(QStringLiteral("bob")); }, {"b.jpg"}},
      {"camera", [](Params& p) { p.setCamera(QStringLiteral("Cam One")); }, {"a.jpg"}},
      {"camera is the whole model", [](Params& p) { p.setCamera(QStringLiteral("Cam")); }, {}},
      {"lens", [](Params& p) { p.setLens(QStringLiteral("24mm")); }, {"b.jpg"}},
      {"aperture", [](Params& p) { p.setAperture(QStringLiteral("f/8")); }, {"b.jpg"}},
      {"shutter speed", [](Params& p) { p.setShutterSpeed(QStringLiteral("1/250")); }, {"a.jpg"}},
      {"ISO", [](Params& p) { p.setISO(QStringLiteral("800")); }, {"b.jpg"}},
      {"focal length contained", [](Params& p) { p.setFocalLength(QStringLiteral("50")); }, {"a.jpg"}},
      {"description contained", [](Params& p) { p.setDescription(QStringLiteral("dawn")); }, {"a.jpg"}},
      {"width", [](Params& p) { p.setWidth(4000); }, {"a.jpg", "c.jpg"}},
      {"height", [](Params& p) { p.setHeight(4000); }, {"b.jpg"}},
      // The small JPEGs read their 16 by 12 pixels from their files.
      {"landscape", [](Params& p) { p.setOrientation(Params::kOrientationLandscape); },
       {"50%_off.jpg", "a.jpg", "s.jpg"}},
      {"portrait, turned photos included", [](Params& p) { p.setOrientation(Params::kOrientationPortrait); },
       {"b.jpg", "c.jpg"}},
      {"square", [](Params& p) { p.setOrientation(Params::kOrientationSquare); }, {"d.png"}},
      {"file type JPEG", [](Params& p) { p.setFileType(Params::kFileTypeJPEG); },
       {"50%_off.jpg", "a.jpg", "b.jpg", "c.jpg", "s.jpg"}},
      {"file type raw leaves DNG out", [](Params& p) { p.setFileType(Params::kFileTypeRaw); }, {"f.nef"}},
      {"file type DNG", [](Params& p) { p.setFileType(Params::kFileTypeDNG); }, {"e.dng"}},
      {"file type TIFF", [](Params& p) { p.setFileType(Params::kFileTypeTIFF); }, {"h.tif"}},
      {"file type PSD", [](Params& p) { p.setFileType(Params::kFileTypePSD); }, {"g.psd"}},
      {"file type PNG", [](Params& p) { p.setFileType(Params::kFileTypePNG); }, {"d.png"}},
      {"file type no file has", [](Params& p) { p.setFileType(99); }, {}},
      {"name equal", [](Params& p) { p.setName(QStringLiteral("A.JPG"), Params::kTextEquals); }, {"a.jpg"}},
      {"name contains LIKE characters literally", [](Params& p) { p.setName(QStringLiteral("0%_"), Params::kTextContains); },
       {"50%_off.jpg"}},
      {"name begins with", [](Params& p) { p.setName(QStringLiteral("5"), Params::kTextBeginsWith); }, {"50%_off.jpg"}},
      {"name ends with", [](Params& p) { p.setName(QStringLiteral(".nef"), Params::kTextEndsWith); }, {"f.nef"}},
      {"underscore is no wildcard", [](Params& p) { p.setName(QStringLiteral("_.jpg"), Params::kTextEndsWith); }, {}},
      {"path contains", [](Params& p) { p.setFilePath(QStringLiteral("/sub/"), Params::kTextContains); }, {"s.jpg"}},
      {"item type folder", [](Params& p) { p.setType(kExploreItemTypeFolder); }, {"sub"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each call builds a new node, so no criterion carries over from one case to the next, and a
    // failed case does not stop those after it.
    EXPECT_EQ(find(c.criteria), sorted(c.found));
  }
}

TEST_F(SearchCriteriaTest, ChainsJoinNodesByAllOrAny) {
  // Hands the caller a new node that it must Release.
  const auto node = [](const std::function<void(Params&)>& criteria) {
    auto* made = new ZRExploreSearchNode();
    criteria(made->params());
    return made;
  };
  struct Case {
    const char* what;
    int32_t operation;
    QStringList found;
  };
  // rating at least 4, then the keyword "sea".
  const Case cases[] = {
      {"all", ZRExploreSearchNode::kOperationAll, {"a.jpg"}},
      {"any", ZRExploreSearchNode::kOperationAny, {"a.jpg", "b.jpg", "c.jpg"}},
      {"none: the right node is not looked at", ZRExploreSearchNode::kOperationNone, {"a.jpg", "c.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets no comparison type, so this relies on "at least" being the default: rating 4 finds
    // a.jpg (5) and c.jpg (4).
    ZRExploreSearchNode* first = node([&](Params& p) {
      p.setParents({mFolder});
      p.setRecursive(true);
      p.setRating(4);
    });
    // Finds a.jpg and b.jpg. With the first node's a.jpg and c.jpg, "all" leaves the shared a.jpg,
    // "any" gives the three together, and "none" keeps the first node's two.
    ZRExploreSearchNode* second = node([](Params& p) { p.addKeyword(QStringLiteral("sea")); });
    // The operation sits on the left node of a pair and says how it is joined to its right node.
    first->setOperation(c.operation);
    first->setRightNode(second);
    // The chain is still walked through the first node afterwards, so the link has to hold a
    // reference of its own.
    second->Release();
    EXPECT_EQ(findNode(first), sorted(c.found));
    first->Release();
  }
  // Three links: a and (b or c), the last link empty as the filter pane leaves it.
  ZRExploreSearchNode* a = node([&](Params& p) {
    p.setParents({mFolder});
    p.setRecursive(true);
    // Red or Blue finds a.jpg and b.jpg. The second link, flag 2, finds b.jpg and the third,
    // author Ann, finds a.jpg, so the whole chain gives a.jpg and b.jpg.
    p.setLabels({QStringLiteral("Red"), QStringLiteral("Blue")});
  });
  ZRExploreSearchNode* b = node([](Params& p) { p.setUserFlags({2}); });
  ZRExploreSearchNode* c = node([](Params& p) { p.setAuthor(QStringLiteral("Ann")); });
  a->setOperation(ZRExploreSearchNode::kOperationAll);
  a->setRightNode(b);
  // Set after this node was linked to the first one, so the link must lead to this same node and
  // not to an earlier copy: without the third node the result would be b.jpg alone.
  b->setOperation(ZRExploreSearchNode::kOperationAny);
  b->setRightNode(c);
  EXPECT_EQ(findNode(a), sorted({"a.jpg", "b.jpg"}));
  b->Release();
  c->Release();
  a->Release();
}

TEST_F(SearchCriteriaTest, VocabulariesOfferWhatThePhotosHold) {
  // The model comes with a reference that the test gives back once the lists are checked.
  ZRExploreMetadataModel* model = service()->metadataModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->authors(), (QStringList{"Ann", "Bob"}));
  EXPECT_EQ(model->cameras(), (QStringList{"Cam One", "Cam Two"}));
  // "sea" is on two photos but is offered once.
  EXPECT_EQ(model->keywords(), (QStringList{"mountain", "sea", "sun"}));
  EXPECT_EQ(model->lenses(), (QStringList{"24mm", "50mm"}));
  model->Release();
  // Sorted as text, "1600" would come before "800", because "1" sorts before "8".
  EXPECT_EQ(service()->getIsoOptions(), (QStringList{"800", "1600"})) << "by speed, not by text";
  EXPECT_EQ(service()->getApertureOptions(), (QStringList{"f/2.8", "f/8"}));
  // Each option finds what holds it.
  for (const QString& iso : service()->getIsoOptions())
    EXPECT_EQ(find([&](Params& p) { p.setISO(iso); }).size(), 1) << iso.toStdString();
}

TEST_F(SearchCriteriaTest, WhatCountsAsUserAndFileCriteria) {
  // A fresh set of parameters counts as empty on both sides, which the checks further down build
  // on.
  Params params;
  EXPECT_TRUE(params.isUserCriteriaEmpty());
  EXPECT_TRUE(params.isFileCriteriaEmpty());
  // From here to the check, values are set that limit or qualify a search without being a user's
  // criterion; they pile up on one object, so together they must still count as empty.
  params.setParents({mFolder});
  params.setFavorite(true);
  params.setRatingCompareType(Params::kRatingEqual);
  params.setDateRangeType(ZRQtBrowseUtils::kDateRangeAllTime);
  params.addKeyword(QString());
  EXPECT_TRUE(params.isUserCriteriaEmpty()) << "scope, a comparison alone, all time and a blank keyword are none";
  // Each of these must count on its own, including label "None" and flag 0, which ask for a
  // missing value and so must not be mistaken for unset criteria.
  const std::function<void(Params&)> criteria[] = {
      [](Params& p) { p.setRating(1); },
      [](Params& p) { p.setLabels({QStringLiteral("None")}); },
      [](Params& p) { p.setUserFlags({0}); },
      [](Params& p) { p.setDateRangeType(ZRQtBrowseUtils::kDateRangeToday); },
      [](Params& p) { p.setWidth(10); },
      [](Params& p) { p.setOrientation(Params::kOrientationSquare); },
      [](Params& p) { p.setName(QStringLiteral("x"), Params::kTextContains); },
      [](Params& p) { p.addKeyword(QStringLiteral("x")); },
  };
  for (const auto& set : criteria) {
    // A new object for each criterion, so an earlier one cannot hide that the current one is not
    // counted.
    Params one;
    set(one);
    EXPECT_FALSE(one.isUserCriteriaEmpty());
    EXPECT_TRUE(one.isFileCriteriaEmpty());
  }
  Params typed;
  // The reverse of the loop above: a file type counts as a file criterion and leaves the user side
  // empty, whereas a name counts on the user side.
  typed.setFileType(Params::kFileTypePNG);
  EXPECT_FALSE(typed.isFileCriteriaEmpty());
  EXPECT_TRUE(typed.isUserCriteriaEmpty());
}

}  // namespace
}  // namespace exploretest
