// Pictures as the display shows them (ZRQtDisplayPicture): each pixel from its profile into
// the monitor profile as Little CMS converts it, greys and alpha kept apart, a profile that
// does not fit the pixels taken as sRGB, a new monitor profile taking effect at once; the
// sRGB copies the caches keep, and the pictures kept in their photo's wider profile.
#include <ZRQtBase/ZRQtDisplayPicture.h>
#include <ZRQtBase/ZRQtImageUtils.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>

#include <gtest/gtest.h>

#include <lcms2.h>

#include <QByteArray>
#include <QImage>

#include <cstdlib>
#include <vector>

namespace {

QByteArray bytesOf(cmsHPROFILE profile) {
  QByteArray bytes;
  cmsUInt32Number size = 0;
  if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
    bytes.resize(int(size));
    cmsSaveProfileToMem(profile, bytes.data(), &size);
  }
  if (profile) cmsCloseProfile(profile);
  return bytes;
}

QByteArray rgbProfile(cmsCIExyY white, cmsCIExyYTRIPLE primaries, double gamma) {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, gamma);
  cmsToneCurve* curves[3] = {curve, curve, curve};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(curve);
  return bytesOf(profile);
}

QByteArray srgb() { return bytesOf(cmsCreate_sRGBProfile()); }
QByteArray adobe() {
  return rgbProfile({0.3127, 0.3290, 1.0}, {{0.64, 0.33, 1.0}, {0.21, 0.71, 1.0}, {0.15, 0.06, 1.0}}, 563.0 / 256.0);
}
// A wide-gamut display: P3 primaries, D65, gamma 2.2.
QByteArray wideDisplay() {
  return rgbProfile({0.3127, 0.3290, 1.0}, {{0.680, 0.320, 1.0}, {0.265, 0.690, 1.0}, {0.150, 0.060, 1.0}}, 2.2);
}
QByteArray grey18() {
  cmsToneCurve* curve = cmsBuildGamma(nullptr, 1.8);
  cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), curve);
  cmsFreeToneCurve(curve);
  return bytesOf(profile);
}

void setMonitor(const QByteArray& icc) {
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(icc.constData()), icc.size());
  ASSERT_EQ(0, ZRColorProfileSetMonitorICCProfile(data));
  CFRelease(data);
}

// +1: a profile of the bytes.
__ZRColorProfile* profileOf(const QByteArray& icc) {
  __ZRColorProfile* profile = ZRColorProfileCreate();
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(icc.constData()), icc.size());
  EXPECT_EQ(0, ZRColorProfileSetICCData(profile, data));
  CFRelease(data);
  return profile;
}

// Little CMS's own conversion of one 8-bit pixel (one channel for a grey source).
std::vector<int> lcms(const QByteArray& from, const QByteArray& to, const std::vector<uint8_t>& pixel) {
  cmsHPROFILE source = cmsOpenProfileFromMem(from.constData(), cmsUInt32Number(from.size()));
  cmsHPROFILE target = cmsOpenProfileFromMem(to.constData(), cmsUInt32Number(to.size()));
  cmsHTRANSFORM transform = cmsCreateTransform(source, pixel.size() == 1 ? TYPE_GRAY_8 : TYPE_RGB_8, target, TYPE_RGB_8,
                                               INTENT_RELATIVE_COLORIMETRIC, 0);
  uint8_t out[3] = {0, 0, 0};
  cmsDoTransform(transform, pixel.data(), out, 1);
  cmsDeleteTransform(transform);
  cmsCloseProfile(source);
  cmsCloseProfile(target);
  return {out[0], out[1], out[2]};
}

// A one-colour picture of the core store (8 bits; one plane for grey, four with alpha).
__ZRImage* flat(const std::vector<uint8_t>& pixel) {
  const int planes = int(pixel.size());
  __ZRImage* image = nullptr;
  const ZRColorSpaceType space = planes == 1 ? kZRColorSpaceGray : kZRColorSpaceRGB;
  EXPECT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 4, 3}, 8, planes, space, planes == 4 ? 1 : 0,
                                        kZRImageDataSourceMemory, &image));
  std::vector<uint8_t> bytes;
  for (int i = 0; i < 12; ++i) bytes.insert(bytes.end(), pixel.begin(), pixel.end());
  EXPECT_EQ(0, ZRImageWrite(image, ZRRect{0, 0, 4, 3}, 0, planes - 1, bytes.data(), 4 * planes));
  return image;
}

void expectNear(const std::vector<int>& wanted, QRgb shown, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_LE(std::abs(qRed(shown) - wanted[0]), 1) << qRed(shown) << " for " << wanted[0];
  EXPECT_LE(std::abs(qGreen(shown) - wanted[1]), 1) << qGreen(shown) << " for " << wanted[1];
  EXPECT_LE(std::abs(qBlue(shown) - wanted[2]), 1) << qBlue(shown) << " for " << wanted[2];
}

TEST(DisplayPicture, EachPictureIsShownFromItsProfileInTheMonitorsAsLittleCMSConvertsIt) {
  struct Case {
    const char* what;
    QByteArray monitor;
    QByteArray source;  // the picture's profile; empty: none
    std::vector<uint8_t> pixel;
    QByteArray reference;  // the profile Little CMS converts from
  };
  const Case cases[] = {
      {"Adobe RGB on an sRGB display", srgb(), adobe(), {40, 170, 61}, adobe()},
      {"no profile is sRGB, on a wide display", wideDisplay(), QByteArray(), {230, 25, 25}, srgb()},
      {"sRGB on a wide display", wideDisplay(), srgb(), {20, 200, 210}, srgb()},
      {"a grey of its own profile", wideDisplay(), grey18(), {90}, grey18()},
      {"a grey without a profile is an sRGB grey", wideDisplay(), QByteArray(), {90}, srgb()},
      {"a grey profile on RGB pixels is taken as sRGB", wideDisplay(), grey18(), {200, 60, 30}, srgb()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setMonitor(c.monitor);
    __ZRColorProfile* profile = c.source.isEmpty() ? nullptr : profileOf(c.source);
    __ZRImage* image = flat(c.pixel);
    const QImage shown = ZRQtDisplayPicture::fromImage(image, profile);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(QSize(4, 3), shown.size());
    std::vector<uint8_t> asRgb = c.pixel;
    if (c.pixel.size() == 1 && c.reference != c.source) asRgb = {c.pixel[0], c.pixel[0], c.pixel[0]};
    expectNear(lcms(c.reference, c.monitor, asRgb), shown.pixel(2, 1), c.what);
    ZRImageRelease(image);
    if (profile) ZRColorProfileRelease(profile);
  }
}

TEST(DisplayPicture, AlphaIsKeptAndANewMonitorProfileTakesEffectAtOnce) {
  setMonitor(srgb());
  __ZRColorProfile* profile = profileOf(adobe());
  __ZRImage* image = flat({40, 170, 61, 128});
  const QImage onSRGB = ZRQtDisplayPicture::fromImage(image, profile);
  ASSERT_TRUE(onSRGB.hasAlphaChannel());
  EXPECT_EQ(128, qAlpha(onSRGB.pixel(0, 0)));
  expectNear(lcms(adobe(), srgb(), {40, 170, 61}), onSRGB.pixel(0, 0), "sRGB display");
  // The kept transform was made for the first monitor profile: the next one has its own.
  setMonitor(wideDisplay());
  const QImage onWide = ZRQtDisplayPicture::fromImage(image, profile);
  expectNear(lcms(adobe(), wideDisplay(), {40, 170, 61}), onWide.pixel(0, 0), "wide display");
  EXPECT_NE(onSRGB.pixel(0, 0), onWide.pixel(0, 0));
  ZRImageRelease(image);
  ZRColorProfileRelease(profile);
}

TEST(DisplayPicture, TheSRGBCopyConvertsOnlyWhatIsNotSRGBAlready) {
  __ZRColorProfile* adobeProfile = profileOf(adobe());
  __ZRColorProfile* standard = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  ASSERT_NE(nullptr, standard);
  __ZRImage* image = flat({40, 170, 61});
  EXPECT_TRUE(ZRQtDisplayPicture::needsSRGBCopy(image, adobeProfile));
  EXPECT_FALSE(ZRQtDisplayPicture::needsSRGBCopy(image, standard));
  EXPECT_FALSE(ZRQtDisplayPicture::needsSRGBCopy(image, nullptr));

  __ZRImage* converted = ZRQtDisplayPicture::createSRGBCopy(image, adobeProfile);
  ASSERT_NE(nullptr, converted);
  expectNear(lcms(adobe(), srgb(), {40, 170, 61}), ZRQtImageUtils::createQImageFromZRImage(converted).pixel(1, 1),
             "Adobe RGB into sRGB");
  __ZRImage* same = ZRQtDisplayPicture::createSRGBCopy(image, standard);
  ASSERT_NE(nullptr, same);
  EXPECT_NE(image, same);
  EXPECT_EQ(qRgb(40, 170, 61), ZRQtImageUtils::createQImageFromZRImage(same).pixel(1, 1));
  ZRImageRelease(converted);
  ZRImageRelease(same);
  ZRImageRelease(image);
  ZRColorProfileRelease(standard);
  ZRColorProfileRelease(adobeProfile);
}

QByteArray proPhoto() {
  return rgbProfile({0.3457, 0.3585, 1.0}, {{0.7347, 0.2653, 1.0}, {0.1596, 0.8404, 1.0}, {0.0366, 0.0001, 1.0}}, 1.8);
}

std::vector<int> pixelOf(__ZRImage* image) {
  const QRgb p = ZRQtImageUtils::createQImageFromZRImage(image).pixel(1, 1);
  return {qRed(p), qGreen(p), qBlue(p)};
}

// A picture of a photo in a wider space keeps the photo's numbers and carries its profile
// (a new image; the one handed in is left alone), at 8 bits; one made in another space (a
// render in the working space) is converted into the photo's; sRGB, grey and untagged
// photos get the sRGB copy as before. A carried profile is what the display conversion
// starts from: Adobe RGB's green, outside sRGB, reaches a wide display unclipped.
TEST(DisplayPicture, APictureKeptInItsPhotosWiderProfileCarriesItToTheDisplay) {
  __ZRColorProfile* adobeProfile = profileOf(adobe());
  __ZRColorProfile* proPhotoProfile = profileOf(proPhoto());
  __ZRColorProfile* greyProfile = profileOf(grey18());
  __ZRColorProfile* standard = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  const std::vector<uint8_t> green = {0, 168, 65};
  __ZRImage* photo = flat(green);

  EXPECT_TRUE(ZRQtDisplayPicture::keepsProfile(adobeProfile));
  for (__ZRColorProfile* other : {standard, greyProfile, static_cast<__ZRColorProfile*>(nullptr)})
    EXPECT_FALSE(ZRQtDisplayPicture::keepsProfile(other));

  __ZRImage* kept = ZRQtDisplayPicture::createKeptPicture(photo, adobeProfile, adobeProfile);
  ASSERT_NE(nullptr, kept);
  EXPECT_NE(photo, kept);
  EXPECT_EQ(adobeProfile, ZRImageGetColorProfile(kept));
  EXPECT_EQ(nullptr, ZRImageGetColorProfile(photo));
  EXPECT_EQ((std::vector<int>{0, 168, 65}), pixelOf(kept));

  __ZRImage* deep = nullptr;
  ASSERT_EQ(0, ZRImageConvertToDepth(photo, 16, &deep));
  __ZRImage* keptDeep = ZRQtDisplayPicture::createKeptPicture(deep, adobeProfile, adobeProfile);
  ASSERT_NE(nullptr, keptDeep);
  EXPECT_EQ(8, ZRImageGetDepth(keptDeep));
  EXPECT_EQ(adobeProfile, ZRImageGetColorProfile(keptDeep));

  __ZRImage* render = ZRQtDisplayPicture::createKeptPicture(photo, proPhotoProfile, adobeProfile);
  ASSERT_NE(nullptr, render);
  EXPECT_EQ(adobeProfile, ZRImageGetColorProfile(render));
  const std::vector<int> wanted = lcms(proPhoto(), adobe(), green);
  const std::vector<int> got = pixelOf(render);
  for (int c = 0; c < 3; ++c) EXPECT_LE(std::abs(got[c] - wanted[c]), 1) << c;

  __ZRImage* srgbCopy = ZRQtDisplayPicture::createKeptPicture(photo, standard, standard);
  ASSERT_NE(nullptr, srgbCopy);
  EXPECT_EQ(nullptr, ZRImageGetColorProfile(srgbCopy));

  setMonitor(wideDisplay());
  const std::vector<int> onWide = lcms(adobe(), wideDisplay(), green);
  expectNear(onWide, ZRQtDisplayPicture::fromImage(kept, nullptr).pixel(1, 1), "the carried profile");
  // What the pictures were before they carried their profile: an sRGB copy, clipped.
  __ZRImage* clipped = ZRQtDisplayPicture::createSRGBCopy(photo, adobeProfile);
  const QRgb shownClipped = ZRQtDisplayPicture::fromImage(clipped, nullptr).pixel(1, 1);
  EXPECT_GT(std::abs(qRed(shownClipped) - onWide[0]) + std::abs(qBlue(shownClipped) - onWide[2]), 6)
      << "the green is outside sRGB: the fixture must tell a clipped picture apart";

  for (__ZRImage* image : {photo, kept, deep, keptDeep, render, srgbCopy, clipped}) ZRImageRelease(image);
  for (__ZRColorProfile* profile : {adobeProfile, proPhotoProfile, greyProfile, standard}) ZRColorProfileRelease(profile);
}

}  // namespace
