// The host's open documents.
#include <PSCommon/PSActionHelpers.h>

#include "PSActionKit.h"

using namespace PSActionKit;

namespace {

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

auto DocumentWithID(int id) {
  return [id](PIActionReference r) { return References()->PutIdentifier(r, C("Dcmn"), static_cast<uint32_t>(id)); };
}
int PutTempChannel(PIActionReference r) { return References()->PutName(r, C("Chnl"), kTempChannelName); }




int DuplicateDocumentImp(bool sansSelection) {
  int source = -1;
  int status = GetCurrentDocumentID(source);
  if (status != 0) return status;
  status = PlayOn(C("Dplc"), PutTargetDocument, NoKeys);
  if (status != 0) return status;
  int duplicate = -1;
  status = GetCurrentDocumentID(duplicate);
  if (status != 0 || sansSelection) return status;
  status = SetCurrentDocumentID(source);
  if (status != 0) return status;
  const int carried = PlayOn(C("Dplc"), PutSelection, [duplicate](PIActionDescriptor d) {
    Reference to;
    int s = to.Make();
    if (s == 0) s = DocumentWithID(duplicate)(to.get());
    if (s == 0) s = Descriptors()->PutReference(d, C("T   "), to.get());
    if (s == 0) s = Descriptors()->PutString(d, C("Nm  "), kTempChannelName);
    return s;
  });
  // No selection to carry (-25920) is no failure: there is just nothing to load.
  if (carried != 0 && carried != -25920) return carried;
  status = SetCurrentDocumentID(duplicate);
  if (status != 0) return status;
  if (carried == 0) {
    PlayOn(C("setd"), PutSelection, [](PIActionDescriptor d) {
      Reference channel;
      int s = channel.Make();
      if (s == 0) s = PutTempChannel(channel.get());
      if (s == 0) s = Descriptors()->PutReference(d, C("T   "), channel.get());
      return s;
    });
    PlayOn(C("Dlt "), PutTempChannel, NoKeys);
  }
  return 0;
}

}  // namespace

int GetDocumentCount(int& count) {
  count = 0;
  return GetIntegerOf(C("NmbD"), PutApplication, count);
}

int GetDocumentID(int index, int& id) {
  id = -1;
  return GetIntegerOf(
      C("DocI"), [index](PIActionReference r) { return References()->PutIndex(r, C("Dcmn"), static_cast<uint32_t>(index)); }, id);
}

int GetCurrentDocumentID(int& id) {
  id = -1;
  return GetIntegerOf(C("DocI"), PutTargetDocument, id);
}

int SetCurrentDocumentID(int id) { return PlayOn(C("slct"), DocumentWithID(id), NoKeys); }

int GetDocumentName(std::string& name) {
  Descriptor result;
  const int status = GetPropertyOf(C("Ttl "), PutTargetDocument, result);
  return status != 0 ? status : GetUTF8String(result.get(), C("Ttl "), name);
}

int GetDocumentFormat(std::string& format) {
  Descriptor result;
  int status = GetPropertyOf(C("Fmt "), PutTargetDocument, result);
  char text[256] = {};
  if (status == 0) status = Descriptors()->GetString(result.get(), C("Fmt "), text, sizeof text);
  if (status == 0) {
    text[sizeof text - 1] = '\0';
    format = text;
  }
  return status;
}

int GetDocumentHasSelection(unsigned char& has) { return GetBooleanOf(C("fsel"), PutTargetDocument, has); }

int GetIsDirty(unsigned char& dirty) { return GetBooleanOf(C("IsDr"), PutTargetDocument, dirty); }

int NewDocument(int width, int height, int depth, unsigned mode, unsigned fill) {
  return PlayKeys(C("Mk  "), [=](PIActionDescriptor d) {
    Descriptor document;
    int s = document.Make();
    if (s == 0) s = Descriptors()->PutClass(document.get(), C("Md  "), mode);
    if (s == 0) s = Descriptors()->PutUnitFloat(document.get(), C("Wdth"), C("#Rlt"), static_cast<double>(width));
    if (s == 0) s = Descriptors()->PutUnitFloat(document.get(), C("Hght"), C("#Rlt"), static_cast<double>(height));
    if (s == 0) s = Descriptors()->PutUnitFloat(document.get(), C("Rslt"), C("#Rsl"), 72.0);
    if (s == 0) s = Descriptors()->PutEnumerated(document.get(), C("Fl  "), C("Fl  "), fill);
    if (s == 0) s = Descriptors()->PutInteger(document.get(), C("Dpth"), depth);
    if (s == 0) s = Descriptors()->PutObject(d, C("Nw  "), C("Dcmn"), document.get());
    return s;
  });
}

int SetImageDepth(int depth) {
  return PlayKeys(C("CnvM"), [depth](PIActionDescriptor d) { return Descriptors()->PutInteger(d, C("Dpth"), depth); });
}

int CloseDocument() {
  return PlayKeys(C("Cls "), [](PIActionDescriptor d) { return Descriptors()->PutEnumerated(d, C("Svng"), C("YsN "), C("N   ")); });
}

int DuplicateDocument() { return DuplicateDocumentImp(false); }

int DuplicateDocumentSansSelection() { return DuplicateDocumentImp(true); }
