// The events the host carries out and the properties it answers, as the plug-in's helpers
// rely on them.
#include "PSHostTestSupport.h"

#include "CPSPixelOps.h"

using namespace pshosttest;

namespace {

// PSFourCC takes an array of four characters plus the terminator, so shorter codes carry trailing
// spaces. "Lyr" without its space would not compile.
constexpr uint32_t kLyr = PSFourCC("Lyr ");
constexpr uint32_t kDcmn = PSFourCC("Dcmn");
constexpr uint32_t kPrpr = PSFourCC("Prpr");

// Each test starts from a 4 x 2 document in mode 3 with three layers: the background at index 0, A
// at 1 and B at 2. Many expected counts below build on that three. Tests that need another
// document call AddDocument again, and Doc() then answers that one.
class EventsTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    AddDocument(Content(4, 2, 3, {u"A", u"B"}));
  }
  // Gives the id of the lowest layer with this name, or -1 if there is none. Callers cast the
  // result to uint32_t, so a misspelt name turns into a huge id and not into an error here.
  int32_t IdOf(const char* name) {
    for (const PSEmuLayer& layer : Doc().content.layers)
      if (Name(layer) == name) return layer.id;
    return -1;
  }
  // The integer (or boolean) under `key` that a Get of the reference answers, or the Get's error.
  template <class... Puts>
  int64_t GetInteger(uint32_t key, Puts... puts) {
    PIActionDescriptor result = nullptr;
    const int32_t code = Get(Ref(puts...), &result);
    // Error codes share the return value with real answers. A test can therefore expect
    // errAENoSuchObject directly, and there is no result descriptor to free on this path.
    if (code != 0) return code;
    DescriptorTypeID type = 0;
    // Stays as the answer when the Get succeeds but the descriptor has no such key. That keeps
    // "the property is absent" apart from a real 0 and from a failed Get.
    int64_t value = -999999;
    if (descriptors->GetType(result, key, &type) == 0) {
      if (type == typeBoolean) {
        Boolean b = 0;
        descriptors->GetBoolean(result, key, &b);
        value = b;
      } else if (type == typeEnumerated) {
        DescriptorEnumID e = 0;
        descriptors->GetEnumerated(result, key, nullptr, &e);
        // The enum's id is widened to 64 bits, so it compares equal to a PSFourCC value and can be
        // cast back to uint32_t without loss.
        value = e;
      } else {
        int32_t i = 0;
        descriptors->GetInteger(result, key, &i);
        value = i;
      }
    }
    descriptors->Free(result);
    return value;
  }
  // Takes over `inner`: the handle is freed once it has been put under `key`, so a caller must not
  // use or free it afterwards. This lets calls nest, as in ObjectDescriptor(key, cls,
  // Named("New")). The returned descriptor is the caller's.
  PIActionDescriptor ObjectDescriptor(uint32_t key, uint32_t cls, PIActionDescriptor inner) {
    PIActionDescriptor d = NewDescriptor();
    descriptors->PutObject(d, key, cls, inner);
    descriptors->Free(inner);
    return d;
  }
  // Builds a descriptor that holds just a name. Inside the fixture this member hides the support
  // namespace's function of the same name, which is why references by name are written
  // pshosttest::Named in the tests.
  PIActionDescriptor Named(const char* name) {
    PIActionDescriptor d = NewDescriptor();
    descriptors->PutString(d, PSFourCC("Nm  "), name);
    return d;
  }
  // Makes the layer the target by id, with "MkVs" sent explicitly either way. The event's result
  // code is returned, so callers can assert on it.
  int32_t Select(int32_t id, bool makeVisible) {
    PIActionDescriptor d = NewDescriptor();
    descriptors->PutBoolean(d, PSFourCC("MkVs"), makeVisible);
    return PlayWithNull(PSFourCC("slct"), Ref(Ident(kLyr, static_cast<uint32_t>(id))), d);
  }
  size_t States() { return Doc().history.size(); }
};

TEST_F(EventsTest, MakingALayerPutsItAboveTheTargetAndMakesItTheTarget) {
  // A sits in the middle of the stack. With B as the target, "above the target" and "on top of
  // everything" would be the same place and the test could not tell them apart.
  ASSERT_EQ(Select(IdOf("A"), false), 0);
  const size_t states = States();
  PIActionDescriptor d = ObjectDescriptor(PSFourCC("Usng"), kLyr, Named("New"));
  ASSERT_EQ(PlayWithNull(PSFourCC("Mk  "), Ref(Class(kLyr)), d), 0);
  const PSEmuContent& content = Doc().content;
  ASSERT_EQ(content.layers.size(), 4u);
  EXPECT_EQ(Name(content.layers[2]), "New");  // background, A, New, B
  EXPECT_EQ(content.TargetID(), content.layers[2].id);
  EXPECT_EQ(GetInteger(PSFourCC("LyrI"), Prop(kPrpr, PSFourCC("LyrI")), Target(kLyr)), content.layers[2].id);
  // One event adds one history state, however many things it changed.
  EXPECT_EQ(States(), states + 1);
  // The history name is copied element by element into a narrow string, which is enough for the
  // plain ASCII names compared here.
  EXPECT_EQ(std::string(Doc().history.back().name.begin(), Doc().history.back().name.end()), "New Layer");
  // Without a name the host names it.
  ASSERT_EQ(PlayWithNull(PSFourCC("Mk  "), Ref(Class(kLyr))), 0);
  // Four layers were there before this event: the background, A, New and B.
  EXPECT_EQ(Name(*Doc().content.LayerWithID(Doc().content.TargetID())), "Layer 4");
}

TEST_F(EventsTest, DuplicatingTheSelectionIntoAChannelNeedsASelection) {
  // Asks for a copy of the document's selection ("fsel") as a channel with the given name. The
  // test runs it once without a selection and once with one.
  auto duplicate = [&](const char* name) {
    return PlayWithNull(PSFourCC("Dplc"), Ref(Prop(PSFourCC("Chnl"), PSFourCC("fsel"))), Named(name));
  };
  // The fresh document has no selection, so the event is refused, and the next check makes sure no
  // empty channel was left behind.
  EXPECT_EQ(duplicate("__Mavrel_Temp__"), errPSCommandNotAvailable);
  EXPECT_TRUE(Doc().content.alphas.empty());
  // Selects the whole canvas by setting "fsel" to the enum value "Al  ", which gives the second
  // duplicate something to copy.
  PIActionDescriptor all = NewDescriptor();
  descriptors->PutEnumerated(all, PSFourCC("T   "), PSFourCC("Ordn"), PSFourCC("Al  "));
  ASSERT_EQ(PlayWithNull(PSFourCC("setd"), Ref(Prop(PSFourCC("Chnl"), PSFourCC("fsel"))), all), 0);
  ASSERT_EQ(duplicate("__Mavrel_Temp__"), 0);
  ASSERT_EQ(Doc().content.alphas.size(), 1u);
  EXPECT_EQ(Doc().content.alphas[0].name, u"__Mavrel_Temp__");
  // The new channel must hold the selection's own samples, not merely exist under the right name.
  EXPECT_EQ(Doc().content.alphas[0].plane.bytes, Doc().content.selection.bytes);
  // The channel is one more channel of the document, and deletes by name.
  EXPECT_EQ(GetInteger(PSFourCC("NmbO"), Prop(kPrpr, PSFourCC("NmbO")), Target(kDcmn)), 4);
  EXPECT_EQ(PlayWithNull(PSFourCC("Dlt "), Ref(pshosttest::Named(PSFourCC("Chnl"), "__Mavrel_Temp__"))), 0);
  EXPECT_TRUE(Doc().content.alphas.empty());
}

TEST_F(EventsTest, SelectingALayerShowsItOnlyWithMakeVisible) {
  const int32_t a = IdOf("A"), b = IdOf("B");
  // A is hidden first. On a visible layer the check after Select(a, false) would pass even if
  // selecting changed nothing about visibility.
  ASSERT_EQ(PlayWithNull(PSFourCC("Hd  "), Ref(Ident(kLyr, static_cast<uint32_t>(a)))), 0);
  ASSERT_EQ(Select(a, false), 0);
  EXPECT_FALSE(Doc().content.LayerWithID(a)->visible);
  EXPECT_EQ(Doc().content.TargetID(), a);
  ASSERT_EQ(Select(a, true), 0);
  EXPECT_TRUE(Doc().content.LayerWithID(a)->visible);
  // The selection modifier adds and removes layers; without "MkVs" nothing is shown.
  auto modify = [&](int32_t id, const char* how) {
    PIActionDescriptor d = NewDescriptor();
    descriptors->PutEnumerated(d, ID("selectionModifier"), ID("selectionModifierType"), ID(how));
    return PlayWithNull(PSFourCC("slct"), Ref(Ident(kLyr, static_cast<uint32_t>(id))), d);
  };
  ASSERT_EQ(modify(b, "addToSelection"), 0);
  // A was the only target before this, so adding B keeps A and gives both ids. Removing A below
  // then has to leave B, not an empty selection.
  EXPECT_EQ(Doc().content.targetIDs, (std::vector<int32_t>{a, b}));
  ASSERT_EQ(modify(a, "removeFromSelection"), 0);
  EXPECT_EQ(Doc().content.targetIDs, (std::vector<int32_t>{b}));
}

TEST_F(EventsTest, DuplicatingTheTargetCopiesEverySelectedLayer) {
  const int32_t a = IdOf("A"), b = IdOf("B");
  ASSERT_EQ(Select(a, false), 0);
  // Select cannot carry a modifier, so the event that adds B to the selection is built by hand.
  PIActionDescriptor add = NewDescriptor();
  descriptors->PutEnumerated(add, ID("selectionModifier"), ID("selectionModifierType"), ID("addToSelection"));
  ASSERT_EQ(PlayWithNull(PSFourCC("slct"), Ref(Ident(kLyr, static_cast<uint32_t>(b))), add), 0);
  ASSERT_EQ(PlayWithNull(PSFourCC("Dplc"), Ref(Target(kLyr))), 0);
  const std::vector<PSEmuLayer>& layers = Doc().content.layers;
  // Three layers plus two copies. From the bottom: background, A, A copy, B, B copy, which is
  // where the indices 2 and 4 below come from.
  ASSERT_EQ(layers.size(), 5u);
  EXPECT_EQ(Name(layers[2]), "A copy");  // each copy right above its layer
  EXPECT_EQ(Name(layers[4]), "B copy");
  // The copies become the selection in place of their originals.
  EXPECT_EQ(Doc().content.targetIDs, (std::vector<int32_t>{layers[2].id, layers[4].id}));
  // A layer named by its id is copied alone, whatever else is selected.
  ASSERT_EQ(PlayWithNull(PSFourCC("Dplc"), Ref(Ident(kLyr, static_cast<uint32_t>(a)))), 0);
  EXPECT_EQ(Doc().content.layers.size(), 6u);
  EXPECT_EQ(Doc().content.targetIDs.size(), 1u);
}

TEST_F(EventsTest, EventsOnTheApplicationAreNotAvailable) {
  // Found by the plug-in side's history helpers under the sanitizers: the application has
  // no document, and the events used to reach into one regardless.
  auto application = [](const PSActionReferenceProcs* r, PIActionReference ref) {
    r->PutProperty(ref, PSFourCC("Prpr"), PSFourCC("HstP"));
    r->PutEnumerated(ref, PSFourCC("capp"), PSFourCC("Ordn"), PSFourCC("Trgt"));
  };
  for (const char* event : {"setd", "Dlt ", "slct", "Shw ", "Dplc"}) {
    // The list holds plain pointers, while PSFourCC wants an array of five characters, hence the
    // cast. It is valid as long as each entry is exactly four characters long, so keep the padding
    // spaces when adding events.
    EXPECT_EQ(PlayWithNull(PSFourCC(*reinterpret_cast<const char(*)[5]>(event)), Ref(application)), errPSCommandNotAvailable)
        << event;
  }
}

TEST_F(EventsTest, GetsAnswerWhatTheHelpersRead) {
  const int32_t a = IdOf("A");
  // 50 percent of 255 is 127.5, and the table below expects it to read back as 128. The set must
  // therefore come before the table is built.
  PIActionDescriptor opacity = NewDescriptor();
  descriptors->PutUnitFloat(opacity, PSFourCC("Opct"), PSFourCC("#Prc"), 50.0);
  ASSERT_EQ(PlayWithNull(PSFourCC("setd"), Ref(Ident(kLyr, static_cast<uint32_t>(a))), ObjectDescriptor(PSFourCC("T   "), kLyr, opacity)),
            0);
  // `value` is what the Get answered, `what` the text shown if it differs from `expected`.
  struct Case {
    const char* what;
    int64_t value;
    int64_t expected;
  };
  // The Gets run while this table is being filled, before the first comparison, so all rows see
  // the same document. With three layers the valid indices are 0 to 2 and index 3 is the first one
  // out of range. The name "a" must not find "A", so names are matched by case. The two rows that
  // expect -999999 are Gets that succeed without the key.
  const Case cases[] = {
      {"NmbL leaves out the background", GetInteger(PSFourCC("NmbL"), Prop(kPrpr, PSFourCC("NmbL")), Target(kDcmn)), 2},
      {"the background by 'Bckg'", GetInteger(PSFourCC("Bckg"), Prop(kPrpr, PSFourCC("Bckg")), Prop(kLyr, PSFourCC("Bckg"))), 1},
      {"a layer is no background", GetInteger(PSFourCC("Bckg"), Prop(kPrpr, PSFourCC("Bckg")), Ident(kLyr, static_cast<uint32_t>(a))), 0},
      {"opacity 50 % reads 128 of 255", GetInteger(PSFourCC("Opct"), Prop(kPrpr, PSFourCC("Opct")), Ident(kLyr, static_cast<uint32_t>(a))), 128},
      {"layer by index 1", GetInteger(PSFourCC("LyrI"), Prop(kPrpr, PSFourCC("LyrI")), Index(kLyr, 1)), a},
      {"the background is index 0", GetInteger(PSFourCC("LyrI"), Prop(kPrpr, PSFourCC("LyrI")), Index(kLyr, 0)), 1},
      {"layer by name", GetInteger(PSFourCC("LyrI"), Prop(kPrpr, PSFourCC("LyrI")), pshosttest::Named(kLyr, "A")), a},
      {"mode", GetInteger(PSFourCC("Md  "), Prop(kPrpr, PSFourCC("Md  ")), Target(kDcmn)), PSFourCC("RGBC")},
      {"depth", GetInteger(PSFourCC("Dpth"), Prop(kPrpr, PSFourCC("Dpth")), Target(kDcmn)), 8},
      {"document id", GetInteger(PSFourCC("DocI"), Prop(kPrpr, PSFourCC("DocI")), Target(kDcmn)), Doc().documentID},
      {"no mask: no 'UsrM'", GetInteger(PSFourCC("UsrM"), Prop(kPrpr, PSFourCC("UsrM")), Target(kLyr)), -999999},
      {"no selection: no 'fsel'", GetInteger(PSFourCC("fsel"), Target(kDcmn)), -999999},
      {"unknown layer id", GetInteger(PSFourCC("LyrI"), Prop(kPrpr, PSFourCC("LyrI")), Ident(kLyr, 999)), errAENoSuchObject},
      {"index out of range", GetInteger(PSFourCC("LyrI"), Prop(kPrpr, PSFourCC("LyrI")), Index(kLyr, 3)), errAENoSuchObject},
      {"unknown name", GetInteger(PSFourCC("LyrI"), Prop(kPrpr, PSFourCC("LyrI")), pshosttest::Named(kLyr, "a")), errAENoSuchObject},
  };
  for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.what;

  // Width and height come in points at the resolution: 4 pixels at 300 ppi.
  PIActionDescriptor document = nullptr;
  // Asks for the document as a whole, without naming a property, and then picks the width out of
  // the answer.
  ASSERT_EQ(Get(Ref(Target(kDcmn)), &document), 0);
  DescriptorUnitID unit = 0;
  double width = 0;
  EXPECT_EQ(descriptors->GetUnitFloat(document, PSFourCC("Wdth"), &unit, &width), 0);
  EXPECT_EQ(unit, PSFourCC("#Rlt"));
  // 4 * 72 / 300 is 0.96 points. A caller that took this number for pixels would be off by the
  // ratio of 300 to 72.
  EXPECT_DOUBLE_EQ(width, 4 * 72.0 / 300.0);
  descriptors->Free(document);

  // The host's name and version.
  PIActionDescriptor application = nullptr;
  ASSERT_EQ(Get(Ref(Prop(kPrpr, PSFourCC("HstN")), Target(PSFourCC("capp"))), &application), 0);
  char name[32];
  EXPECT_EQ(descriptors->GetString(application, PSFourCC("HstN"), name, sizeof name), 0);
  EXPECT_STREQ(name, "PSEmulator");
  descriptors->Free(application);
  PIActionDescriptor version = nullptr, object = nullptr;
  ASSERT_EQ(Get(Ref(Prop(kPrpr, ID("hostVersion")), Target(PSFourCC("capp"))), &version), 0);
  // The version is an object nested in the answer. GetObject hands out a descriptor of its own for
  // it, so both handles are freed below.
  ASSERT_EQ(descriptors->GetObject(version, ID("hostVersion"), nullptr, &object), 0);
  int32_t major = 0;
  EXPECT_EQ(descriptors->GetInteger(object, PSFourCC("VrsM"), &major), 0);
  EXPECT_GE(major, 10);
  descriptors->Free(object);
  descriptors->Free(version);
}

TEST_F(EventsTest, LayerMasksAreMadeOnTheTargetAndReportedByUsrM) {
  // The new channel named by a class reference under "null", or by a class value under
  // "Nw  " (the form the plug-in side's mask helper sends).
  auto makeMask = [&](const char (&how)[5], bool classValue = false) {
    PIActionDescriptor d = NewDescriptor();
    PIActionReference at = Ref(Enum(PSFourCC("Chnl"), PSFourCC("Chnl"), PSFourCC("Msk ")));
    descriptors->PutReference(d, PSFourCC("At  "), at);
    references->Free(at);
    if (classValue) descriptors->PutClass(d, PSFourCC("Nw  "), PSFourCC("Chnl"));
    descriptors->PutEnumerated(d, PSFourCC("Usng"), PSFourCC("UsrM"), PSFourCC(how));
    // In the class value form the new object is already named under "Nw  ", so the event goes out
    // without a "null" reference.
    if (classValue) return Play(PSFourCC("Mk  "), d);
    return PlayWithNull(PSFourCC("Mk  "), Ref(Class(PSFourCC("Chnl"))), d);
  };
  ASSERT_EQ(Select(IdOf("A"), false), 0);
  ASSERT_EQ(makeMask("HdAl"), 0);
  const PSEmuLayer& a = *Doc().content.LayerWithID(IdOf("A"));
  EXPECT_TRUE(a.hasMask);
  // "HdAl" fills the mask with 0 and "RvlA", further down, with 255. Comparing against a whole
  // plane also checks that the mask has the document's size.
  EXPECT_EQ(a.mask.bytes, Plane(Doc().content, 0).bytes);
  EXPECT_EQ(GetInteger(PSFourCC("UsrM"), Prop(kPrpr, PSFourCC("UsrM")), Target(kLyr)), 1);
  EXPECT_EQ(makeMask("RvlA"), errPSCommandNotAvailable);  // it has one already
  ASSERT_EQ(Select(IdOf("B"), false), 0);
  // B gets its mask through the second form of the event, so both forms are shown to end in the
  // same kind of mask.
  ASSERT_EQ(makeMask("RvlA", true), 0);
  EXPECT_EQ(Doc().content.LayerWithID(IdOf("B"))->mask.bytes, Plane(Doc().content, 255).bytes);
  // Index 0 is the background as long as the document has one.
  ASSERT_EQ(PlayWithNull(PSFourCC("slct"), Ref(Index(kLyr, 0))), 0);
  EXPECT_EQ(makeMask("RvlA"), errPSCommandNotAvailable);  // the background takes none
}

TEST_F(EventsTest, GroupsAreTwoLayersWithTheEndNamedForTheHelpers) {
  ASSERT_EQ(Select(IdOf("A"), false), 0);
  // The class appears twice: in the reference, for what to make, and on the "Usng" object, which
  // carries the name.
  PIActionDescriptor d = ObjectDescriptor(PSFourCC("Usng"), ID("layerSection"), Named("Group"));
  ASSERT_EQ(PlayWithNull(PSFourCC("Mk  "), Ref(Class(ID("layerSection"))), d), 0);
  const PSEmuContent& content = Doc().content;
  // The group closes around the target: its end goes below A and its named start above it, and the
  // start becomes the target. Code that walks the layers upwards meets the end before the start.
  ASSERT_EQ(content.layers.size(), 5u);  // background, end, A, Group, B
  EXPECT_EQ(Name(content.layers[1]), "</Layer group>");
  EXPECT_EQ(content.TargetID(), content.layers[3].id);
  // Both group markers count as layers and the background does not: end, A, Group and B make 4.
  EXPECT_EQ(GetInteger(PSFourCC("NmbL"), Prop(kPrpr, PSFourCC("NmbL")), Target(kDcmn)), 4);
  char sectionName[64];
  const uint32_t section = ID("layerSection");
  const int64_t end = GetInteger(section, Prop(kPrpr, section), Index(kLyr, 1));
  // The ids of such names are looked up through the host, so the answer is turned back into its
  // string and compared as text.
  ASSERT_EQ(control->TypeIDToStringID(static_cast<uint32_t>(end), sectionName, sizeof sectionName), 0);
  EXPECT_STREQ(sectionName, "layerSectionEnd");
  const int64_t start = GetInteger(section, Prop(kPrpr, section), Target(kLyr));
  ASSERT_EQ(control->TypeIDToStringID(static_cast<uint32_t>(start), sectionName, sizeof sectionName), 0);
  EXPECT_STREQ(sectionName, "layerSectionStart");
  // Deleting the group takes its contents with it.
  ASSERT_EQ(PlayWithNull(PSFourCC("Dlt "), Ref(Target(kLyr))), 0);
  EXPECT_EQ(Doc().content.layers.size(), 2u);
}

TEST_F(EventsTest, UnknownEventsAreRecordedAndNotAvailable) {
  // Empties the recording first, because the test expects exactly one entry afterwards.
  PSEmulatorHost::ClearRecording();
  const size_t states = States();
  // A copy, not a reference, so that it still holds the old samples if the event were to change
  // the layer.
  const std::vector<uint8_t> before = Doc().content.layers[1].colour[0].bytes;
  PIActionDescriptor d = NewDescriptor();
  descriptors->PutEnumerated(d, PSFourCC("Usng"), PSFourCC("FlCn"), PSFourCC("Blck"));
  EXPECT_EQ(Play(PSFourCC("Fl  "), d), errPSCommandNotAvailable);
  EXPECT_EQ(States(), states);
  EXPECT_EQ(Doc().content.layers[1].colour[0].bytes, before);
  const std::vector<std::string> recording = PSEmulatorHost::Recording();
  ASSERT_EQ(recording.size(), 1u);
  // The entry holds the event, its descriptor and, after the arrow, the result: -25920 is
  // errPSCommandNotAvailable. A refused event is recorded with its arguments like this, so a
  // changed text format breaks this test.
  EXPECT_EQ(recording[0], R"(play Fl   2 [["Usng",{"enum":["FlCn","Blck"]}]] -> -25920)");
  // Known events on objects that are not there fail too, and change nothing.
  EXPECT_EQ(PlayWithNull(PSFourCC("Dlt "), Ref(Ident(kLyr, 999))), errAENoSuchObject);
  // Makes the background the target, which has no layer below it to merge into. The merge below is
  // refused for that reason.
  EXPECT_EQ(PlayWithNull(PSFourCC("slct"), Ref(Prop(PSFourCC("BckL"), PSFourCC("Bckg")))), 0);
  PIActionDescriptor merge = nullptr;
  EXPECT_EQ(control->Play(&merge, PSFourCC("Mrg2"), nullptr, plugInDialogSilent), errPSCommandNotAvailable);  // background target
  // A failed Play leaves the result pointer null, so there is nothing to free.
  EXPECT_EQ(merge, nullptr);
}

// Image Size and Canvas Size to a size whose planes pass what the host lets a document
// hold are refused with the memory code before any plane is made: the document stays as it
// was. Within the limit both go through.
TEST_F(EventsTest, SizesPastWhatADocumentMayHoldAreRefusedFirst) {
  // Replaces the fixture's document with one that has a single layer above the background, which
  // gives the seven planes counted below.
  AddDocument(Content(4, 2, 3, {u"A"}));
  // Seven planes of one byte a sample (the background's three, the layer's three and its
  // transparency): 100 x 100 needs 70,000 bytes, 20 x 10 needs 1,400.
  PSEmulatorHost::SetMaxDocumentBytes(10000);
  struct Case {
    const char* event;
    int32_t width, height;
    int32_t result;
  };
  // The refused sizes come first, while the document is still 4 x 2. The cases share one document,
  // so the last one scales the 20 x 10 result of the one before it, and 40 x 20 needs 5,600 bytes.
  const Case cases[] = {{"CnvS", 100, 100, memFullErr}, {"ImgS", 100, 100, memFullErr}, {"CnvS", 20, 10, 0}, {"ImgS", 40, 20, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event);
    // A full copy taken before the event. A reference would follow the change and the comparisons
    // below would always hold.
    const PSEmuContent was = Doc().content;
    PIActionDescriptor size = NewDescriptor();
    descriptors->PutUnitFloat(size, PSFourCC("Wdth"), PSFourCC("#Pxl"), c.width);
    descriptors->PutUnitFloat(size, PSFourCC("Hght"), PSFourCC("#Pxl"), c.height);
    EXPECT_EQ(Play(PSFourCC(*reinterpret_cast<const char(*)[5]>(c.event)), size), c.result);
    EXPECT_EQ(Doc().content.width, c.result == 0 ? c.width : was.width);
    EXPECT_EQ(Doc().content.height, c.result == 0 ? c.height : was.height);
    if (c.result != 0) {
      // The size fields alone would not show a resize that failed halfway, so the samples are
      // compared too.
      EXPECT_EQ(Doc().content.layers[1].colour[0].bytes, was.layers[1].colour[0].bytes);
    }
  }
  // The limit belongs to the host and not to this document, so it is set back to 0 at the end. The
  // checks in the loop are EXPECTs, so a failing case does not skip this.
  PSEmulatorHost::SetMaxDocumentBytes(0);
}

// A document that holds no layer to count is held to the planes its merged image needs at
// the new size: Image Size and Canvas Size past them are refused as well.
TEST_F(EventsTest, SizesPastWhatTheMergedImageMayHoldAreRefusedWithoutLayers) {
  // The last argument leaves out the background, and with no names given the document has no
  // layers at all.
  AddDocument(Content(4, 2, 3, {}, false));
  ASSERT_TRUE(Doc().content.layers.empty());
  // Three planes of one byte a sample: 100 x 100 needs 30,000 bytes, 40 x 20 needs 2,400.
  PSEmulatorHost::SetMaxDocumentBytes(10000);
  struct Case {
    const char* event;
    int32_t width, height;
    int32_t result;
  };
  // 300000 x 300000 with three planes is 270,000,000,000 bytes, far more than 32 bits hold. The
  // size has to be worked out in a wider type, or a wrapped product could slip under the limit.
  const Case cases[] = {{"CnvS", 100, 100, memFullErr}, {"ImgS", 100, 100, memFullErr}, {"CnvS", 300000, 300000, memFullErr},
                        {"ImgS", 300000, 300000, memFullErr}, {"CnvS", 40, 20, 0}, {"ImgS", 20, 10, 0}};
  for (const Case& c : cases) {
    // Each event appears three times, so the width is needed to tell which case failed.
    SCOPED_TRACE(std::string(c.event) + " " + std::to_string(c.width));
    const PSEmuContent was = Doc().content;
    PIActionDescriptor size = NewDescriptor();
    descriptors->PutUnitFloat(size, PSFourCC("Wdth"), PSFourCC("#Pxl"), c.width);
    descriptors->PutUnitFloat(size, PSFourCC("Hght"), PSFourCC("#Pxl"), c.height);
    EXPECT_EQ(Play(PSFourCC(*reinterpret_cast<const char(*)[5]>(c.event)), size), c.result);
    EXPECT_EQ(Doc().content.width, c.result == 0 ? c.width : was.width);
    EXPECT_EQ(Doc().content.height, c.result == 0 ? c.height : was.height);
  }
  PSEmulatorHost::SetMaxDocumentBytes(0);
}

TEST_F(EventsTest, DocumentGeometryEventsReshapeEveryLayer) {
  // The samples are written before AddDocument, so the values are already in the document when it
  // is opened.
  PSEmuContent content = Content(4, 2, 3, {u"A"});
  // Column x of layer A holds the value x * 10 in every channel.
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 4; ++x)
      for (auto& plane : content.layers[1].colour) plane.bytes[static_cast<size_t>(y * 4 + x)] = static_cast<uint8_t>(x * 10);
  AddDocument(content);
  // Puts a number with its unit. The key arrives as a pointer and needs the cast, so it must be
  // four characters long; the unit keeps its array type.
  auto units = [&](PIActionDescriptor d, const char* key, const char (&unit)[5], double value) {
    descriptors->PutUnitFloat(d, PSFourCC(*reinterpret_cast<const char(*)[5]>(key)), PSFourCC(unit), value);
  };
  // Image size 8 × 4 by points at 300 ppi, nearest neighbour: every column doubles.
  PIActionDescriptor size = NewDescriptor();
  // 8 * 72 / 300 is 1.92 points, which at 300 ppi has to come back as exactly 8 pixels.
  units(size, "Wdth", "#Rlt", 8 * 72.0 / 300.0);
  units(size, "Hght", "#Rlt", 4 * 72.0 / 300.0);
  units(size, "Rslt", "#Rsl", 300.0);
  // Nearest neighbour only repeats samples, so the expected row is exact. A smoothing method would
  // give values between 0, 10, 20 and 30.
  descriptors->PutEnumerated(size, PSFourCC("Intr"), PSFourCC("Intp"), PSFourCC("Nrst"));
  ASSERT_EQ(Play(PSFourCC("ImgS"), size), 0);
  ASSERT_EQ(Doc().content.width, 8);
  ASSERT_EQ(Doc().content.height, 4);
  const std::vector<uint8_t> row = {0, 0, 10, 10, 20, 20, 30, 30};
  // The new width is 8, so the first eight bytes are the top row.
  EXPECT_EQ(std::vector<uint8_t>(Doc().content.layers[1].colour[0].bytes.begin(), Doc().content.layers[1].colour[0].bytes.begin() + 8), row);
  // Crop in pixels to columns 2..5.
  PIActionDescriptor rect = NewDescriptor();
  units(rect, "Top ", "#Pxl", 0);
  units(rect, "Left", "#Pxl", 2);
  units(rect, "Btom", "#Pxl", 4);
  // Right and bottom lie just past the last column and row kept: 6 - 2 leaves a width of 4.
  units(rect, "Rght", "#Pxl", 6);
  PIActionDescriptor crop = ObjectDescriptor(PSFourCC("T   "), PSFourCC("Rctn"), rect);
  ASSERT_EQ(Play(PSFourCC("Crop"), crop), 0);
  ASSERT_EQ(Doc().content.width, 4);
  // The row was 0, 0, 10, 10, 20, 20, 30, 30. Starting at column 2 it begins with 10.
  EXPECT_EQ(Doc().content.layers[1].colour[0].bytes[0], 10);
  // A centred canvas of 6 × 4: a transparent column on each side of the layer, white
  // behind on the background.
  PIActionDescriptor canvas = NewDescriptor();
  // Two columns more than the 4 there are, split by the centred anchor into one on the left and
  // one on the right. The height stays 4.
  units(canvas, "Wdth", "#Pxl", 6);
  units(canvas, "Hght", "#Pxl", 4);
  descriptors->PutEnumerated(canvas, PSFourCC("Hrzn"), PSFourCC("HrzL"), PSFourCC("Cntr"));
  ASSERT_EQ(Play(PSFourCC("CnvS"), canvas), 0);
  ASSERT_EQ(Doc().content.width, 6);
  EXPECT_EQ(Doc().content.layers[1].transparency.bytes[0], 0);
  EXPECT_EQ(Doc().content.layers[1].transparency.bytes[1], 255);
  // The old first column, with its value 10, has moved from index 0 to index 1. Index 0 is the
  // added column.
  EXPECT_EQ(Doc().content.layers[1].colour[0].bytes[1], 10);
  EXPECT_EQ(Doc().content.layers[0].colour[0].bytes[0], 255);
  // A quarter turn clockwise: the left column becomes the top row.
  PIActionDescriptor rotate = NewDescriptor();
  units(rotate, "Angl", "#Ang", 90);
  ASSERT_EQ(PlayWithNull(PSFourCC("Rtte"), Ref(Target(kDcmn)), rotate), 0);
  // 6 x 4 becomes 4 x 6. The two sides differ, so a turn that forgot to swap them would show.
  EXPECT_EQ(Doc().content.width, 4);
  EXPECT_EQ(Doc().content.height, 6);
  PIActionDescriptor odd = NewDescriptor();
  units(odd, "Angl", "#Ang", 45);
  // A turn by 45 degrees is refused, and the height checked next shows that the earlier quarter
  // turn is still in place.
  EXPECT_EQ(Play(PSFourCC("Rtte"), odd), errPSCommandNotAvailable);
  EXPECT_EQ(Doc().content.height, 6);
}

TEST_F(EventsTest, TheBackgroundBecomesALayerThatKeepsItsName) {
  ASZString name = nullptr;
  PIActionDescriptor got = nullptr;
  ASSERT_EQ(Get(Ref(Prop(kPrpr, PSFourCC("Nm  ")), Prop(kLyr, PSFourCC("Bckg"))), &got), 0);
  ASSERT_EQ(descriptors->GetZString(got, PSFourCC("Nm  "), &name), 0);
  // The name is a handle of its own and is still used after the descriptor it came from has been
  // freed. It is released separately, once it has been put into `second`.
  descriptors->Free(got);
  PIActionDescriptor first = NewDescriptor();
  descriptors->PutUnitFloat(first, PSFourCC("Opct"), PSFourCC("#Prc"), 100.0);
  descriptors->PutEnumerated(first, PSFourCC("Md  "), PSFourCC("BlnM"), PSFourCC("Nrml"));
  PIActionDescriptor second = NewDescriptor();
  descriptors->PutZString(second, PSFourCC("Nm  "), name);
  zstrings->Release(name);
  PIActionDescriptor d = NewDescriptor();
  // Two objects go under the same key, one after the other: opacity and mode in the first, the
  // name in the second.
  descriptors->PutObject(d, PSFourCC("T   "), kLyr, first);
  descriptors->PutObject(d, PSFourCC("T   "), kLyr, second);
  descriptors->Free(first);
  descriptors->Free(second);
  ASSERT_EQ(PlayWithNull(PSFourCC("setd"), Ref(Prop(kLyr, PSFourCC("Bckg"))), d), 0);
  const PSEmuLayer& layer = Doc().content.layers[0];
  EXPECT_FALSE(layer.background);
  EXPECT_GT(layer.id, 1);  // ids 0 and 1 stand for the background
  EXPECT_EQ(Name(layer), "Background");
  // The converted layer gets a transparency plane that is opaque everywhere, so the picture looks
  // the same as before.
  EXPECT_EQ(layer.transparency.bytes, Plane(Doc().content, 255).bytes);
  // The former background now counts along with A and B, so 2 becomes 3.
  EXPECT_EQ(GetInteger(PSFourCC("NmbL"), Prop(kPrpr, PSFourCC("NmbL")), Target(kDcmn)), 3);
  // With no background left, asking for it fails, and GetInteger hands the error code through.
  EXPECT_EQ(GetInteger(PSFourCC("Bckg"), Prop(PSFourCC("BckL"), PSFourCC("Bckg"))), errAENoSuchObject);
  // And back: make the target the background.
  ASSERT_EQ(PlayWithNull(PSFourCC("Mk  "), Ref(Class(PSFourCC("BckL"))), [&] {
              PIActionDescriptor u = NewDescriptor();
              PIActionReference r = Ref(Target(kLyr));
              descriptors->PutReference(u, PSFourCC("Usng"), r);
              references->Free(r);
              return u;
            }()),
            0);
  EXPECT_TRUE(Doc().content.layers[0].background);
  EXPECT_EQ(Name(Doc().content.layers[0]), "Background");
}

TEST_F(EventsTest, MergeAndMoveKeepTheLayerOrder) {
  // No background here, so index 1 names the lowest layer, layers[0]. With a background, index 1
  // would be the layer above it, as in the tests before.
  PSEmuContent content = Content(2, 1, 3, {u"A", u"B", u"C"}, false);
  AddDocument(content);
  // Ids stay with their layers while the move changes the indices, so they are taken up front.
  const int32_t a = IdOf("A"), c = IdOf("C");
  // Move C to index 1 (the bottom), then merge B down onto A.
  PIActionDescriptor move = NewDescriptor();
  PIActionReference to = Ref(Index(kLyr, 1));
  descriptors->PutReference(move, PSFourCC("T   "), to);
  references->Free(to);
  descriptors->PutBoolean(move, PSFourCC("Adjs"), 0);
  ASSERT_EQ(PlayWithNull(PSFourCC("move"), Ref(Ident(kLyr, static_cast<uint32_t>(c))), move), 0);
  // The order is now C, A, B, so the layer right below B is A.
  ASSERT_EQ(Name(Doc().content.layers[0]), "C");
  ASSERT_EQ(Select(IdOf("B"), false), 0);
  ASSERT_EQ(Play(PSFourCC("Mrg2"), nullptr), 0);
  ASSERT_EQ(Doc().content.layers.size(), 2u);
  // Merging down keeps the name and id of the lower layer, which also becomes the target.
  EXPECT_EQ(Name(Doc().content.layers[1]), "A");
  EXPECT_EQ(Doc().content.TargetID(), a);
}

TEST_F(EventsTest, HistoryStatesAndSnapshotsRestoreTheDocument) {
  const size_t states = States();
  ASSERT_EQ(PlayWithNull(PSFourCC("Mk  "), Ref(Class(kLyr))), 0);
  // The snapshot is taken between the two new layers, so it holds four layers while the document
  // goes on to five.
  PIActionDescriptor snapshot = NewDescriptor();
  PIActionReference from = Ref(Prop(PSFourCC("HstS"), PSFourCC("CrnH")));
  descriptors->PutReference(snapshot, PSFourCC("From"), from);
  references->Free(from);
  descriptors->PutEnumerated(snapshot, PSFourCC("Usng"), PSFourCC("HstS"), PSFourCC("FllD"));
  descriptors->PutString(snapshot, PSFourCC("Nm  "), "Snap");
  ASSERT_EQ(PlayWithNull(PSFourCC("Mk  "), Ref(Class(PSFourCC("SnpS"))), snapshot), 0);
  ASSERT_EQ(PlayWithNull(PSFourCC("Mk  "), Ref(Class(kLyr))), 0);
  // Two layers were made and one snapshot was taken, yet the history grew by two: snapshots are
  // kept apart from the states.
  EXPECT_EQ(States(), states + 2);
  EXPECT_EQ(Doc().content.layers.size(), 5u);
  // One state back: four layers again.
  ASSERT_EQ(PlayWithNull(PSFourCC("slct"), Ref(Offset(PSFourCC("HstS"), -1))), 0);
  EXPECT_EQ(Doc().content.layers.size(), 4u);
  // Deleting the current state drops it and returns to the one before.
  ASSERT_EQ(PlayWithNull(PSFourCC("Dlt "), Ref(Prop(PSFourCC("HstS"), PSFourCC("CrnH")))), 0);
  // Two states are gone, not one: the deleted state and the one that followed it.
  EXPECT_EQ(States(), states);
  EXPECT_EQ(Doc().content.layers.size(), 3u);
  ASSERT_EQ(PlayWithNull(PSFourCC("slct"), Ref(pshosttest::Named(PSFourCC("SnpS"), "Snap"))), 0);
  // The snapshot still has its four layers although the history state it was made from has been
  // deleted.
  EXPECT_EQ(Doc().content.layers.size(), 4u);
  ASSERT_EQ(PlayWithNull(PSFourCC("Dlt "), Ref(pshosttest::Named(PSFourCC("SnpS"), "Snap"))), 0);
  EXPECT_EQ(PlayWithNull(PSFourCC("slct"), Ref(pshosttest::Named(PSFourCC("SnpS"), "Snap"))), errAENoSuchObject);
}

// What the suspended callback needs from the test. It is handed over as a raw pointer and lives on
// the test's stack, which is enough because its fields are read back only after SuspendHistory has
// returned.
struct SuspendData {
  EventsTest* test;
  const PSActionControlProcs* control;
  int32_t plays;
};

TEST_F(EventsTest, SuspendedHistoryFoldsEverythingIntoOneState) {
  const size_t states = States();
  SuspendData data{this, control, 0};
  ASZString name = nullptr;
  // 14 is the length of the text without its terminator, so it has to change together with the
  // name.
  zstrings->MakeFromCString("Corvane Resize", 14, &name);
  PIActionReference document = Ref(Target(kDcmn));
  const SPErr result = control->SuspendHistory(
      document,
      [](void* raw) -> SPErr {
        // The callback has to be a plain function and so cannot capture the fixture. It reaches
        // the control suite and the counter through `raw` and acquires the other suites itself.
        auto* d = static_cast<SuspendData*>(raw);
        for (int i = 0; i < 3; ++i) {
          PIActionDescriptor make = nullptr;
          const PSActionDescriptorProcs* descriptors = nullptr;
          PSEmulatorHost::BasicSuite()->AcquireSuite(kPSActionDescriptorSuite, 3, reinterpret_cast<const void**>(&descriptors));
          const PSActionReferenceProcs* references = nullptr;
          PSEmulatorHost::BasicSuite()->AcquireSuite(kPSActionReferenceSuite, 3, reinterpret_cast<const void**>(&references));
          descriptors->Make(&make);
          PIActionReference layer = nullptr;
          references->Make(&layer);
          references->PutClass(layer, PSFourCC("Lyr "));
          descriptors->PutReference(make, PSFourCC("null"), layer);
          references->Free(layer);
          PIActionDescriptor out = nullptr;
          // Counts the layers that were really made, so the test can tell a failed Play from a
          // missing history state.
          if (d->control->Play(&out, PSFourCC("Mk  "), make, plugInDialogSilent) == 0) ++d->plays;
          descriptors->Free(make);
          if (out) descriptors->Free(out);
        }
        return 7;  // the callback's result is the suite's
      },
      &data, name);
  references->Free(document);
  zstrings->Release(name);
  // A result other than zero does not roll anything back: the three layers stay, and the one
  // history state is still written under the given name.
  EXPECT_EQ(result, 7);
  EXPECT_EQ(data.plays, 3);
  EXPECT_EQ(Doc().content.layers.size(), 6u);
  // Without the suspension the three layers would have added three states.
  ASSERT_EQ(States(), states + 1);
  EXPECT_EQ(std::string(Doc().history.back().name.begin(), Doc().history.back().name.end()), "Corvane Resize");
  // One step back undoes all three.
  ASSERT_EQ(PlayWithNull(PSFourCC("slct"), Ref(Enum(PSFourCC("HstS"), PSFourCC("Ordn"), PSFourCC("Prvs")))), 0);
  EXPECT_EQ(Doc().content.layers.size(), 3u);
}

TEST_F(EventsTest, ConvertingToAProfileTagsTheDocumentAndCanFlatten) {
  PIActionDescriptor d = NewDescriptor();
  descriptors->PutString(d, PSFourCC("T   "), "Adobe RGB (1998)");
  descriptors->PutBoolean(d, PSFourCC("Fltt"), 1);
  ASSERT_EQ(Play(ID("convertToProfile"), d), 0);
  // An ICC profile starts with a header of 128 bytes, so a longer one carries at least some data
  // after it.
  EXPECT_GT(Doc().content.iccProfile.size(), 128u);
  // "Fltt" merges the three layers into one, which then serves as the background.
  ASSERT_EQ(Doc().content.layers.size(), 1u);
  EXPECT_TRUE(Doc().content.layers[0].background);
  EXPECT_EQ(Doc().content.layers[0].colour[0].bytes[0], 0);  // the opaque black top layer
  // White stays white through the conversion; without 'Fltt' the layers stay.
  AddDocument(Content(2, 1, 3, {u"A"}));
  PIActionDescriptor keep = NewDescriptor();
  descriptors->PutString(keep, PSFourCC("T   "), "Adobe RGB (1998)");
  ASSERT_EQ(Play(ID("convertToProfile"), keep), 0);
  EXPECT_EQ(Doc().content.layers.size(), 2u);
  // The background is white, and this looks at its second colour plane. White has to map to white
  // between two RGB profiles, so the sample stays at 255.
  EXPECT_EQ(Doc().content.layers[0].colour[1].bytes[0], 255);
  PIActionDescriptor unknown = NewDescriptor();
  descriptors->PutString(unknown, PSFourCC("T   "), "Some Other Profile");
  // A profile name the host does not know is refused and not replaced by another profile.
  EXPECT_EQ(Play(ID("convertToProfile"), unknown), errPSCommandNotAvailable);
}

TEST_F(EventsTest, ConvertingALabDocumentToAProfileMakesItAnRgbDocumentOfItsDepth) {
  // Lab samples as the host keeps them, and what must come out in Adobe RGB (1998).
  struct Case {
    const char* name;
    int32_t mode;
    uint32_t l, a, b;
    int32_t rgbMode;
    char expect;  // 'w' white, 'k' black, 'g' neutral grey, 'r' red
  };
  // Modes 9 and 12 are Lab at 8 and 16 bits, modes 3 and 11 the matching RGB ones. The a and b
  // samples are neutral at 128 or 16384, so white, black and grey differ in `l` alone. The red has
  // an `l` of 138 out of 255, about 0.54 of the range, with a and b well above neutral.
  const std::vector<Case> cases = {
      {"8-bit white", 9, 255, 128, 128, 3, 'w'},
      {"8-bit black", 9, 0, 128, 128, 3, 'k'},
      {"8-bit mid grey", 9, 128, 128, 128, 3, 'g'},
      {"8-bit red", 9, 138, 208, 198, 3, 'r'},
      {"16-bit mid grey", 12, 16384, 16384, 16384, 11, 'g'},
      {"16-bit red", 12, 17694, 26726, 25331, 11, 'r'},
  };
  for (const Case& c : cases) {
    PSEmuContent content = Content(1, 1, c.mode, {});
    // Read from the Lab document and used again for the RGB result below, which must keep the same
    // depth.
    const int32_t depth = content.Depth();
    const uint32_t lab[3] = {c.l, c.a, c.b};
    // Samples are set as fractions of the full range, so the same code serves both depths: 128 of
    // 255 is about 0.502.
    for (size_t p = 0; p < 3; ++p)
      CPSPixelOps::SetSample(content.layers[0].colour[p], 0, depth, lab[p] / content.MaxValue());
    AddDocument(content);
    PIActionDescriptor d = NewDescriptor();
    descriptors->PutString(d, PSFourCC("T   "), "Adobe RGB (1998)");
    ASSERT_EQ(Play(ID("convertToProfile"), d), 0) << c.name;
    const PSEmuContent& out = Doc().content;
    // The mode has to change along with the samples. An RGB profile on a document still marked as
    // Lab would have its planes read wrongly.
    EXPECT_EQ(c.rgbMode, out.mode) << c.name;
    EXPECT_EQ(3, out.colourPlanes) << c.name;
    EXPECT_GT(out.iccProfile.size(), 128u) << c.name;
    double rgb[3];
    for (size_t p = 0; p < 3; ++p) rgb[p] = CPSPixelOps::Sample(out.layers[0].colour[p], 0, depth);
    switch (c.expect) {
      case 'w':
        for (double v : rgb) EXPECT_GT(v, 0.99) << c.name;
        break;
      case 'k':
        for (double v : rgb) EXPECT_LT(v, 0.01) << c.name;
        break;
      case 'g':
        // Grey means the three channels agree. The level gets a wide range because it depends on
        // the tone curve: an `l` of about 50 has a luminance near 0.19, which Adobe RGB stores as
        // roughly 0.46.
        EXPECT_NEAR(rgb[0], rgb[1], 0.01) << c.name;
        EXPECT_NEAR(rgb[1], rgb[2], 0.01) << c.name;
        EXPECT_GT(rgb[0], 0.3) << c.name;
        EXPECT_LT(rgb[0], 0.7) << c.name;
        break;
      default:
        // This red is close to the full red of sRGB, which lies inside the larger Adobe RGB space.
        // Its red channel comes out near 0.86 and not at 1, so the limit is set at 0.7.
        EXPECT_GT(rgb[0], 0.7) << c.name;
        EXPECT_LT(rgb[1], 0.3) << c.name;
        EXPECT_LT(rgb[2], 0.3) << c.name;
        break;
    }
  }
  // A document that is neither RGB nor Lab is left as it was.
  AddDocument(Content(1, 1, 4, {}));
  PIActionDescriptor d = NewDescriptor();
  descriptors->PutString(d, PSFourCC("T   "), "Adobe RGB (1998)");
  // The refusal must leave the mode alone and add no profile, or the document would be tagged with
  // a profile that does not fit its channels.
  EXPECT_EQ(Play(ID("convertToProfile"), d), errPSCommandNotAvailable);
  EXPECT_EQ(4, Doc().content.mode);
  EXPECT_TRUE(Doc().content.iccProfile.empty());
}

}  // namespace
