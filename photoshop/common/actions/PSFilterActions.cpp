// Filters, flips, area selection, free transform and canvas size.
#include <PSCommon/PSActionHelpers.h>

#include "PSActionKit.h"

using namespace PSActionKit;

namespace {

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }


// Gets the target document whole and says whether it holds "fsel".
int HasSelectionKey(unsigned char& hasSelection) {
  if (!HaveActionSuites()) return -1;
  Reference reference;
  int status = reference.Make();
  if (status == 0) status = PutTargetDocument(reference.get());
  Descriptor result;
  if (status == 0) status = Get(reference.get(), result);
  Boolean has = false;
  if (status == 0) status = Descriptors()->HasKey(result.get(), C("fsel"), &has);
  if (status == 0) hasSelection = has;
  return status;
}


int Blur(uint32_t event, float radius) {
  return PlayKeys(event, [radius](PIActionDescriptor d) { return Descriptors()->PutUnitFloat(d, C("Rds "), C("#Pxl"), radius); });
}

int Flip(uint32_t axis) {
  return PlayOn(C("Flip"), PutTargetLayer,
                [axis](PIActionDescriptor d) { return Descriptors()->PutEnumerated(d, C("Axis"), C("Ornt"), axis); });
}

}  // namespace

int DoesTargetLayerHavingSelection(unsigned char& hasSelection) {
  hasSelection = 0;
  return HasSelectionKey(hasSelection);
}

int IsAnySelection(unsigned char& hasSelection) { return HasSelectionKey(hasSelection); }

int DoGaussianBlur(float radius) { return Blur(C("GsnB"), radius); }

int GaussianBlur(float radius) { return Blur(C("GsnB"), radius); }

int DoRadialBlur(int amount) {
  return PlayKeys(C("RdlB"), [amount](PIActionDescriptor d) {
    int s = Descriptors()->PutInteger(d, C("Amnt"), amount);
    if (s == 0) s = Descriptors()->PutEnumerated(d, C("BlrM"), C("BlrM"), C("Zm  "));
    if (s == 0) s = Descriptors()->PutEnumerated(d, C("BlrQ"), C("BlrQ"), C("Drft"));
    return s;
  });
}

int DoMotionBlur(int angle, float distance) {
  return PlayKeys(C("MtnB"), [angle, distance](PIActionDescriptor d) {
    int s = Descriptors()->PutInteger(d, C("Angl"), angle);
    if (s == 0) s = Descriptors()->PutUnitFloat(d, C("Dstn"), C("#Pxl"), distance);
    return s;
  });
}

int DoBoxBlur(float radius) {
  if (!HaveActionSuites()) return -1;
  uint32_t event = 0;
  const int status = StringID("boxblur", event);
  return status != 0 ? status : Blur(event, radius);
}

int PlayEventDelete() {
  const PSActionControlProcs* control = Control();
  if (!control) return -1;
  Descriptor result;
  return control->Play(result.out(), C("Dlt "), nullptr, plugInDialogSilent);
}

int FlipHorizontal() { return Flip(C("Hrzn")); }

int FlipVertical() { return Flip(C("Vrtc")); }

int SelectArea(Rect area) {
  return PlayOn(C("setd"), PutSelection, [area](PIActionDescriptor d) {
    int s = Descriptors()->PutEnumerated(d, C("Axis"), C("Ornt"), C("Vrtc"));
    Descriptor rectangle;
    if (s == 0) s = rectangle.Make();
    if (s == 0) s = Descriptors()->PutUnitFloat(rectangle.get(), C("Top "), C("#Pxl"), area.top);
    if (s == 0) s = Descriptors()->PutUnitFloat(rectangle.get(), C("Left"), C("#Pxl"), area.left);
    if (s == 0) s = Descriptors()->PutUnitFloat(rectangle.get(), C("Btom"), C("#Pxl"), area.bottom);
    if (s == 0) s = Descriptors()->PutUnitFloat(rectangle.get(), C("Rght"), C("#Pxl"), area.right);
    if (s == 0) s = Descriptors()->PutObject(d, C("T   "), C("Rctn"), rectangle.get());
    return s;
  });
}

int Transform(float offsetX, float offsetY, float widthPercent, float heightPercent) {
  return PlayOn(C("Trnf"), PutTargetLayer, [=](PIActionDescriptor d) {
    int s = Descriptors()->PutEnumerated(d, C("FTcs"), C("QCSt"), C("Qcsa"));
    Descriptor offset;
    if (s == 0) s = offset.Make();
    if (s == 0) s = Descriptors()->PutUnitFloat(offset.get(), C("Hrzn"), C("#Pxl"), offsetX);
    if (s == 0) s = Descriptors()->PutUnitFloat(offset.get(), C("Vrtc"), C("#Pxl"), offsetY);
    if (s == 0) s = Descriptors()->PutObject(d, C("Ofst"), C("Ofst"), offset.get());
    if (s == 0 && heightPercent != 0) s = Descriptors()->PutUnitFloat(d, C("Hght"), C("#Prc"), heightPercent);
    if (s == 0 && widthPercent != 0) s = Descriptors()->PutUnitFloat(d, C("Wdth"), C("#Prc"), widthPercent);
    return s;
  });
}

int ResizeCanvas(int width, int height) {
  return PlayKeys(C("CnvS"), [width, height](PIActionDescriptor d) {
    int s = Descriptors()->PutUnitFloat(d, C("Wdth"), C("#Pxl"), width);
    if (s == 0) s = Descriptors()->PutUnitFloat(d, C("Hght"), C("#Pxl"), height);
    if (s == 0) s = Descriptors()->PutEnumerated(d, C("Hrzn"), C("HrzL"), C("Cntr"));
    if (s == 0) s = Descriptors()->PutEnumerated(d, C("Vrtc"), C("VrtL"), C("Cntr"));
    return s;
  });
}
