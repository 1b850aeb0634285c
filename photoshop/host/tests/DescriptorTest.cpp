// Descriptors and references: every put and get kind, key order, the flat handle form and
// the JSON form, and the errors callers rely on.
#include "PSHostTestSupport.h"

#include "CPSDescriptorCodec.h"
#include "CPSDescriptorJson.h"
#include "CPSHost.h"
#include "CPSSuites.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

using namespace pshosttest;

namespace {

// Drives the descriptor and reference calls through a fixture: Filled builds one descriptor
// holding a value of each kind tested here, and ExpectFilled reads it back by position, type and
// value. The two must stay in step, since the key order and stored values of one are written out
// again in the other. The round-trip tests pass that descriptor through a flat handle and through
// JSON, while the error tests use small descriptors or bytes put together by hand and compare
// exact codes. Descriptors, references, strings and handles obtained from a call are released by
// the test or helper that asked for them.
class DescriptorTest : public HostTest {
 protected:
  // A descriptor with one value of every kind, keys put in this order.
  PIActionDescriptor Filled() {
    PIActionDescriptor d = NewDescriptor();
    PIActionDescriptor inner = NewDescriptor();
    descriptors->PutString(inner, PSFourCC("Nm  "), "inner");
    PIActionReference r = Ref(Target(PSFourCC("Lyr ")));
    const char alias[] = "/tmp/file.psd";
    // The size minus one leaves out the terminating zero, so the handle holds the 13 bytes of the
    // path. ExpectFilled compares the whole handle with that text, and a stored terminator would
    // make the two differ.
    Handle aliasHandle = CPSNewHandle(alias, sizeof alias - 1);
    ASZString z = nullptr;
    // Three UTF-16 units with no terminator: the length goes separately to MakeFromUnicode.
    // Reading the string back later counts four, because the C string form adds the zero.
    const ASUnicode text[] = {u'Z', 0x00e9, u'!'};
    zstrings->MakeFromUnicode(text, 3, &z);
    // The zero at the front and the 255 at the end catch a store that treats data as text or as
    // signed characters.
    const uint8_t data[] = {0, 1, 2, 255};
    EXPECT_EQ(descriptors->PutInteger(d, PSFourCC("int "), -7), 0);
    // 1 << 40 needs 41 bits, so a value squeezed through 32 bits on the way in or out would read
    // back as 0.
    EXPECT_EQ(descriptors->PutInteger64(d, PSFourCC("i64 "), int64_t{1} << 40), 0);
    EXPECT_EQ(descriptors->PutFloat(d, PSFourCC("flt "), 2.5), 0);
    EXPECT_EQ(descriptors->PutUnitFloat(d, PSFourCC("unt "), PSFourCC("#Pxl"), 12.25), 0);
    EXPECT_EQ(descriptors->PutBoolean(d, PSFourCC("bool"), 1), 0);
    EXPECT_EQ(descriptors->PutEnumerated(d, PSFourCC("enum"), PSFourCC("Ordn"), PSFourCC("Trgt")), 0);
    EXPECT_EQ(descriptors->PutString(d, PSFourCC("str "), "h\xc3\xa9llo"), 0);
    EXPECT_EQ(descriptors->PutZString(d, PSFourCC("zstr"), z), 0);
    EXPECT_EQ(descriptors->PutData(d, PSFourCC("data"), 4, data), 0);
    EXPECT_EQ(descriptors->PutObject(d, PSFourCC("obj "), PSFourCC("Lyr "), inner), 0);
    EXPECT_EQ(descriptors->PutClass(d, PSFourCC("cls "), PSFourCC("Dcmn")), 0);
    EXPECT_EQ(descriptors->PutReference(d, PSFourCC("ref "), r), 0);
    EXPECT_EQ(descriptors->PutAlias(d, PSFourCC("alis"), aliasHandle), 0);
    // What was put was copied: changing or freeing the originals changes nothing stored.
    descriptors->PutString(inner, PSFourCC("Nm  "), "changed");
    // Only d outlives this method. The sources go before any value is read, so ExpectFilled would
    // run into stale storage if an entry still pointed at one of them. The caller must free d.
    descriptors->Free(inner);
    references->Free(r);
    zstrings->Release(z);
    CPSDisposeHandle(aliasHandle);
    return d;
  }

  // Walks the entries by index to prove order and type, then reads the values by key. It borrows d
  // and leaves freeing it to the caller. A failed ASSERT returns from this helper only, so the
  // calling test goes on to its own cleanup.
  void ExpectFilled(PIActionDescriptor d) {
    // The order is that of the puts in Filled. Both string puts report the one type TEXT, and a
    // reference is typed "obj " while a nested object is "Objc", so the key named "obj " does not
    // have the type "obj ".
    const std::vector<std::pair<const char*, const char*>> keysAndTypes = {
        {"int ", "long"}, {"i64 ", "comp"}, {"flt ", "doub"}, {"unt ", "UntF"}, {"bool", "bool"},
        {"enum", "enum"}, {"str ", "TEXT"}, {"zstr", "TEXT"}, {"data", "tdta"}, {"obj ", "Objc"},
        {"cls ", "type"}, {"ref ", "obj "}, {"alis", "alis"}};
    uint32_t count = 0;
    ASSERT_EQ(descriptors->GetCount(d, &count), 0);
    // Must stop here on a mismatch: the loop below indexes the table by the descriptor's own count
    // and would run past its end.
    ASSERT_EQ(count, keysAndTypes.size());
    for (uint32_t i = 0; i < count; ++i) {
      DescriptorKeyID key = 0;
      DescriptorTypeID type = 0;
      ASSERT_EQ(descriptors->GetKey(d, i, &key), 0);
      // PSFourCC is given an array of five characters, but the table keeps plain pointers, so the
      // cast restores the array type. It holds only while each literal in the table is exactly
      // four characters and a terminator.
      EXPECT_EQ(key, PSFourCC(*reinterpret_cast<const char(*)[5]>(keysAndTypes[i].first))) << i;
      ASSERT_EQ(descriptors->GetType(d, key, &type), 0);
      EXPECT_EQ(type, PSFourCC(*reinterpret_cast<const char(*)[5]>(keysAndTypes[i].second))) << keysAndTypes[i].first;
    }
    int32_t i32 = 0;
    int64_t i64 = 0;
    double number = 0;
    DescriptorUnitID unit = 0;
    Boolean flag = 0;
    DescriptorEnumTypeID enumType = 0;
    DescriptorEnumID enumValue = 0;
    EXPECT_EQ(descriptors->GetInteger(d, PSFourCC("int "), &i32), 0);
    EXPECT_EQ(i32, -7);
    EXPECT_EQ(descriptors->GetInteger64(d, PSFourCC("i64 "), &i64), 0);
    EXPECT_EQ(i64, int64_t{1} << 40);
    EXPECT_EQ(descriptors->GetFloat(d, PSFourCC("flt "), &number), 0);
    EXPECT_EQ(number, 2.5);
    EXPECT_EQ(descriptors->GetUnitFloat(d, PSFourCC("unt "), &unit, &number), 0);
    EXPECT_EQ(unit, PSFourCC("#Pxl"));
    EXPECT_EQ(number, 12.25);
    EXPECT_EQ(descriptors->GetBoolean(d, PSFourCC("bool"), &flag), 0);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(descriptors->GetEnumerated(d, PSFourCC("enum"), &enumType, &enumValue), 0);
    EXPECT_EQ(enumType, PSFourCC("Ordn"));
    EXPECT_EQ(enumValue, PSFourCC("Trgt"));
    char text[64];
    EXPECT_EQ(descriptors->GetString(d, PSFourCC("str "), text, sizeof text), 0);
    EXPECT_STREQ(text, "h\xc3\xa9llo");
    ASZString z = nullptr;
    ASSERT_EQ(descriptors->GetZString(d, PSFourCC("zstr"), &z), 0);
    ASUInt32 length = 0;
    EXPECT_EQ(zstrings->LengthAsUnicodeCString(z, &length), 0);
    // Three units and the terminator, which is also the size of the buffer passed next; units[3]
    // is then the zero.
    EXPECT_EQ(length, 4u);
    ASUnicode units[4];
    EXPECT_EQ(zstrings->AsUnicodeCString(z, units, 4, 1), 0);
    EXPECT_EQ(units[1], 0x00e9);
    EXPECT_EQ(units[3], 0);
    zstrings->Release(z);
    int32_t dataLength = 0;
    uint8_t data[4] = {};
    EXPECT_EQ(descriptors->GetDataLength(d, PSFourCC("data"), &dataLength), 0);
    EXPECT_EQ(dataLength, 4);
    EXPECT_EQ(descriptors->GetData(d, PSFourCC("data"), data), 0);
    EXPECT_EQ(data[3], 255);
    DescriptorClassID cls = 0;
    PIActionDescriptor inner = nullptr;
    // GetObject hands out a descriptor of its own that has to be freed apart from d. Its name
    // reads "inner", not "changed", which shows that the put took a copy.
    ASSERT_EQ(descriptors->GetObject(d, PSFourCC("obj "), &cls, &inner), 0);
    EXPECT_EQ(cls, PSFourCC("Lyr "));
    EXPECT_EQ(descriptors->GetString(inner, PSFourCC("Nm  "), text, sizeof text), 0);
    EXPECT_STREQ(text, "inner");
    descriptors->Free(inner);
    EXPECT_EQ(descriptors->GetClass(d, PSFourCC("cls "), &cls), 0);
    EXPECT_EQ(cls, PSFourCC("Dcmn"));
    PIActionReference r = nullptr;
    ASSERT_EQ(descriptors->GetReference(d, PSFourCC("ref "), &r), 0);
    DescriptorFormID form = 0;
    EXPECT_EQ(references->GetForm(r, &form), 0);
    EXPECT_EQ(form, formEnumerated);
    references->Free(r);
    Handle alias = nullptr;
    ASSERT_EQ(descriptors->GetAlias(d, PSFourCC("alis"), &alias), 0);
    std::vector<uint8_t> path;
    EXPECT_EQ(CPSHandleBytes(alias, path), 0);
    EXPECT_EQ(std::string(path.begin(), path.end()), "/tmp/file.psd");
    CPSDisposeHandle(alias);
  }
};

TEST_F(DescriptorTest, EveryKindReadsBackInPutOrder) {
  PIActionDescriptor d = Filled();
  ExpectFilled(d);
  descriptors->Free(d);
}

TEST_F(DescriptorTest, FlatHandleAndJsonFormsKeepEverything) {
  PIActionDescriptor d = Filled();
  PIDescriptorHandle handle = nullptr;
  ASSERT_EQ(descriptors->AsHandle(d, &handle), 0);
  PIActionDescriptor back = nullptr;
  ASSERT_EQ(descriptors->HandleToDescriptor(handle, &back), 0);
  Boolean equal = 0;
  EXPECT_EQ(descriptors->IsEqual(d, back, &equal), 0);
  EXPECT_TRUE(equal);
  // Checks the values one by one as well, so the result does not rest on IsEqual alone.
  ExpectFilled(back);

  CPSHost& host = CPSHost::Shared();
  // CPSFindDescriptor turns the suite's handle into the host's object, which is used again for the
  // comparison below, so d is freed only at the end. Writing and parsing share the host's mIDs.
  const QJsonArray json = CPSDescriptorJson::ToJson(*CPSFindDescriptor(d), host.mIDs);
  CPSDescriptor parsed;
  QString error;
  ASSERT_EQ(CPSDescriptorJson::FromJson(json, host.mIDs, parsed, error), 0) << error.toStdString();
  EXPECT_TRUE(parsed == *CPSFindDescriptor(d));
  CPSDisposeHandle(handle);
  descriptors->Free(back);
  descriptors->Free(d);
}

TEST_F(DescriptorTest, PuttingAKeyAgainReplacesInPlaceAndTheTraceKeepsEveryPut) {
  PIActionDescriptor d = NewDescriptor();
  descriptors->PutInteger(d, PSFourCC("null"), 1);
  descriptors->PutInteger(d, PSFourCC("T   "), 2);
  descriptors->PutInteger(d, PSFourCC("T   "), 3);
  uint32_t count = 0;
  descriptors->GetCount(d, &count);
  EXPECT_EQ(count, 2u);
  int32_t value = 0;
  descriptors->GetInteger(d, PSFourCC("T   "), &value);
  EXPECT_EQ(value, 3);
  // Three puts leave two entries but three trace items: the second "T   " overwrites the value 2
  // with 3, yet is recorded again.
  const std::vector<DescriptorKeyID> trace = {PSFourCC("null"), PSFourCC("T   "), PSFourCC("T   ")};
  EXPECT_EQ(CPSFindDescriptor(d)->PutTrace(), trace);
  descriptors->Free(d);
}

TEST_F(DescriptorTest, ReadsFailWithTheirOwnCodes) {
  PIActionDescriptor d = NewDescriptor();
  descriptors->PutInteger(d, PSFourCC("int "), 5);
  int32_t i32 = 0;
  double number = 0;
  int64_t i64 = 0;
  EXPECT_EQ(descriptors->GetInteger(d, PSFourCC("none"), &i32), errAEDescNotFound);
  // The key exists but holds an integer, and a float read does not convert it. A missing key gives
  // a different code, so callers can tell the two apart.
  EXPECT_EQ(descriptors->GetFloat(d, PSFourCC("int "), &number), errAEWrongDataType);
  // A 32-bit integer widens to 64 bits without loss.
  EXPECT_EQ(descriptors->GetInteger64(d, PSFourCC("int "), &i64), 0);
  EXPECT_EQ(i64, 5);
  DescriptorKeyID key = 0;
  // One entry is stored, so index 1 is the first position past the end.
  EXPECT_EQ(descriptors->GetKey(d, 1, &key), errAEDescNotFound);
  EXPECT_EQ(descriptors->Erase(d, PSFourCC("int ")), 0);
  EXPECT_EQ(descriptors->Erase(d, PSFourCC("int ")), errAEDescNotFound);
  descriptors->Free(d);
  // Freed, forged and null descriptors are refused, never followed.
  EXPECT_EQ(descriptors->PutInteger(d, PSFourCC("int "), 1), paramErr);
  EXPECT_EQ(descriptors->Free(d), paramErr);
  int local = 0;
  EXPECT_EQ(descriptors->GetInteger(reinterpret_cast<PIActionDescriptor>(&local), PSFourCC("int "), &i32), paramErr);
  EXPECT_EQ(descriptors->HasKey(nullptr, PSFourCC("int "), nullptr), paramErr);
}

TEST_F(DescriptorTest, StringsAreCutToTheBufferOnACharacterBoundary) {
  PIActionDescriptor d = NewDescriptor();
  descriptors->PutString(d, PSFourCC("str "), "ab\xc3\xa9z");  // a, b, é (two bytes), z
  uint32_t length = 0;
  EXPECT_EQ(descriptors->GetStringLength(d, PSFourCC("str "), &length), 0);
  // Counts bytes, not characters, and leaves out the terminator: a, b, two bytes for é, z.
  EXPECT_EQ(length, 5u);
  struct Case {
    uint32_t buffer;
    const char* expected;
  };
  // One byte of the buffer goes to the terminator. Size 6 takes all five bytes; 5 leaves room for
  // four, "abé"; 4 leaves room for three, which would split é, so only "ab" is written; 1 holds
  // just the terminator. Cutting still returns 0.
  for (const Case& c : {Case{6, "ab\xc3\xa9z"}, Case{5, "ab\xc3\xa9"}, Case{4, "ab"}, Case{3, "ab"}, Case{1, ""}}) {
    char text[8];
    // The filler makes a write beyond c.buffer visible. The largest index looked at is 6, inside
    // the eight bytes.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(descriptors->GetString(d, PSFourCC("str "), text, c.buffer), 0);
    EXPECT_STREQ(text, c.expected) << c.buffer;
    EXPECT_EQ(text[c.buffer], 'x') << "wrote past the buffer of " << c.buffer;
  }
  char one[1];
  // With no room even for the terminator the read is an error, not a cut.
  EXPECT_EQ(descriptors->GetString(d, PSFourCC("str "), one, 0), paramErr);
  descriptors->Free(d);
}

TEST_F(DescriptorTest, DamagedHandlesAreRefused) {
  PIActionDescriptor d = Filled();
  std::vector<uint8_t> good;
  // A valid encoding to damage in several ways. The bytes are a copy, so the descriptor can go at
  // once.
  CPSDescriptorCodec::Encode(*CPSFindDescriptor(d), good);
  descriptors->Free(d);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"bad magic", good});
  cases.back().bytes[0] = 'X';
  cases.push_back({"cut short", std::vector<uint8_t>(good.begin(), good.end() - 3)});
  cases.push_back({"trailing byte", good});
  cases.back().bytes.push_back(0);
  // An entry count no bytes can hold must not be allocated for.
  cases.push_back({"huge count", {'P', 'S', 'D', '1', 0xff, 0xff, 0x00, 0x00}});
  // A boolean of 2.
  cases.push_back({"bad boolean", {'P', 'S', 'D', '1', 1, 0, 0, 0, 'a', 'a', 'a', 'a', 'l', 'o', 'o', 'b', 2, 0, 0, 0}});
  // One key twice in a descriptor (found by fuzzing: the second value replaced the first).
  cases.push_back({"repeated key", {'P', 'S', 'D', '1', 2, 0, 0, 0, 'a', 'a', 'a', 'a', 'l', 'o', 'o', 'b', 1, 0, 0, 0,
                                    'a', 'a', 'a', 'a', 'g', 'n', 'o', 'l', 7, 0, 0, 0}});
  // Objects nested deeper than the limit.
  std::vector<uint8_t> deep = {'P', 'S', 'D', '1'};
  // Appends a number with its low byte first, the order in which the handwritten cases spell the
  // type "bool" as l, o, o, b.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) deep.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // Runs kMaxDepth + 2 times. Each round writes a count of one, a key, the object type and a
  // class, and leaves that object's content to the next round. The zero count after the loop
  // closes the innermost as empty, so depth is the one thing wrong with these bytes.
  for (int i = 0; i <= CPSDescriptorCodec::kMaxDepth + 1; ++i) {
    u32(1);
    u32(PSFourCC("key "));
    u32(typeObject);
    u32(PSFourCC("Lyr "));
  }
  u32(0);
  cases.push_back({"too deep", deep});
  for (const Case& c : cases) {
    Handle h = CPSNewHandle(c.bytes.data(), c.bytes.size());
    // Starts as a non-null value that is never followed, so finding null afterwards proves that
    // the failed call cleared it.
    PIActionDescriptor out = reinterpret_cast<PIActionDescriptor>(1);
    EXPECT_EQ(descriptors->HandleToDescriptor(h, &out), paramErr) << c.what;
    EXPECT_EQ(out, nullptr) << c.what;
    CPSDisposeHandle(h);
  }
  PIActionDescriptor out = nullptr;
  char local = 0;
  char* pointer = &local;
  // A pointer to a pointer has the shape of a Handle but was not made by CPSNewHandle. It gets its
  // own code, unlike a real handle with damaged content.
  EXPECT_EQ(descriptors->HandleToDescriptor(&pointer, &out), nilHandleErr);
}

TEST_F(DescriptorTest, ReferenceFormsChainInPutOrder) {
  PIActionReference r = Ref(Prop(PSFourCC("Prpr"), PSFourCC("Nm  ")), Index(PSFourCC("Lyr "), 2), Named(PSFourCC("Dcmn"), "Doc"),
                            Ident(PSFourCC("Dcmn"), 7), Offset(PSFourCC("HstS"), -2), Class(PSFourCC("SnpS")),
                            Enum(PSFourCC("Chnl"), PSFourCC("Chnl"), PSFourCC("RGB ")));
  struct Step {
    DescriptorFormID form;
    DescriptorClassID cls;
  };
  const Step steps[] = {{formProperty, PSFourCC("Prpr")}, {formIndex, PSFourCC("Lyr ")},      {formName, PSFourCC("Dcmn")},
                        {formIdentifier, PSFourCC("Dcmn")}, {formOffset, PSFourCC("HstS")}, {formClass, PSFourCC("SnpS")},
                        {formEnumerated, PSFourCC("Chnl")}};
  PIActionReference at = r;
  // Visits the chain from the first form given to Ref to the last, checking form, class and the
  // value that goes with the form. formClass has no further value and falls to the default.
  for (size_t i = 0; i < std::size(steps); ++i) {
    ASSERT_NE(at, nullptr) << i;
    DescriptorFormID form = 0;
    DescriptorClassID cls = 0;
    EXPECT_EQ(references->GetForm(at, &form), 0);
    EXPECT_EQ(form, steps[i].form) << i;
    EXPECT_EQ(references->GetDesiredClass(at, &cls), 0);
    EXPECT_EQ(cls, steps[i].cls) << i;
    uint32_t u = 0;
    int32_t offset = 0;
    char name[8];
    DescriptorKeyID key = 0;
    DescriptorEnumTypeID type = 0;
    DescriptorEnumID value = 0;
    switch (form) {
      case formProperty: EXPECT_EQ(references->GetProperty(at, &key), 0); EXPECT_EQ(key, PSFourCC("Nm  ")); break;
      case formIndex: EXPECT_EQ(references->GetIndex(at, &u), 0); EXPECT_EQ(u, 2u); break;
      case formName: EXPECT_EQ(references->GetName(at, name, sizeof name), 0); EXPECT_STREQ(name, "Doc"); break;
      case formIdentifier: EXPECT_EQ(references->GetIdentifier(at, &u), 0); EXPECT_EQ(u, 7u); break;
      case formOffset: EXPECT_EQ(references->GetOffset(at, &offset), 0); EXPECT_EQ(offset, -2); break;
      case formEnumerated:
        EXPECT_EQ(references->GetEnumerated(at, &type, &value), 0);
        EXPECT_EQ(value, PSFourCC("RGB "));
        break;
      default: break;
    }
    // A getter of another form is refused.
    EXPECT_EQ(references->GetIndex(at, &u), form == formIndex ? 0 : errAEWrongDataType);
    PIActionReference container = nullptr;
    EXPECT_EQ(references->GetContainer(at, &container), 0);
    // GetContainer hands out a new reference at each step, freed once its own container has been
    // fetched. The guard spares r, which is freed after the loop; without it r would be freed
    // twice.
    if (at != r) references->Free(at);
    at = container;
  }
  // The seventh form has no container: the call succeeds and gives null, so the chain holds
  // nothing beyond the seven steps.
  EXPECT_EQ(at, nullptr);
  references->Free(r);
}

TEST_F(DescriptorTest, JsonOfAnotherShapeIsRefusedWithAReason) {
  CPSHost& host = CPSHost::Shared();
  const char* const cases[] = {
      R"({"a": 1})",                                   // not an array of pairs
      R"([["Nm  "]])",                                 // pair without a value
      R"([["toolong", {"int": 1}]])",                  // a key that is no code
      R"([["Nm  ", {"int": 1.5}]])",                   // not an integer
      R"([["Nm  ", {"int": 4294967296}]])",            // beyond 32 bits
      R"([["Nm  ", {"enum": ["Ordn"]}]])",             // enumeration without a value
      R"([["Nm  ", {"ref": [{"class": "Lyr ", "index": -1}]}]])",
      R"([["Nm  ", {"what": 1}]])",                    // a kind no value has
      R"([["Nm  ", {"object": "Lyr ", "keys": {"x": 1}}]])",
  };
  for (const char* text : cases) {
    const QJsonDocument json = QJsonDocument::fromJson(text);
    CPSDescriptor d;
    QString error;
    // The parser takes a QJsonValue, so the document is unwrapped by its top-level kind. The first
    // case reaches it as an object and is refused for not being an array.
    EXPECT_EQ(CPSDescriptorJson::FromJson(json.isArray() ? QJsonValue(json.array()) : QJsonValue(json.object()), host.mIDs, d, error),
              paramErr)
        << text;
    EXPECT_FALSE(error.isEmpty()) << text;
  }
}

}  // namespace
