// Bug-model selectors: order, selection and iterators through inserts and removals, the
// dictionary form, deep copies and drawing a whole bug mask.
#include "ImagingTestSupport.h"

#include <CoreFoundation/CoreFoundation.h>

#include <cmath>
#include <functional>
#include <string>

using namespace imagingtest;

namespace {

// Bugs A, B, C, ... told apart by their opacity (0.1, 0.2, ...).
class Selectors : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so tests do not see each other's models. Model
  // i gets opacity 0.1 * (i + 1), from 0.1 for A to 0.5 for E. A failed ASSERT here keeps the test
  // body from running.
  void SetUp() override {
    for (int i = 0; i < 5; ++i) {
      bugs.emplace_back(ZRPreviewBugModelCreate());
      ASSERT_EQ(ZRPreviewBugModelSetMaskOpacityPercent(bugs.back().get(), 0.1f * (i + 1)), 0);
    }
  }

  // Takes 'A' to 'E' only, since the index into bugs is not checked. The pointer is borrowed: bugs
  // keeps the reference, and a test that resets an entry can no longer use its letter.
  __ZRPreviewBugModel* Bug(char letter) { return bugs[static_cast<size_t>(letter - 'A')].get(); }

  // Undoes the numbering of SetUp: an opacity near 0.3 times 10 rounds to 3, and 'A' + 3 - 1 is
  // 'C'. It reads the value, not the pointer, so deep copies and loaded models are named too, but
  // a model whose opacity a test changes loses its letter.
  static char Letter(__ZRPreviewBugModel* model) {
    const float opacity = ZRPreviewBugModelGetMaskOpacityPercent(model);
    return static_cast<char>('A' + static_cast<int>(std::lround(opacity * 10)) - 1);
  }

  // The models as letters in iteration order, the selected one in brackets.
  static std::string Describe(__ZRImagingBugModelSelector* selector) {
    std::string text;
    __ZRPreviewBugModel* selected = ZRImagingBugModelSelectorSelectedBugModel(selector);
    Iterator it(ZRImagingBugModelSelectorCreateBeginIterator(selector));
    for (; !ZRImagingBugModelSelectorIsEndIterator(selector, it.get());
         ZRImagingBugModelSelectorGetNextIterator(selector, it.get())) {
      __ZRPreviewBugModel* model = ZRImagingBugModelSelectorGetModelFromIterator(selector, it.get());
      text += model == selected ? std::string("[") + Letter(model) + "]" : std::string(1, Letter(model));
    }
    return text;
  }

  // Inserts the letters in order at the end.
  void Fill(const std::string& letters) {
    // Inserting at the current size appends. A model already held is refused, so letters must not
    // repeat. An ASSERT failing here leaves only Fill, and the calling test runs on.
    for (char letter : letters) {
      ASSERT_EQ(ZRImagingBugModelSelectorInsertBugModel(selector.get(), Bug(letter),
                                                        ZRImagingBugModelSelectorSize(selector.get())),
                0);
    }
  }

  std::vector<BugModel> bugs;
  Selector selector{ZRImagingBugModelSelectorCreate()};
};

TEST_F(Selectors, KeepTheirOrderAndSelectionThroughInsertsAndRemovals) {
  __ZRImagingBugModelSelector* const s = selector.get();
  struct Step {
    const char* action;
    std::function<int32_t()> run;
    int32_t result;
    std::string after;
    // The index must follow the selected model, not stay put: inserting B before A moves it from 0
    // to 1. With nothing selected it is -1.
    int32_t selectedIndex;
  };
  // The rows form one sequence: each starts from the state the row before left, so moving or
  // dropping one changes what later rows must expect. Refused calls leave order and selection
  // alone. With only B held, inserting at index 2 fails, while index 1, the size itself, is
  // accepted later on.
  const Step steps[] = {
      {"insert A into the empty selector: it is selected",
       [&] { return ZRImagingBugModelSelectorInsertBugModel(s, Bug('A'), 0); }, 0, "[A]", 0},
      {"insert B before it: A stays selected", [&] { return ZRImagingBugModelSelectorInsertBugModel(s, Bug('B'), 0); },
       0, "B[A]", 1},
      {"insert C at the end", [&] { return ZRImagingBugModelSelectorInsertBugModel(s, Bug('C'), 2); }, 0, "B[A]C", 1},
      {"select index 2", [&] { return ZRImagingBugModelSelectorSetSelectedBugModelIndex(s, 2); }, 0, "BA[C]", 2},
      {"remove A before the selected one", [&] { return ZRImagingBugModelSelectorRemoveBugModel(s, Bug('A')); }, 0,
       "B[C]", 1},
      {"remove the selected last one: the new last is selected",
       [&] { return ZRImagingBugModelSelectorRemoveBugModel(s, Bug('C')); }, 0, "[B]", 0},
      {"insert B again", [&] { return ZRImagingBugModelSelectorInsertBugModel(s, Bug('B'), 0); }, kZRBadArgumentErr,
       "[B]", 0},
      {"insert past the end", [&] { return ZRImagingBugModelSelectorInsertBugModel(s, Bug('A'), 2); },
       kZRBadArgumentErr, "[B]", 0},
      {"select a model it does not hold", [&] { return ZRImagingBugModelSelectorSetSelectedBugModel(s, Bug('A')); },
       kZRNotFoundErr, "[B]", 0},
      {"select an index it does not have", [&] { return ZRImagingBugModelSelectorSetSelectedBugModelIndex(s, 1); },
       kZRBadArgumentErr, "[B]", 0},
      {"remove a model it does not hold", [&] { return ZRImagingBugModelSelectorRemoveBugModel(s, Bug('C')); },
       kZRNotFoundErr, "[B]", 0},
      {"insert A after B", [&] { return ZRImagingBugModelSelectorInsertBugModel(s, Bug('A'), 1); }, 0, "[B]A", 0},
      {"remove the selected first one: the next takes its place",
       [&] { return ZRImagingBugModelSelectorRemoveBugModel(s, Bug('B')); }, 0, "[A]", 0},
      {"remove all", [&] { return ZRImagingBugModelSelectorRemoveAll(s); }, 0, "", -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.action);
    EXPECT_EQ(step.run(), step.result);
    EXPECT_EQ(Describe(s), step.after);
    EXPECT_EQ(ZRImagingBugModelSelectorSelectedBugModelIndex(s), step.selectedIndex);
  }
  EXPECT_EQ(ZRImagingBugModelSelectorSelectedBugModel(s), nullptr);
}

TEST_F(Selectors, HaveIteratorsThatSurviveRemovals) {
  Fill("ABCDE");
  __ZRImagingBugModelSelector* const s = selector.get();
  Iterator it(ZRImagingBugModelSelectorCreateBeginIterator(s));
  ZRImagingBugModelSelectorGetNextIterator(s, it.get());
  ASSERT_EQ(Letter(ZRImagingBugModelSelectorGetModelFromIterator(s, it.get())), 'B');
  // The model the iterator stands on leaves: the iterator still holds it, and steps on to
  // the model that took its place.
  ASSERT_EQ(ZRImagingBugModelSelectorRemoveBugModel(s, Bug('B')), 0);
  // Drops the fixture's reference too, after the selector has let the model go. The read below
  // then relies on the iterator keeping a reference of its own. Bug('B') must not be used after
  // this.
  bugs[1].reset();
  EXPECT_EQ(Letter(ZRImagingBugModelSelectorGetModelFromIterator(s, it.get())), 'B');
  // B's removal moved C into B's old index 1. The step must therefore land on that index and not
  // go past it to D.
  ZRImagingBugModelSelectorGetNextIterator(s, it.get());
  EXPECT_EQ(Letter(ZRImagingBugModelSelectorGetModelFromIterator(s, it.get())), 'C');
  // A model before it leaves: the next step is still the next model.
  ASSERT_EQ(ZRImagingBugModelSelectorRemoveBugModel(s, Bug('A')), 0);
  // The list is now C, D, E with the iterator on C at index 0. Adding one to its former index 1
  // would give E, so the removal has to be accounted for when stepping.
  ZRImagingBugModelSelectorGetNextIterator(s, it.get());
  EXPECT_EQ(Letter(ZRImagingBugModelSelectorGetModelFromIterator(s, it.get())), 'D');
  // The last one leaves while the iterator stands on it: the next step is the end, and
  // the end stays the end.
  ZRImagingBugModelSelectorGetNextIterator(s, it.get());
  ASSERT_EQ(ZRImagingBugModelSelectorRemoveBugModel(s, Bug('E')), 0);
  ZRImagingBugModelSelectorGetNextIterator(s, it.get());
  EXPECT_TRUE(ZRImagingBugModelSelectorIsEndIterator(s, it.get()));
  ZRImagingBugModelSelectorGetNextIterator(s, it.get());
  EXPECT_TRUE(ZRImagingBugModelSelectorIsEndIterator(s, it.get()));
  EXPECT_EQ(ZRImagingBugModelSelectorGetModelFromIterator(s, it.get()), nullptr);
}

TEST_F(Selectors, VisitEveryModelOnceWhileEachIsRemovedOnTheWay) {
  Fill("ABCD");
  __ZRImagingBugModelSelector* const s = selector.get();
  std::string visited;
  Iterator it(ZRImagingBugModelSelectorCreateBeginIterator(s));
  for (; !ZRImagingBugModelSelectorIsEndIterator(s, it.get()); ZRImagingBugModelSelectorGetNextIterator(s, it.get())) {
    __ZRPreviewBugModel* model = ZRImagingBugModelSelectorGetModelFromIterator(s, it.get());
    visited += Letter(model);
    // Removing the current model shifts the rest forward. A plain index loop would visit only A
    // and C: after A goes, index 1 holds C, and after C goes, index 2 is past the end. The
    // fixture's bugs still own the model afterwards.
    ASSERT_EQ(ZRImagingBugModelSelectorRemoveBugModel(s, model), 0);
  }
  EXPECT_EQ(visited, "ABCD");
  EXPECT_EQ(ZRImagingBugModelSelectorSize(s), 0);
}

TEST_F(Selectors, KeepModelsAndSelectionThroughTheirDictionary) {
  Fill("ABC");
  // Sets something besides opacity on one model, so the equality check below covers more than the
  // letters Describe can see.
  ASSERT_EQ(ZRPreviewBugModelSetBugShape(Bug('B'), kZRPreviewBugShapeRoundInverted), 0);
  // Index 2 rather than 0, because loading without a usable index falls back to the first model,
  // which would hide a lost selection.
  ASSERT_EQ(ZRImagingBugModelSelectorSetSelectedBugModelIndex(selector.get(), 2), 0);
  zrtest::Owned<CFDictionaryRef> dictionary(ZRImagingBugModelSelectorCreateDictionary(selector.get()));
  ASSERT_NE(dictionary.get(), nullptr);
  Selector loaded(ZRImagingBugModelSelectorCreate());
  ASSERT_EQ(ZRImagingBugModelSelectorInitWithDictionary(loaded.get(), dictionary.get()), 0);
  EXPECT_EQ(Describe(loaded.get()), "AB[C]");
  EXPECT_TRUE(ZRImagingBugModelSelectorEqual(selector.get(), loaded.get()));
  // Loaded models are new models, equal to the stored ones.
  EXPECT_NE(ZRImagingBugModelSelectorSelectedBugModel(loaded.get()), Bug('C'));
  // Which one is selected changes no pixel: still equal.
  ASSERT_EQ(ZRImagingBugModelSelectorSetSelectedBugModelIndex(loaded.get(), 0), 0);
  EXPECT_TRUE(ZRImagingBugModelSelectorEqual(selector.get(), loaded.get()));
  ASSERT_EQ(ZRPreviewBugModelSetFeatherAmountPercent(ZRImagingBugModelSelectorSelectedBugModel(loaded.get()), 0.9f), 0);
  EXPECT_FALSE(ZRImagingBugModelSelectorEqual(selector.get(), loaded.get()));
}

TEST_F(Selectors, CopyDeeplySoThatTheCopyChangesAlone) {
  Fill("AB");
  Selector copy(ZRImagingBugModelSelectorCreate());
  ASSERT_EQ(ZRImagingBugModelSelectorCopyDeep(copy.get(), selector.get()), 0);
  EXPECT_EQ(Describe(copy.get()), "[A]B");
  EXPECT_TRUE(ZRImagingBugModelSelectorEqual(copy.get(), selector.get()));
  __ZRPreviewBugModel* copied = ZRImagingBugModelSelectorSelectedBugModel(copy.get());
  EXPECT_NE(copied, Bug('A'));
  // Only the copy's A is turned. The original still reading 0 shows that the two selectors do not
  // share this model.
  ASSERT_EQ(ZRPreviewBugModelSetRotationAngle(copied, 1.0f), 0);
  EXPECT_EQ(ZRPreviewBugModelGetRotationAngle(Bug('A')), 0.0f);
  EXPECT_FALSE(ZRImagingBugModelSelectorEqual(copy.get(), selector.get()));
}

// A selector dictionary with the models array and the selected index replaced.
CFDictionaryRef SelectorDictionary(CFArrayRef models, CFTypeRef selected) {
  // The caller owns the returned dictionary and has to release it; the test does so through Owned.
  // The CFType callbacks make the dictionary retain its values.
  CFMutableDictionaryRef dictionary =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  // A null argument leaves its key out altogether, which is how the cases without an index are
  // made.
  if (models) CFDictionarySetValue(dictionary, CFSTR("BugModels"), models);
  if (selected) CFDictionarySetValue(dictionary, CFSTR("SelectedIndex"), selected);
  return dictionary;
}

TEST_F(Selectors, LoadWhatIsUsableOfDamagedDictionaries) {
  BugModel model(ZRPreviewBugModelCreate());
  zrtest::Owned<CFDictionaryRef> stored(ZRPreviewBugModelCreateDictionaryFromModel(model.get()));
  zrtest::Owned<CFMutableArrayRef> models(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  CFArrayAppendValue(models.get(), stored.get());
  CFArrayAppendValue(models.get(), CFSTR("not a bug"));
  // The same stored dictionary goes in twice, around a string. Loading makes a new model for each,
  // so the two are not the duplicate that an insert would refuse, and the expected size is 2.
  CFArrayAppendValue(models.get(), stored.get());
  const int32_t nine = 9;
  const double half = 0.5;
  zrtest::Owned<CFNumberRef> nineNumber(CFNumberCreate(nullptr, kCFNumberSInt32Type, &nine));
  zrtest::Owned<CFNumberRef> halfNumber(CFNumberCreate(nullptr, kCFNumberFloat64Type, &half));
  zrtest::Owned<CFMutableArrayRef> many(CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks));
  // The count has to exceed kZRImagingBugModelSelectorMaxStoredModels for the last case to reach
  // the limit. The array holds 1000 references to one dictionary.
  for (int i = 0; i < 1000; ++i) CFArrayAppendValue(many.get(), stored.get());
  struct Case {
    const char* name;
    CFTypeRef models;
    CFTypeRef selected;
    int32_t size;
    int32_t selectedIndex;
  };
  const Case cases[] = {
      {"entries that are no bug dictionaries are skipped", models.get(), nullptr, 2, 0},
      {"an index past the models selects the first", models.get(), nineNumber.get(), 2, 0},
      {"an index that is no whole number selects the first", models.get(), halfNumber.get(), 2, 0},
      {"models that are no array load none", CFSTR("models"), nineNumber.get(), 0, -1},
      {"a stored list too long is read up to the limit", many.get(), nullptr,
       kZRImagingBugModelSelectorMaxStoredModels, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fill("ABC");  // what was there goes, whatever the dictionary holds
    zrtest::Owned<CFDictionaryRef> dictionary(
        SelectorDictionary(static_cast<CFArrayRef>(c.models), c.selected));
    // Damaged content is not an error: the call returns 0 and keeps what it could read, even when
    // that is nothing and the index becomes -1. A null dictionary, checked after the loop, is
    // refused.
    ASSERT_EQ(ZRImagingBugModelSelectorInitWithDictionary(selector.get(), dictionary.get()), 0);
    EXPECT_EQ(ZRImagingBugModelSelectorSize(selector.get()), c.size);
    EXPECT_EQ(ZRImagingBugModelSelectorSelectedBugModelIndex(selector.get()), c.selectedIndex);
    ASSERT_EQ(ZRImagingBugModelSelectorRemoveAll(selector.get()), 0);
  }
  EXPECT_EQ(ZRImagingBugModelSelectorInitWithDictionary(selector.get(), nullptr), kZRBadArgumentErr);
}

TEST_F(Selectors, DrawTheWholeBugMaskAsTheProductOfTheirBugs) {
  Image image = MakeMask(20, 10, 8, std::vector<double>(200, 17.0));
  // Empty: the mask shows everything.
  ASSERT_EQ(ZRImagingBugModelSelectorApplyToImage(selector.get(), image.get()), 0);
  // The starting value 17 differs from 255, so a match shows that all 20 x 10 pixels were really
  // written.
  EXPECT_EQ(Samples(image.get()), std::vector<double>(200, 255.0));
  // Two round bugs of no size at half opacity each: 0.5 * 0.5 of full everywhere.
  for (char letter : {'A', 'B'}) {
    ASSERT_EQ(ZRPreviewBugModelSetBugShape(Bug(letter), kZRPreviewBugShapeRound), 0);
    ASSERT_EQ(ZRPreviewBugModelSetHorzRadiusPercent(Bug(letter), 0.0f), 0);
    ASSERT_EQ(ZRPreviewBugModelSetMaskOpacityPercent(Bug(letter), 0.5f), 0);
  }
  Fill("AB");
  ASSERT_EQ(ZRImagingBugModelSelectorApplyToImage(selector.get(), image.get()), 0);
  // 0.25 * 255 is 63.75, which is stored as 64.
  EXPECT_EQ(Samples(image.get()), std::vector<double>(200, 64.0));
}

}  // namespace
