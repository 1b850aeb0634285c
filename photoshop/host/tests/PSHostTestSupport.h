// What the host's tests share: a fixture that starts every test with a fresh host, the
// suites, and small builders of documents, references and descriptors.
#pragma once

#include <PSEmulator/PSEmulatorHost.h>
#include <PSHostAPI/PIActions.h>
#include <PSHostAPI/PIChannelPorts.h>
#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/PIHandles.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace pshosttest {

// The caller must pair `Suite` with the name and version it passes, because the cast from `void*`
// checks nothing. A failed acquire only records a test failure and the test goes on.
template <class Suite>
const Suite* Acquire(const char* name, int32_t version) {
  const void* suite = nullptr;
  EXPECT_EQ(PSEmulatorHost::BasicSuite()->AcquireSuite(name, version, &suite), 0) << name;
  return static_cast<const Suite*>(suite);
}

// A plane of `content`'s size with every sample `value` (raw sample units of the depth).
inline PSEmuPlane Plane(const PSEmuContent& content, uint32_t value) {
  PSEmuPlane plane;
  // Both factors are widened before the product, so the sample count isn't computed in 32-bit
  // signed arithmetic.
  const size_t count = static_cast<size_t>(content.width) * static_cast<size_t>(content.height);
  plane.bytes.resize(content.PlaneBytes());
  for (size_t i = 0; i < count; ++i) {
    if (content.Depth() == 16) {
      // The plane is a byte vector, so a 16-bit sample is copied in as two bytes in the machine's
      // own order: sample 3 occupies bytes 6 and 7.
      const uint16_t v = static_cast<uint16_t>(value);
      std::memcpy(&plane.bytes[i * 2], &v, 2);
    } else {
      plane.bytes[i] = static_cast<uint8_t>(value);
    }
  }
  return plane;
}

// A document: a white background and then, bottom to top, one opaque layer per name.
inline PSEmuContent Content(int32_t width, int32_t height, int32_t mode, const std::vector<std::u16string>& layers,
                            bool background = true) {
  PSEmuContent content;
  // The size and mode are set before any plane is built, since `Plane` takes its sample count and
  // depth from the content.
  content.width = width;
  content.height = height;
  content.mode = mode;
  content.colourPlanes = PSEmuColourPlanesOfMode(mode);
  content.hResolution = content.vResolution = 300.0;
  // Full intensity at 16 bits is 32768, not 65535, because the host's samples run from 0 to 32768.
  const uint32_t full = content.Depth() == 16 ? 32768 : 255;
  if (background) {
    PSEmuLayer layer;
    // The background takes id 1 and gets no transparency plane here, unlike the named layers
    // below.
    layer.id = 1;
    layer.name = u"Background";
    layer.background = true;
    layer.colour.assign(static_cast<size_t>(content.colourPlanes), Plane(content, full));
    content.layers.push_back(layer);
  }
  for (const std::u16string& name : layers) {
    PSEmuLayer layer = content.NewLayer(name);
    layer.transparency = Plane(content, full);
    content.layers.push_back(layer);
  }
  // The last layer pushed, the topmost, becomes the target. With no names given that is the
  // background, and with no layers at all the targets stay as they were.
  if (!content.layers.empty()) content.targetIDs = {content.layers.back().id};
  return content;
}

// Resets the host both before and after each test, so no document or setting passes from one test
// to the next. The suites are acquired again after the reset.
class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PSEmulatorHost::Reset();
    control = Acquire<PSActionControlProcs>(kPSActionControlSuite, 3);
    descriptors = Acquire<PSActionDescriptorProcs>(kPSActionDescriptorSuite, 3);
    references = Acquire<PSActionReferenceProcs>(kPSActionReferenceSuite, 3);
    zstrings = Acquire<ASZStringSuite>(kASZStringSuite, 1);
  }
  void TearDown() override { PSEmulatorHost::Reset(); }

  int32_t AddDocument(const PSEmuContent& content, const std::u16string& title = u"Test") {
    int32_t id = 0;
    EXPECT_EQ(PSEmulatorHost::AddDocument(content, title, &id), 0);
    return id;
  }
  // Dereferences the current document unchecked, so a test must have added one first.
  PSEmuDocument& Doc() { return *PSEmulatorHost::CurrentDocument(); }

  PIActionDescriptor NewDescriptor() {
    PIActionDescriptor d = nullptr;
    EXPECT_EQ(descriptors->Make(&d), 0);
    return d;
  }
  // A reference of the forms, put in order: each form is a call on the reference.
  template <class... Puts>
  PIActionReference Ref(Puts... puts) {
    // The fold over the comma operator runs the forms from left to right, so they enter the
    // reference in argument order. The caller owns the result until it passes it to `Get` or
    // `PlayWithNull`, which free it.
    PIActionReference r = nullptr;
    EXPECT_EQ(references->Make(&r), 0);
    (puts(references, r), ...);
    return r;
  }
  // Plays `event` with `d` (freed here) and frees the result: the play's result.
  int32_t Play(uint32_t event, PIActionDescriptor d, PIDialogPlayOptions options = plugInDialogSilent) {
    // Starts null so that a play without a result leaves nothing to free.
    PIActionDescriptor result = nullptr;
    const int32_t code = control->Play(&result, event, d, options);
    if (d) descriptors->Free(d);
    if (result) descriptors->Free(result);
    return code;
  }
  // Takes over both arguments: the reference is freed once it is in the descriptor, and `Play`
  // frees the descriptor, including one made here.
  int32_t PlayWithNull(uint32_t event, PIActionReference r, PIActionDescriptor d = nullptr) {
    if (!d) d = NewDescriptor();
    descriptors->PutReference(d, PSFourCC("null"), r);
    references->Free(r);
    return Play(event, d);
  }
  // Gets the reference (freed here) into a descriptor the caller frees.
  int32_t Get(PIActionReference r, PIActionDescriptor* result) {
    const int32_t code = control->Get(result, r);
    references->Free(r);
    return code;
  }
  uint32_t ID(const char* stringID) {
    DescriptorTypeID id = 0;
    EXPECT_EQ(control->StringIDToTypeID(stringID, &id), 0);
    return id;
  }
  std::string Name(const PSEmuLayer& layer) {
    // Narrows each UTF-16 unit to a char, which is exact only for ASCII names.
    return std::string(layer.name.begin(), layer.name.end());
  }

  const PSActionControlProcs* control = nullptr;
  const PSActionDescriptorProcs* descriptors = nullptr;
  const PSActionReferenceProcs* references = nullptr;
  const ASZStringSuite* zstrings = nullptr;
};

// Reference forms.
inline auto Target(uint32_t cls) {
  // The class is captured by value because the lambda runs later, inside `Ref`.
  return [cls](const PSActionReferenceProcs* s, PIActionReference r) { s->PutEnumerated(r, cls, PSFourCC("Ordn"), PSFourCC("Trgt")); };
}
inline auto Prop(uint32_t cls, uint32_t key) {
  return [cls, key](const PSActionReferenceProcs* s, PIActionReference r) { s->PutProperty(r, cls, key); };
}
inline auto Index(uint32_t cls, uint32_t index) {
  return [cls, index](const PSActionReferenceProcs* s, PIActionReference r) { s->PutIndex(r, cls, index); };
}
inline auto Ident(uint32_t cls, uint32_t id) {
  return [cls, id](const PSActionReferenceProcs* s, PIActionReference r) { s->PutIdentifier(r, cls, id); };
}
inline auto Named(uint32_t cls, const char* name) {
  // Only the pointer is captured, so the string must live until `Ref` has run the form. A literal
  // does.
  return [cls, name](const PSActionReferenceProcs* s, PIActionReference r) { s->PutName(r, cls, name); };
}
inline auto Class(uint32_t cls) {
  return [cls](const PSActionReferenceProcs* s, PIActionReference r) { s->PutClass(r, cls); };
}
inline auto Enum(uint32_t cls, uint32_t type, uint32_t value) {
  return [cls, type, value](const PSActionReferenceProcs* s, PIActionReference r) { s->PutEnumerated(r, cls, type, value); };
}
inline auto Offset(uint32_t cls, int32_t offset) {
  return [cls, offset](const PSActionReferenceProcs* s, PIActionReference r) { s->PutOffset(r, cls, offset); };
}

}  // namespace pshosttest
