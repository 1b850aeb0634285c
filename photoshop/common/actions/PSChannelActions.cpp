// Channels, the document's mode, the selection and the clipboard.
#include <PSCommon/PSActionHelpers.h>

#include "PSActionKit.h"

#include <cstring>

using namespace PSActionKit;

namespace {

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

auto ChannelAt(int index) {
  return [index](PIActionReference r) { return References()->PutIndex(r, C("Chnl"), static_cast<uint32_t>(index)); };
}
auto CompositeChannel(uint32_t value) {
  return [value](PIActionReference r) { return References()->PutEnumerated(r, C("Chnl"), C("Chnl"), value); };
}
int PutTargetChannel(PIActionReference r) { return References()->PutEnumerated(r, C("Chnl"), C("Ordn"), C("Trgt")); }

// The mode flag of a mode value and a depth.
unsigned ModeFlag(uint32_t mode, int32_t depth) {
  const int column = depth / 8 == 1 ? 0 : depth / 8 == 2 ? 1 : depth / 8 == 4 ? 2 : -1;
  if (column < 0) return 0;
  static const struct {
    uint32_t mode;
    unsigned flags[3];
  } kModes[] = {
      {C("Gryc"), {kDocumentModeGray8, kDocumentModeGray16, kDocumentModeGray32}},
      {C("RGBC"), {kDocumentModeRGB8, kDocumentModeRGB16, kDocumentModeRGB32}},
      {C("ECMY"), {kDocumentModeCMYK8, kDocumentModeCMYK16, 0}},
      {C("LbCl"), {kDocumentModeLab8, kDocumentModeLab16, 0}},
      {C("Dtn "), {kDocumentModeDuotone8, kDocumentModeDuotone16, 0}},
  };
  for (const auto& row : kModes)
    if (row.mode == mode) return row.flags[column];
  return 0;
}

// The composite channel's enumerator for a mode flag, or 0 when the mode has none.
uint32_t CompositeOf(unsigned flag) {
  switch (flag) {
    case kDocumentModeGray8: case kDocumentModeGray16: case kDocumentModeGray32: return C("Blck");
    case kDocumentModeRGB8: case kDocumentModeRGB16: case kDocumentModeRGB32: return C("RGB ");
    case kDocumentModeCMYK8: case kDocumentModeCMYK16: return C("CMYK");
    case kDocumentModeLab8: case kDocumentModeLab16: return C("Lab ");
    default: return 0;
  }
}

int SetSelection(uint32_t value) {
  return PlayOn(C("setd"), PutSelection,
                [value](PIActionDescriptor d) { return Descriptors()->PutEnumerated(d, C("T   "), C("Ordn"), value); });
}

}  // namespace

int GetChannelCount(int& count) {
  count = 0;
  return GetIntegerOf(C("NmbO"), PutTargetDocument, count);
}

int GetTargetChannel(std::string& name) {
  Descriptor result;
  int status = GetPropertyOf(C("ChnN"), PutTargetChannel, result);
  char text[256] = {};
  if (status == 0) status = Descriptors()->GetString(result.get(), C("ChnN"), text, sizeof text);
  if (status == 0) {
    text[sizeof text - 1] = '\0';
    name = text;
  }
  return status;
}

int GetChannelName(int index, std::string& name) {
  Descriptor result;
  const int status = GetPropertyOf(C("ChnN"), ChannelAt(index), result);
  return status != 0 ? status : GetUTF8String(result.get(), C("ChnN"), name);
}

int SelectChannel(int index) { return PlayOn(C("slct"), ChannelAt(index), NoKeys); }

int SelectChannel(const char* name) {
  if (name && std::strcmp(name, "RGB") == 0) return PlayOn(C("slct"), CompositeChannel(C("RGB ")), NoKeys);
  return PlayOn(C("slct"), [name](PIActionReference r) { return References()->PutName(r, C("Chnl"), name ? name : ""); },
                NoKeys);
}

int DeleteChannel(int index) { return PlayOn(C("Dlt "), ChannelAt(index), NoKeys); }

int NewChannel(const char* name) {
  if (!HaveActionSuites()) return -1;
  Descriptor descriptor;
  Descriptor channel;
  int status = descriptor.Make();
  if (status == 0) status = channel.Make();
  if (status == 0) status = Descriptors()->PutString(channel.get(), C("Nm  "), name ? name : "");
  if (status == 0) status = Descriptors()->PutObject(descriptor.get(), C("Nw  "), C("Chnl"), channel.get());
  if (status == 0) status = Play(C("Mk  "), descriptor.get());
  return status;
}

int SelectImageChannels() {
  unsigned mode = 0;
  const int status = GetDocumentMode(mode);
  if (status != 0) return status;
  const uint32_t composite = CompositeOf(mode);
  auto makeVisible = [](PIActionDescriptor d) { return Descriptors()->PutBoolean(d, C("MkVs"), true); };
  if (composite != 0) return PlayOn(C("slct"), CompositeChannel(composite), makeVisible);
  return PlayOn(C("slct"), ChannelAt(0), makeVisible);
}

int GetDocumentMode(unsigned& mode) {
  mode = 0;
  Descriptor modeResult;
  int status = GetPropertyOf(C("Md  "), PutTargetDocument, modeResult);
  DescriptorEnumTypeID type = 0;
  DescriptorEnumID value = 0;
  if (status == 0) status = Descriptors()->GetEnumerated(modeResult.get(), C("Md  "), &type, &value);
  if (status != 0) return status;
  Descriptor depthResult;
  status = GetPropertyOf(C("Dpth"), PutTargetDocument, depthResult);
  int32_t depth = 0;
  if (status == 0) status = Descriptors()->GetInteger(depthResult.get(), C("Dpth"), &depth);
  if (status != 0) return status;
  mode = ModeFlag(value, depth);
  return 0;
}

int SelectAll() { return SetSelection(C("Al  ")); }

int SelectNone() { return SetSelection(C("None")); }

int CopyImage() {
  const PSActionControlProcs* control = Control();
  if (!control) return -1;
  Descriptor result;
  return control->Play(result.out(), C("copy"), nullptr, plugInDialogSilent);
}

int PasteImage() {
  if (!HaveActionSuites()) return -1;
  Descriptor descriptor;
  int status = descriptor.Make();
  if (status == 0) status = Descriptors()->PutEnumerated(descriptor.get(), C("AntA"), C("Annt"), C("Anno"));
  if (status == 0) status = Play(C("past"), descriptor.get());
  return status;
}
