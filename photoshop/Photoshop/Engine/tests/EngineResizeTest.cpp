// Whole resizes of host documents through the engine automation and filter: layered
// documents with a mask and an alpha channel at 8 and 16 bits, the texture values of the
// action reaching the doubled pixels, the batch parameters the automation records, forged
// command records, cancels and the bundle's entry points.
#include "ZRTestPaths.h"
#include <PSEngine/VTAction.h>
#include <PSEngine/VTErrors.h>
#include <PSEngine/VTFilter.h>
#include <PSEngine/VTRecords.h>

#include <PSHostAPI/PIErrors.h>
#include <PSHostAPI/PSLiveObjects.h>

#include <ResizeEngine/STScaler.h>
#include <ResizeEngine/VTTextureSettings.h>

#include <ZRCore/ZRUtils.h>

#include "BatchSettings.h"
#include "CPSRunFiles.h"
#include "EngineTestSupport.h"
#include "PsdToolsReader.h"
#include <ResizeSettings/ScaleDialogModel.h>
#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using enginetest::HostFixture;

namespace {

// The texture, threshold and smoothness here (3, 25, 0) must equal what a default
// VTTextureSettings applies, and no grain or sharpening key may appear, because the tests compare
// the result byte for byte with EngineScale, which uses just those settings.
constexpr char kTwice[] =
    R"([["vtBP", {"enum": ["tyBP", "bpMN"]}], ["vtHM", {"float": 2.0}], ["vtVM", {"float": 2.0}],)"
    R"( ["vtBS", {"int": 3}], ["vtTD", {"int": 25}], ["vtTS", {"int": 0}]])";

// A plane of the document's depth with a smooth pattern.
PSEmuPlane Pattern(const PSEmuContent& content, int seed) {
  // The plane's buffer is filled in row order with no padding between rows, so sample (x, y)
  // starts at (y * width + x) * bytes. The caller must have set the content's size and mode before
  // this call.
  PSEmuPlane plane = content.BlankPlane();
  const size_t bytes = content.BytesPerSample();
  for (int32_t y = 0; y < content.height; ++y)
    for (int32_t x = 0; x < content.width; ++x) {
      // The seed shifts the whole pattern, so planes of different seeds can be told apart: x = 1,
      // y = 2, seed = 3 gives 9 + 10 + 120 = 139. Seeds 0 to 9 give ten different shifts modulo
      // 256; seed 7, for example, shifts by 280 - 256 = 24.
      const uint32_t v8 = static_cast<uint32_t>((x * 9 + y * 5 + seed * 40) % 256);
      uint8_t* at = plane.bytes.data() + (static_cast<size_t>(y) * content.width + x) * bytes;
      if (bytes == 1) *at = static_cast<uint8_t>(v8);
      else {
        // The largest 8-bit value, 255, becomes 255 * 128 = 32640, so the 16-bit pattern stays
        // below the host's top of 32768.
        const uint16_t v = static_cast<uint16_t>(v8 * 128);  // inside 0..32768
        // The buffer is bytes, so the sample is copied in rather than written through a uint16_t
        // pointer, which would break the aliasing rules of the language.
        std::memcpy(at, &v, 2);
      }
    }
  return plane;
}

// Background, "Middle" (with a mask) and a hidden "Top"; one alpha channel.
PSEmuContent Layered(int32_t mode) {
  PSEmuContent content;
  // Size, mode and colour planes are set first because Pattern sizes its loops and its samples
  // from them.
  content.width = 24;
  content.height = 18;
  content.mode = mode;
  content.colourPlanes = PSEmuColourPlanesOfMode(mode);
  content.hResolution = content.vResolution = 72.0;
  PSEmuLayer background;
  background.id = 1;
  background.name = u"Background";
  background.background = true;
  // Seeds are shared out so that swapped channels or layers show up as wrong bytes: with three
  // colour planes the background takes 0 to 2, "Middle" 3 to 5, "Top" 6 to 8 and the alpha channel
  // 9. The mask's seed 7 repeats one of the seeds of "Top".
  for (int c = 0; c < content.colourPlanes; ++c) background.colour.push_back(Pattern(content, c));
  content.layers.push_back(background);
  for (int l = 0; l < 2; ++l) {
    PSEmuLayer layer = content.NewLayer(l == 0 ? u"Middle" : u"Top");
    // The layer must start with no colour planes, since the loop appends one per channel; planes
    // left in place would come first and shift the channel indexes that the tests compare.
    layer.colour.clear();
    for (int c = 0; c < content.colourPlanes; ++c) layer.colour.push_back(Pattern(content, 3 + l * 3 + c));
    layer.transparency = content.FullPlane();
    if (l == 0) {
      layer.hasMask = true;
      layer.mask = Pattern(content, 7);
    } else {
      layer.visible = false;
    }
    content.layers.push_back(layer);
  }
  PSEmuAlpha alpha;
  alpha.name = u"Alpha 1";
  alpha.plane = Pattern(content, 9);
  content.alphas.push_back(alpha);
  // The hidden "Top" is the target layer, so a run starts with an invisible layer selected.
  content.targetIDs = {content.layers.back().id};
  return content;
}

// The engine's own scale of one plane to twice its size, with the settings the run uses:
// no grain, no sharpening and the default texture values. The scaler's settings are
// process-wide and every run leaves its own behind, so each value a run sets is set here
// too rather than taken from whatever ran before; they are put back afterwards.
std::vector<uint8_t> EngineScale(const PSEmuPlane& plane, int32_t width, int32_t height, int32_t bytes, bool planar) {
  // The caller's settings are read before anything is changed and written back at the end. The
  // checks between are EXPECT, not ASSERT, so a failed one does not skip the closing calls or the
  // restore.
  STScaleControlStruct kept = {};
  STGetScaleControlStruct(&kept);
  // Starting from the current record keeps its size field and whatever fields are not set below.
  STScaleControlStruct control = kept;
  control.MultiThreaded = 1;
  control.FilmGrain = 0;
  control.Sharpen = 0;
  VTTextureSettings{}.applyTo(control);
  STSetScaleControlStruct(&control);
  uint64_t scaler = 0;
  EXPECT_EQ(STOpenScaler(&scaler), 0);
  STStartScaleStruct start = {};
  start.StructSize = sizeof start;
  start.InputWidth = static_cast<uint32_t>(width);
  start.InputHeight = static_cast<uint32_t>(height);
  start.OutputWidth = static_cast<uint32_t>(2 * width);
  start.OutputHeight = static_cast<uint32_t>(2 * height);
  // The format follows two choices, sample depth and the planar flag. The tests pass planar as
  // true for layer channels and false for alpha channels, and must keep doing so, because the
  // expected bytes are those of the format asked for here.
  start.PixelFormat = bytes == 1 ? (planar ? 0x110Eu : 0x210Eu) : (planar ? 0x1115u : 0x2115u);
  start.Banded = 0;
  EXPECT_EQ(STStartScale(scaler, &start), 0);
  // Twice the width by twice the height is four times the samples: 24 x 18 at 16 bits gives 4 *
  // 432 * 2 = 3456 bytes.
  std::vector<uint8_t> out(static_cast<size_t>(4 * width * height * bytes));
  // The step structure takes pointers to non-const data, hence the cast; the plane is passed as
  // input and belongs to the caller.
  void* in[1] = {const_cast<uint8_t*>(plane.bytes.data())};
  void* outPlanes[1] = {out.data()};
  // Row lengths are in bytes, not samples. A 24 pixel wide 16-bit plane has input rows of 48 bytes
  // and output rows of 96.
  uint32_t inRow = static_cast<uint32_t>(width * bytes), outRow = static_cast<uint32_t>(2 * width * bytes);
  STScaleImageStruct step = {};
  step.StructSize = sizeof step;
  step.InputPlanes = in;
  step.InputRowBytes = &inRow;
  step.OutputPlanes = outPlanes;
  step.OutputRowBytes = &outRow;
  step.StepMode = 2;
  // A single step carries the whole image, so the scaler is ended and closed straight after it and
  // the planes need not outlive this call.
  EXPECT_EQ(STScaleImage(scaler, &step), 0);
  STEndScale(scaler);
  STCloseScaler(scaler);
  STSetScaleControlStruct(&kept);
  return out;
}

// A run that failed or was cancelled leaves the document as it was and no scratch folder.
void ExpectDocumentKeptAndNoScratch(const PSEmuContent& before) {
  // A run works on the host's current document in place, so that is the one compared with the copy
  // the test made before it. Of each layer's colour the first channel stands for the rest.
  const PSEmuContent& after = PSEmulatorHost::CurrentDocument()->content;
  EXPECT_EQ(after.width, before.width);
  EXPECT_EQ(after.height, before.height);
  // The counts are asserted because the loops index both lists by the positions of `before`. An
  // ASSERT in a helper returns from the helper alone; the calling test goes on after it.
  ASSERT_EQ(after.layers.size(), before.layers.size());
  for (size_t l = 0; l < before.layers.size(); ++l) {
    EXPECT_EQ(after.layers[l].colour[0].bytes, before.layers[l].colour[0].bytes) << l;
    EXPECT_EQ(after.layers[l].visible, before.layers[l].visible) << l;
  }
  ASSERT_EQ(after.alphas.size(), before.alphas.size());
  for (size_t a = 0; a < before.alphas.size(); ++a) {
    EXPECT_EQ(after.alphas[a].plane.bytes, before.alphas[a].plane.bytes) << a;
    // Visibility is compared as well as pixels, for layers and alpha channels alike, so a run that
    // shows or hides one on the way has to put it back when it fails.
    EXPECT_EQ(after.alphas[a].visible, before.alphas[a].visible) << a;
  }
  // One byte beyond the longest path leaves room for the terminating zero.
  char scratch[kVTMaxPath + 1];
  ASSERT_EQ(VTFileUtils::getScratchDirPath(scratch), 0);
  EXPECT_EQ(VTFileUtils::fileExists(scratch), 0);
}

// Shared ground of the resize tests: the automation and the filter are registered with the
// emulated host under the event names that PlayEngine and the filter tests look up. The automation
// drives the run by playing the filter's commands, so a whole resize needs both registered.
class EngineResizeTest : public HostFixture {
 protected:
  // Tests that loop over several documents call this again by hand after resetting the host,
  // because the registrations must be made anew for the fresh host. A failed ASSERT here returns
  // from SetUp, not from such a test.
  void SetUp() override {
    HostFixture::SetUp();
    ASSERT_EQ(PSEmulatorHost::RegisterAutomation(kVTEngineAutomationEventID, &VTActionEntry, "Corvane Resize Engine"), 0);
    ASSERT_EQ(PSEmulatorHost::RegisterFilter(kVTEngineFilterEventID, &VTFilterEntry, "Corvane Resize Engine Filter"), 0);
  }
  // Looks up the number of the automation's event from its text name, plays the JSON descriptor on
  // the current document and returns the host's result code, 0 for success. A document must be
  // open already. The host's error text is dropped; the reply is copied out when the caller gives
  // a string for it.
  int32_t PlayEngine(const std::string& json, std::string* resultJson = nullptr) {
    uint32_t event = 0;
    EXPECT_EQ(PSEmulatorHost::EventFromText(std::string("$") + kVTEngineAutomationEventID, &event), 0);
    std::string result, error;
    // Dialogs are silenced, so the run takes its values from the descriptor and does not wait for
    // a user.
    const int32_t played = PSEmulatorHost::PlayJson(event, json, plugInDialogSilent, result, error);
    if (resultJson) *resultJson = result;
    return played;
  }
};

TEST_F(EngineResizeTest, TwiceTheSizeLayeredDocument) {
  // Mode 3 is RGB at 8 bits and mode 11 RGB at 16 bits, which gives the same run with one and with
  // two bytes per sample.
  for (int32_t mode : {3, 11}) {
    SCOPED_TRACE(mode);
    // The second round must not see the document or registrations of the first. The suite pointer
    // is taken after the reset and before SetUp, since the registered entry points work through
    // it.
    PSEmulatorHost::Reset();
    sSPBasic = PSEmulatorHost::BasicSuite();
    SetUp();
    const PSEmuContent before = Layered(mode);
    Open(before);
    std::string result;
    ASSERT_EQ(PlayEngine(kTwice, &result), 0);
    const PSEmuContent& after = PSEmulatorHost::CurrentDocument()->content;
    // The sizes and the layer count are asserted, not expected, because the comparisons below
    // index layers and planes on the strength of them.
    ASSERT_EQ(after.width, 48);
    ASSERT_EQ(after.height, 36);
    ASSERT_EQ(after.layers.size(), 3u);
    EXPECT_EQ(after.layers[1].name, u"Middle");
    EXPECT_EQ(after.layers[2].name, u"Top");
    EXPECT_TRUE(after.layers[1].hasMask);
    // The mask is checked by size alone: it has to cover the doubled canvas of 48 x 36 samples at
    // the document's depth. Its pixels are not compared.
    EXPECT_EQ(after.layers[1].mask.bytes.size(), after.PlaneBytes());
    EXPECT_TRUE(after.layers[1].visible);
    EXPECT_FALSE(after.layers[2].visible);  // hidden again after its pixels were written
    ASSERT_EQ(after.alphas.size(), 1u);
    EXPECT_FALSE(after.alphas[0].visible);
    const int32_t bytes = static_cast<int32_t>(before.BytesPerSample());
    // Each layer channel must match a scale of the channel as it was before the run, byte for
    // byte. That also proves the channels were written back in their own order, since their
    // patterns differ.
    for (size_t l = 0; l < 3; ++l)
      for (int c = 0; c < before.colourPlanes; ++c)
        EXPECT_EQ(after.layers[l].colour[static_cast<size_t>(c)].bytes,
                  EngineScale(before.layers[l].colour[static_cast<size_t>(c)], 24, 18, bytes, true))
            << "layer " << l << " channel " << c;
    // The alpha channel is expected from the non-planar format, unlike the layer channels above.
    EXPECT_EQ(after.alphas[0].plane.bytes, EngineScale(before.alphas[0].plane, 24, 18, bytes, false));
    // The run leaves no scratch files behind.
    char scratch[kVTMaxPath + 1];
    ASSERT_EQ(VTFileUtils::getScratchDirPath(scratch), 0);
    EXPECT_EQ(VTFileUtils::fileExists(scratch), 0);
  }
}

// One RGB background of smooth ramps of two slopes (blocks of little variance, below and
// above the default threshold) and fine detail (blocks the zoom's domain search places).
PSEmuContent Ramps() {
  PSEmuContent content;
  content.width = 48;
  // These sizes come back as constants in the test that uses the document: a doubled plane is 96 x
  // 64, or 6144 bytes.
  content.height = 32;
  content.mode = 3;
  content.colourPlanes = PSEmuColourPlanesOfMode(3);
  content.hResolution = content.vResolution = 72.0;
  PSEmuLayer background;
  background.id = 1;
  background.name = u"Background";
  background.background = true;
  for (int c = 0; c < content.colourPlanes; ++c) {
    PSEmuPlane plane = content.BlankPlane();
    for (int32_t y = 0; y < content.height; ++y)
      for (int32_t x = 0; x < content.width; ++x) {
        // Columns 0 to 15 rise by 1 a pixel from 60 to at most 60 + 15 + 15 = 90. Columns 16 to 31
        // rise by 4, from 20 to at most 20 + 60 + 31 = 111. The rest mixes products and an
        // exclusive or into detail masked to 8 bits; the channel number enters there and nowhere
        // else, so the ramps are alike in the three channels.
        int v = x < 16 ? 60 + x + y / 2 : x < 32 ? 20 + 4 * (x - 16) + y : ((x * 37 + y * 91 + c * 11) ^ (x * y)) & 0xff;
        plane.bytes[static_cast<size_t>(y) * content.width + x] = static_cast<uint8_t>(v);
      }
    background.colour.push_back(plane);
  }
  content.layers.push_back(background);
  content.targetIDs = {1};
  return content;
}

// The texture values of the action ('vtBS' texture, 'vtTD' threshold, 'vtTS' smoothness)
// reach the doubled pixels: each changes them, and the engine's defaults give the engine's
// own doubling.
TEST_F(EngineResizeTest, TheActionsTextureValuesChangeTheDoubledPixels) {
  // Runs one doubling on a freshly reset host and returns the bytes of all colour planes end to
  // end, 3 * 6144 = 18432 for this document. A fresh host per call keeps the document of one run
  // out of the next; the scaler's process-wide settings are not reset, which the last check relies
  // on.
  auto doubled = [&](int texture, int threshold, int smoothness) {
    PSEmulatorHost::Reset();
    sSPBasic = PSEmulatorHost::BasicSuite();
    SetUp();
    Open(Ramps());
    const std::string json = std::string(R"([["vtBP", {"enum": ["tyBP", "bpMN"]}], ["vtHM", {"float": 2.0}],)") +
                             R"( ["vtVM", {"float": 2.0}], ["vtBS", {"int": )" + std::to_string(texture) +
                             R"(}], ["vtTD", {"int": )" + std::to_string(threshold) + R"(}], ["vtTS", {"int": )" +
                             std::to_string(smoothness) + "}]]";
    EXPECT_EQ(PlayEngine(json), 0);
    const PSEmuContent& after = PSEmulatorHost::CurrentDocument()->content;
    EXPECT_EQ(after.width, 96);
    std::vector<uint8_t> all;
    for (const PSEmuPlane& plane : after.layers.at(0).colour) all.insert(all.end(), plane.bytes.begin(), plane.bytes.end());
    return all;
  };
  const std::vector<uint8_t> plain = doubled(3, 25, 0);
  // The slice below reads 96 * 64 bytes from the start, so an empty result has to stop the test
  // here.
  ASSERT_FALSE(plain.empty());
  const PSEmuContent ramps = Ramps();
  // The first 6144 bytes are the first channel, which is compared with the engine's own scale at
  // its default texture values.
  EXPECT_EQ(std::vector<uint8_t>(plain.begin(), plain.begin() + 96 * 64),
            EngineScale(ramps.layers[0].colour[0], 48, 32, 1, true));
  const struct {
    const char* what;
    // Each case moves one value away from the plain 3, 25, 0 and leaves the other two, so a
    // difference in the pixels can be laid to that value.
    int texture, threshold, smoothness;
  } cases[] = {{"texture", 6, 25, 0}, {"threshold", 3, 100, 0}, {"smoothness", 3, 25, 100}};
  for (const auto& c : cases) EXPECT_NE(plain, doubled(c.texture, c.threshold, c.smoothness)) << c.what;
  // The scaler's settings outlive a run: one run after others of other texture values
  // doubles as the first did, with nothing of theirs.
  EXPECT_EQ(plain, doubled(3, 25, 0));
}

}  // namespace

namespace {

// A filter standing in for the engine filter that answers the k-th play (counted from 1)
// as cancelled and hands every other play to the engine filter.
int gPlays = 0;
// Which play to cancel. Plays count from 1, so with 0 here no play is cancelled once the first
// Prepare has been counted.
int gCancelAt = 0;
// The chosen play is kept from the engine filter for all its selectors, not just Start, so the
// filter never makes an object for a play that will not finish.
void CancellingFilter(int16_t selector, void* parameters, intptr_t* data, int16_t* result) {
  // Prepare comes once at the head of a play, which makes it the selector to count on; counting at
  // Start would come too late to hold back the play's Prepare.
  if (selector == filterSelectorPrepare) ++gPlays;
  if (gPlays == gCancelAt) {
    *result = selector == filterSelectorStart ? static_cast<int16_t>(userCanceledErr) : 0;
    return;
  }
  VTFilterEntry(selector, parameters, data, result);
}

// Texts of the alerts raised since the last clear. It is shared by the tests below, so each one
// clears it before the play whose alerts it checks.
std::vector<std::string> gAlerts;
// Takes the place of the message box while installed, so an alert is noted instead of shown. The
// first string is ignored. Tests remove the handler after their plays, because it is set for the
// whole process.
void RecordAlert(CFStringRef, CFStringRef text) { gAlerts.push_back(zrtest::Utf8(text)); }

// Adds nothing to the base fixture but a test suite name of its own.
class EngineCancelTest : public EngineResizeTest {};

TEST_F(EngineCancelTest, CancelAtEachCommandLeavesTheDocumentUnchanged) {
  // Plays: 'GtIm', 'SvAl', 'SvLy', 'WrAl', then 'WrLy' for each of the three layers.
  for (int at = 1; at <= 7; ++at) {
    SCOPED_TRACE(at);
    PSEmulatorHost::Reset();
    sSPBasic = PSEmulatorHost::BasicSuite();
    // Registered by hand instead of through SetUp, because the filter's event must lead to
    // CancellingFilter and not to the engine filter.
    ASSERT_EQ(PSEmulatorHost::RegisterAutomation(kVTEngineAutomationEventID, &VTActionEntry, "Engine"), 0);
    ASSERT_EQ(PSEmulatorHost::RegisterFilter(kVTEngineFilterEventID, &CancellingFilter, "Engine Filter"), 0);
    // The count restarts in each round, so `at` names the same command whatever the rounds before
    // it played. With at = 5, the reads and the alpha write go through and the first layer write
    // is cancelled.
    gPlays = 0;
    gCancelAt = at;
    const PSEmuContent before = Layered(3);
    Open(before);
    EXPECT_EQ(PlayEngine(kTwice), userCanceledErr);
    EXPECT_EQ(gPlays, at);  // nothing was played after the cancel
    ExpectDocumentKeptAndNoScratch(before);
  }
  // The global outlives the test, so the cancel is switched off again for whatever uses the filter
  // next.
  gCancelAt = 0;
}

TEST_F(EngineResizeTest, UserCancelDuringAWriteIsACancel) {
  Open(Layered(3));
  PSEmulatorHost::SetUserCancels(true);
  ZRUtilsSetMessageBoxHandler(&RecordAlert);
  gAlerts.clear();
  EXPECT_EQ(PlayEngine(kTwice), userCanceledErr);
  ZRUtilsSetMessageBoxHandler(nullptr);
  PSEmulatorHost::SetUserCancels(false);
  EXPECT_TRUE(gAlerts.empty());  // a cancel is never shown
  EXPECT_EQ(PSEmulatorHost::CurrentDocument()->content.width, 24);
}

TEST_F(EngineResizeTest, AScratchFileThatCannotBeWrittenFailsTheRunAndKeepsTheDocument) {
  // Every scratch record is larger than the cap, as on a full disk: the run must fail with
  // the write's error instead of resizing from files that came up short.
  const PSEmuContent before = Layered(3);
  Open(before);
  int32_t played = 0;
  {
    // The limit applies while `capped` lives, so the inner block ends right after the play. The
    // later checks and the test program's own files are then no longer under it.
    enginetest::FileSizeLimit capped(100000);
    ASSERT_TRUE(capped.set());
    played = PlayEngine(kTwice);
  }
  // EFBIG is what POSIX gives for a write past the file size limit, and it has to come out of the
  // run as it was, not as some general failure.
  EXPECT_EQ(played, EFBIG);
  ExpectDocumentKeptAndNoScratch(before);
}

TEST_F(EngineResizeTest, BatchParametersAreRecordedAndReplayed) {
  Open(Layered(3));
  // The size is given in pixels this time: 36 x 27 is 1.5 times 24 x 18 on both sides. Grain is
  // switched off and sharpening on, which decides the keys the recorded step may hold.
  const char* sharpened =
      R"([["vtBP", {"enum": ["tyBP", "bpPD"]}], ["vtPW", {"int": 36}], ["vtPH", {"int": 27}], ["vtCP", {"bool": true}],)"
      R"( ["vtGE", {"bool": false}], ["vtSE", {"bool": true}], ["vtSM", {"int": 2}], ["vtSR", {"int": 3}],)"
      R"( ["vtSA", {"int": 150}], ["vtST", {"int": 10}], ["vtSS", {"int": 5}],)"
      R"( ["vtBS", {"int": 4}], ["vtTD", {"int": 30}], ["vtTS", {"int": 7}]])";
  ASSERT_EQ(PlayEngine(sharpened), 0);
  EXPECT_EQ(PSEmulatorHost::CurrentDocument()->content.width, 36);
  EXPECT_EQ(PSEmulatorHost::CurrentDocument()->content.height, 27);
  // The descriptor the automation left: the size keys of its mode, the five sharpening
  // keys, no grain keys, then the three algorithm values.
  ASSERT_EQ(PSEmulatorHost::RecordedActionCount(), 1u);
  const std::vector<std::string> log = PSEmulatorHost::Recording();
  std::string recorded;
  // The recording can hold other lines, so the wanted one is picked by two keys of the batch
  // descriptor. If several lines match, the last one wins.
  for (const std::string& line : log)
    if (line.find("vtBP") != std::string::npos && line.find("vtSE") != std::string::npos) recorded = line;
  ASSERT_FALSE(recorded.empty());
  std::vector<std::string> order;
  for (const char* key : {"vtBP", "vtPW", "vtPH", "vtCP", "vtSE", "vtSM", "vtSR", "vtSA", "vtST", "vtSS", "vtBS", "vtTD", "vtTS"})
    order.push_back(key);
  size_t at = 0;
  for (const std::string& key : order) {
    // Each search starts where the previous key was found, so a key that stands earlier in the
    // text is not found and the order is checked along with presence. The quotes keep a key from
    // matching inside other text.
    const size_t found = recorded.find("\"" + key + "\"", at);
    ASSERT_NE(found, std::string::npos) << key << " in " << recorded;
    at = found;
  }
  // With grain off, neither the switch nor the strength may be recorded, although the played
  // descriptor did carry vtGE as false.
  EXPECT_EQ(recorded.find("vtGE"), std::string::npos);
  EXPECT_EQ(recorded.find("vtGS"), std::string::npos);
  // Replaying the recorded step resizes by the same parameters again.
  ASSERT_EQ(PSEmulatorHost::ReplayAction(0, plugInDialogSilent), 0);
  // The recorded size is in pixels and not a factor, so a replay on the document that is already
  // 36 x 27 gives 36 again instead of growing it further.
  EXPECT_EQ(PSEmulatorHost::CurrentDocument()->content.width, 36);
}

TEST_F(EngineResizeTest, TheFilterChecksItsDocumentAndCommand) {
  struct Case {
    const char* name;
    int32_t width, height, mode;
    std::string descriptor;
    std::string alert;  // empty: none
    bool reply;
  };
  // The command "Xxxx" serves as a probe: it raises no alert of its own, so an alert in a case
  // that uses it comes from the document check. A side of 3 is refused and 4 x 4 passes, which
  // pins the smallest size from both sides.
  const std::vector<Case> cases = {
      {"no command", 8, 8, 3, R"([["Nm  ", {"string": "x"}]])", "Error 1717723506", false},
      {"forged record", 8, 8, 3, R"([["Cmd ", {"enum": ["TCmd", "GtIm"]}], ["ggsd", {"int64": "4096"}]])", "Bad Param Error", false},
      {"unknown command", 8, 8, 3, R"([["Cmd ", {"enum": ["TCmd", "Xxxx"]}]])", "", false},
      {"too narrow", 3, 100, 3, R"([["Cmd ", {"enum": ["TCmd", "Xxxx"]}]])", "Error 4056", false},
      {"smallest", 4, 4, 3, R"([["Cmd ", {"enum": ["TCmd", "Xxxx"]}]])", "", false},
      {"indexed", 8, 8, 2, R"([["Cmd ", {"enum": ["TCmd", "Xxxx"]}]])", "Error 4054", false},
      {"32-bit", 8, 8, 16, R"([["Cmd ", {"enum": ["TCmd", "Xxxx"]}]])", "Error 4054", false},
  };
  ZRUtilsSetMessageBoxHandler(&RecordAlert);
  for (const Case& c : cases) {
    PSEmulatorHost::Reset();
    sSPBasic = PSEmulatorHost::BasicSuite();
    ASSERT_EQ(PSEmulatorHost::RegisterFilter(kVTEngineFilterEventID, &VTFilterEntry, "Engine Filter"), 0);
    // The sample values do not matter, so every sample is 1; size and mode are what the filter
    // looks at.
    Open(enginetest::Content(c.width, c.height, c.mode, [](int32_t, int32_t, int32_t) { return 1u; }));
    gAlerts.clear();
    uint32_t event = 0;
    ASSERT_EQ(PSEmulatorHost::EventFromText(std::string("$") + kVTEngineFilterEventID, &event), 0);
    std::string result, error;
    PSEmulatorHost::PlayJson(event, c.descriptor, plugInDialogSilent, result, error);
    // The whole list is compared, so a second alert fails the case just as a wrong or missing one
    // does.
    EXPECT_EQ(gAlerts, c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert}) << c.name;
    EXPECT_EQ(result.find("Rslt") != std::string::npos, c.reply) << c.name << ": " << result;
  }
  ZRUtilsSetMessageBoxHandler(nullptr);
}

TEST_F(EngineResizeTest, ABundleWithBothEntryPoints) {
  PSEmulatorHost::Reset();
  sSPBasic = PSEmulatorHost::BasicSuite();
  std::string error;
  // The bundle takes the place of the two registrations made by SetUp: the entry points must now
  // be found in it under the same event name, or PlayEngine has nothing to play.
  ASSERT_EQ(PSEmulatorHost::LoadBundle(zrTestPath("CORVANE_RESIZE_BUNDLE"), error), 0) << error;
  Open(Layered(3));
  ASSERT_EQ(PlayEngine(kTwice), 0);
  EXPECT_EQ(PSEmulatorHost::CurrentDocument()->content.width, 48);
  EXPECT_EQ(PSEmulatorHost::CurrentDocument()->content.height, 36);
}

}  // namespace

namespace {

TEST_F(EngineResizeTest, PshostRunResizesALayeredFileThroughTheBundle) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const PSEmuContent before = Layered(3);
  const std::string input = folder.filePath("in.psd").toStdString();
  const std::string output = folder.filePath("out.psd").toStdString();
  std::string error;
  ASSERT_EQ(CPSRunFiles::Save(before, u"in", input, error), 0) << error;
  QFile descriptor(folder.filePath("twice.json"));
  ASSERT_TRUE(descriptor.open(QIODevice::WriteOnly));
  descriptor.write(kTwice);
  // Closing writes out what is buffered; the tool is another process and reads the file by its
  // path.
  descriptor.close();
  QProcess process;
  process.start(zrTestPath("PSHOST_RUN"), {"--bundle", zrTestPath("CORVANE_RESIZE_BUNDLE"), "--open", QString::fromStdString(input), "--event",
                             QString("$") + kVTEngineAutomationEventID, "--descriptor", descriptor.fileName(), "--save",
                             QString::fromStdString(output)});
  // Allows two minutes. The exit code below has a meaning only once the process has finished.
  ASSERT_TRUE(process.waitForFinished(120000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  EXPECT_TRUE(process.readAllStandardOutput().startsWith("result 0 "));

  PSEmuContent saved;
  std::u16string title;
  ASSERT_EQ(CPSRunFiles::Open(output, saved, title, error), 0) << error;
  EXPECT_EQ(saved.width, 48);
  EXPECT_EQ(saved.height, 36);
  ASSERT_EQ(saved.layers.size(), 3u);
  EXPECT_EQ(saved.layers[1].name, u"Middle");
  EXPECT_EQ(saved.layers[2].name, u"Top");
  EXPECT_TRUE(saved.layers[1].hasMask);
  // The saved file is read back into a document and the first channel of each layer is compared at
  // one byte per sample, mode 3 being 8 bits deep.
  for (size_t l = 0; l < 3; ++l)
    EXPECT_EQ(saved.layers[l].colour[0].bytes, EngineScale(before.layers[l].colour[0], 24, 18, 1, true)) << l;
}

}  // namespace

namespace {

// What HostVersion answers, set anew for each case: an error code here and the version value
// beside it.
OSErr gVersionAnswer = 0;
intptr_t gVersion = 0;
// A property callback that knows one key, the host version, and answers an error for others. It
// stores the version even when it returns an error, so a filter that took the value without
// looking at the result would pass the limits of the wrong version.
OSErr HostVersion(PIType, PIType key, int32_t, intptr_t* simple, Handle*) {
  if (key != PSFourCC("vers")) return -30901;
  *simple = gVersion;
  return gVersionAnswer;
}

TEST(VTFilterTest, ImageSizeLimitsFollowTheHostVersion) {
  struct Case {
    int32_t width, height, major;
    bool readable;
    int32_t alertCode;  // 0: no alert
  };
  // The cases fix the edges of the size check. A side below 4 gives 4056. Past 30000 pixels it
  // depends on the version: 9 refuses 30001 with 4058 and 10 takes it. 300000 is allowed and
  // 300001 gives 4057. A version that cannot be read counts as an old one, so 30001 is refused
  // although the stored major is 10.
  const std::vector<Case> cases = {
      {4, 4, 10, true, 0},           {3, 100, 10, true, 4056},       {100, 3, 10, true, 4056},
      {30001, 10, 9, true, 4058},    {30001, 10, 10, true, 0},       {300001, 10, 12, true, 4057},
      {30001, 10, 10, false, 4058},  {300000, 300000, 18, true, 0},
  };
  ZRUtilsSetMessageBoxHandler(&RecordAlert);
  for (const Case& c : cases) {
    // The major version sits in the upper 16 bits, so version 10 is stored as 10 * 65536 = 655360.
    gVersion = static_cast<intptr_t>(c.major) << 16;
    gVersionAnswer = c.readable ? 0 : -30901;
    PropertyProcs properties = {1, 1, &HostVersion, nullptr};
    FilterBigDocumentStruct big = {};
    // A VPoint holds the vertical value first, hence height before width. Swapped, the cases with
    // unequal sides would test the other side.
    big.imageSize32 = VPoint{c.height, c.width};
    FilterRecord record = {};
    record.imageMode = 3;
    record.propertyProcs = &properties;
    record.bigDocumentData = &big;
    record.hostSig = PSFourCC("8BIM");
    gAlerts.clear();
    intptr_t data = 0;
    int16_t result = 0;
    // Past the size check the start needs a command descriptor this record lacks: that
    // failure is a bad parameter, not a size error.
    VTFilterEntry(filterSelectorStart, &record, &data, &result);
    EXPECT_EQ(data, 0);  // released after the failure
    // Exactly one alert is expected in every case, and the assertion guards the access to its text
    // below.
    ASSERT_EQ(gAlerts.size(), 1u) << c.width;
    EXPECT_EQ(gAlerts[0], c.alertCode ? "Error " + std::to_string(c.alertCode) : std::string("Bad Param Error"))
        << c.width << " x " << c.height << " v" << c.major;
  }
  ZRUtilsSetMessageBoxHandler(nullptr);
}

TEST(VTFilterTest, SixteenBitHalvingCoversPairs) {
  // 3 by 2 names six samples, of which the first three are halved: 2 to 1, 4 to 2 and 65535 to
  // 32767, the fraction dropped. The last three outputs keep the 1 they were set to, which shows
  // where the writing stops.
  const uint16_t source[6] = {2, 4, 65535, 32768, 7, 9};
  uint16_t out[6] = {1, 1, 1, 1, 1, 1};
  VTFilter::scaleToPhotoshop16(out, source, 3, 2);
  EXPECT_EQ((std::vector<uint16_t>(out, out + 6)), (std::vector<uint16_t>{1, 2, 32767, 1, 1, 1}));
  VTFilter::scaleToPhotoshop16(out, source, 1, 1);  // fewer than two samples: nothing
  EXPECT_EQ(out[0], 1);
}

}  // namespace

namespace {

// Stands in for the engine filter: notes each command and whether it carried 'Path', and
// answers 'Rslt' 0 (filling the scene record with a 1:1 scene of the document).
std::vector<std::string> gCommands;
// Set while the scene command is being played, because the automation's batch settings have to be
// alive at that moment and need not be afterwards.
bool gBatchSettingsLive = false;
void RecordingFilter(int16_t selector, void* parameters, intptr_t*, int16_t* result) {
  *result = 0;
  // The work of a play is done at Start; the other selectors are answered with success and nothing
  // more, so each play is noted once.
  if (selector != filterSelectorStart) return;
  auto* record = static_cast<FilterRecord*>(parameters);
  const PSActionDescriptorProcs* d = nullptr;
  const void* raw = nullptr;
  record->sSPBasic->AcquireSuite(kPSActionDescriptorSuite, 3, &raw);
  d = static_cast<const PSActionDescriptorProcs*>(raw);
  PIActionDescriptor command = nullptr;
  // The command arrives as a flat handle in the record and has to be turned into a descriptor
  // before its keys can be read. The descriptor made here is freed at the end.
  d->HandleToDescriptor(record->descriptorParameters->descriptor, &command);
  DescriptorEnumTypeID type = 0;
  DescriptorEnumID value = 0;
  d->GetEnumerated(command, kVTCommandKey, &type, &value);
  Boolean hasPath = false;
  d->HasKey(command, PSFourCC("Path"), &hasPath);
  // The four bytes are read in memory order, which on a little-endian machine turns the code
  // round: 'GtIm' is noted as "mItG". The strings expected by the test are written that way.
  gCommands.push_back(std::string(reinterpret_cast<const char*>(&value), 4) + (hasPath ? "+Path" : ""));
  if (value == kVTCmdGetScene) {
    void* object = nullptr;
    // The descriptor carries a token and not the object itself; the lookup gives the automation's
    // own scene record, so what is written below is seen by the automation when the play returns.
    if (PSLiveObjectGet(d, command, kVTKeyGetScene, kVTKeyGetScene, &object) == 0) {
      auto* scene = static_cast<VTGetSceneData*>(object);
      gBatchSettingsLive = FilterBatchSettings::IsObjectOK(scene->batchSettings);
      // Both magnifications are 1 and the scene covers the document from its origin, so the
      // automation has a usable scene and goes on to the commands that follow.
      scene->scene = VTScene{1, 1, 0, 0, static_cast<float>(record->bigDocumentData->imageSize32.h),
                             static_cast<float>(record->bigDocumentData->imageSize32.v)};
      scene->resolution = 72;
    }
  }
  PIActionDescriptor reply = nullptr;
  d->Make(&reply);
  d->PutInteger(reply, kVTResultKey, 0);
  // The handle that came in is disposed before its field is overwritten with the reply's handle;
  // otherwise nothing would refer to it any more and it would leak.
  record->handleProcs->disposeProc(record->descriptorParameters->descriptor);
  d->AsHandle(reply, &record->descriptorParameters->descriptor);
  d->Free(reply);
  d->Free(command);
  record->sSPBasic->ReleaseSuite(kPSActionDescriptorSuite, 3);
}

TEST_F(EngineResizeTest, ThePresetPathTravelsWithEveryCommand) {
  PSEmulatorHost::Reset();
  sSPBasic = PSEmulatorHost::BasicSuite();
  ASSERT_EQ(PSEmulatorHost::RegisterAutomation(kVTEngineAutomationEventID, &VTActionEntry, "Engine"), 0);
  ASSERT_EQ(PSEmulatorHost::RegisterFilter(kVTEngineFilterEventID, &RecordingFilter, "Engine Filter"), 0);
  Open(Layered(3));
  gCommands.clear();
  gBatchSettingsLive = false;
  ASSERT_EQ(PlayEngine(R"([["Path", {"string": "file:///tmp/ProxyPreset.vtp"}]])"), 0);
  // Two pixel layers above the background, one alpha channel: every command with 'Path'.
  EXPECT_EQ(gCommands, (std::vector<std::string>{"mItG+Path", "lAvS+Path", "yLvS+Path", "lArW+Path", "yLrW+Path",
                                                 "yLrW+Path", "yLrW+Path"}));
  EXPECT_TRUE(gBatchSettingsLive);  // the scene record names the automation's live batch settings
}

}  // namespace

namespace {

TEST_F(EngineResizeTest, TheSceneCarriesTheSettingsIntoTheControlRecord) {
  Open(Layered(3));
  VTGetSceneData data = {};
  // The batch values give a size in pixels, sharpening and grain, all different from zero, so a
  // field that is not carried over shows up as 0 in the checks below.
  data.batch.valid = true;
  data.batch.sizeMode = 3;
  data.batch.width = 36;
  data.batch.height = 27;
  data.batch.sharpenEnabled = true;
  data.batch.sharpenMethod = 2;
  data.batch.sharpenRadius = 3;
  data.batch.sharpenAmount = 150;
  data.batch.sharpenHighlight = 10;
  data.batch.sharpenShadow = 5;
  data.batch.grainEnabled = true;
  data.batch.grainStrength = 60;
  data.batch.biasY = 4;
  // The token makes `data` known to the filter for as long as the token lives. It is declared
  // after `data` and so destroyed before it, which keeps it from naming a record that is gone.
  PSLiveObjectToken token(&data, kVTKeyGetScene);
  uint32_t event = 0;
  ASSERT_EQ(PSEmulatorHost::EventFromText(std::string("$") + kVTEngineFilterEventID, &event), 0);
  std::string result, error;
  // The token goes in as text. A 64-bit number read from JSON as a double could lose its low
  // digits, and the filter would then look up another token.
  const std::string json = R"([["Cmd ", {"enum": ["TCmd", "GtIm"]}], ["ggsd", {"int64": ")" + std::to_string(token.token()) + R"("}]])";
  ASSERT_EQ(PSEmulatorHost::PlayJson(event, json, plugInDialogSilent, result, error), 0) << error;
  EXPECT_NE(result.find(R"(["Rslt",{"int":0}])"), std::string::npos) << result;
  // 36 / 24 and 27 / 18 are both 1.5. The scene's width below stays that of the source, 24, while
  // the batch width is that of the result.
  EXPECT_FLOAT_EQ(data.scene.hmag, 1.5f);
  EXPECT_FLOAT_EQ(data.scene.vmag, 1.5f);
  EXPECT_EQ(data.scene.width, 24.0f);
  EXPECT_EQ(data.batch.width, 36);
  EXPECT_EQ(data.batch.height, 27);
  EXPECT_EQ(data.resolution, 72);
  EXPECT_EQ(data.control.StructSize, sizeof(STScaleControlStruct));
  EXPECT_EQ(data.control.Sharpen, 1);
  EXPECT_EQ(data.control.SharpenMethod, 2u);  // as the settings give it
  EXPECT_EQ(data.control.SharpenRadius, 3u);
  // The settings hold whole percentages and the control record fractions: 150 becomes 1.5, 10
  // becomes 0.10 and 5 becomes 0.05. The grain strength is handed on unscaled.
  EXPECT_DOUBLE_EQ(data.control.SharpenAmount, 1.5);
  EXPECT_DOUBLE_EQ(data.control.SharpenHighThreshold, 0.10);
  EXPECT_DOUBLE_EQ(data.control.SharpenLowThreshold, 0.05);
  EXPECT_EQ(data.control.FilmGrain, 1);
  EXPECT_EQ(data.control.GrainAmount, 60u);
  EXPECT_EQ(data.batch.biasY, 4);
}

}  // namespace

namespace {

TEST(VTActionEntryTest, ObjectsLiveFromTheFirstMessageToUnload) {
  SPInterfaceMessage message = {};
  message.d.basic = nullptr;
  EXPECT_EQ(VTActionEntry("SP Interface", "About", nullptr), 0);  // no message: nothing
  EXPECT_EQ(VTActionEntry("SP Interface", "About", &message), 0);
  // The entry point stores its object in the message, and the caller passes the same message in
  // every time. The address is kept to tell a reused object from a new one.
  void* first = message.d.globals;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(VTActionEntry("SP Interface", "Startup", &message), 0);
  EXPECT_EQ(message.d.globals, first);  // kept between calls
  // A caller the plug-in does not answer gets an error code, yet the object stays, so a stray
  // message does not end a session.
  EXPECT_EQ(VTActionEntry("PS Photoshop", "About", &message), kVTErrNoMessage);
  EXPECT_EQ(message.d.globals, first);
  EXPECT_EQ(VTActionEntry("SP Access", "Unload", &message), 0);
  EXPECT_EQ(message.d.globals, nullptr);  // deleted on unload
  EXPECT_EQ(VTActionEntry("SP Access", "Reload", &message), 0);
  EXPECT_NE(message.d.globals, nullptr);  // the next call makes a new one
  EXPECT_EQ(VTActionEntry("SP Access", "Unload", &message), 0);
  // An object this load did not make is refused and never touched; unload forgets it.
  int foreign = 0;
  // The address of a local int stands for a pointer made elsewhere. Freeing it or calling through
  // it would go wrong at once, so the checks depend on the entry point comparing it with what it
  // made itself.
  message.d.globals = &foreign;
  EXPECT_EQ(VTActionEntry("SP Interface", "About", &message), kVTErrBadParam);
  EXPECT_EQ(message.d.globals, &foreign);
  EXPECT_EQ(VTActionEntry("SP Access", "Unload", &message), kVTErrBadParam);
  EXPECT_EQ(message.d.globals, nullptr);
}

TEST(VTFilterEntryTest, SelectorsKeepOrReleaseTheObject) {
  FilterBigDocumentStruct big = {};
  // The rectangles start at 5 so that the zeros after Continue can be seen to have been written.
  // The result likewise starts at -1, which no successful call leaves behind.
  big.inRect32 = VRect{0, 0, 5, 5};
  big.outRect32 = VRect{0, 0, 5, 5};
  FilterRecord record = {};
  record.bigDocumentData = &big;
  intptr_t data = 0;
  int16_t result = -1;
  VTFilterEntry(filterSelectorParameters, &record, &data, &result);
  EXPECT_EQ(result, 0);
  EXPECT_NE(data, 0);
  VTFilterEntry(filterSelectorContinue, &record, &data, &result);
  EXPECT_EQ(result, 0);
  EXPECT_NE(data, 0);  // continue keeps it
  // The flag tells the host to take the 32-bit rectangles, so the empty ones set there are the
  // ones it acts on.
  EXPECT_EQ(big.PluginUsing32BitCoordinates, 1);
  EXPECT_EQ(big.inRect32.right, 0);  // no pixels asked: the host ends the loop
  EXPECT_EQ(big.outRect32.bottom, 0);
  VTFilterEntry(filterSelectorFinish, &record, &data, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(data, 0);  // finish releases it
  // For About the host passes an AboutRecord in place of a FilterRecord, so the entry point must
  // look at the selector before it uses the parameter. No object is made for it, and `data` stays
  // 0.
  AboutRecord about = {};
  VTFilterEntry(filterSelectorAbout, &about, &data, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(data, 0);
}

}  // namespace

namespace {

// The preset the application hands back for a resize by `mag`: the settings model's keys as
// the model saves them, with the application's magnification and unscaled-crop keys (the
// whole image) added. `edit` may change the dictionary before it is written out.
QByteArray ResizePreset(int32_t width, int32_t height, double mag,
                        const std::function<void(CFMutableDictionaryRef)>& edit = nullptr) {
  // The model is set up on the given image size, which has to be that of the document the preset
  // will be used on, since the unscaled crop is written from the same numbers.
  VTPSFilterRecordDataSource source;
  ScaleDialogModel model;
  EXPECT_EQ(model.Init(&source, width, height, 72.0, 3, 30000), 0);
  // The model takes percent, so a magnification of 2.0 is set as 200.
  model.WidthD(mag * 100.0, DU_PERCENT);  // a size the model refuses keeps the image's own
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  EXPECT_EQ(model.SavePreset(dict), 0);
  // The magnification is written straight into the dictionary and does not pass through the model.
  // A value the model refuses, such as 1.0e9, therefore still reaches the file, which the tests of
  // unusable presets need.
  VTUtils::CFDictionaryAddReal(dict, CFSTR("WidthMagPref"), mag);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("HeightMagPref"), mag);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("LeftUnscaledPref"), 0);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("TopUnscaledPref"), 0);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("WidthUnscaledPref"), width);
  VTUtils::CFDictionaryAddReal(dict, CFSTR("HeightUnscaledPref"), height);
  // The change comes last, so it can replace any key the model or the lines above have written.
  if (edit) edit(dict);
  CFDataRef xml = CFPropertyListCreateData(nullptr, dict, kCFPropertyListXMLFormat_v1_0, 0, nullptr);
  // The XML is a separate object, so the dictionary can go before the result is checked, and it is
  // released on the failing path too.
  CFRelease(dict);
  EXPECT_NE(xml, nullptr);
  if (!xml) return {};
  // The bytes are copied into the array, so the data object can be released on the next line.
  QByteArray bytes(reinterpret_cast<const char*>(CFDataGetBytePtr(xml)), static_cast<int>(CFDataGetLength(xml)));
  CFRelease(xml);
  return bytes;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  // A failed assertion ends this helper and marks the test as failed, but the calling test still
  // runs on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// A descriptor entry 'Path' naming the file as the proxy hands it over (a file URL).
QJsonArray PathEntry(const QString& file) {
  // The URL is percent-encoded, as a plain path with a space in it would not make a valid URL.
  return QJsonArray{"Path", QJsonObject{{"string", QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded())}}};
}

std::string Json(const QJsonArray& entries) { return QJsonDocument(entries).toJson(QJsonDocument::Compact).toStdString(); }

// A 16-bit file holds the host's 0..32768 samples over 0..65535: a sample the scale took
// beyond the host's top comes back from a file as the top.
void ThroughFile(std::vector<uint8_t>& samples, int32_t bytes) {
  // Samples of one byte go through a file unchanged, so 8-bit planes are left as they are.
  if (bytes != 2) return;
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    uint16_t v;
    std::memcpy(&v, &samples[i], 2);
    // Going to the file's range and back applies the same rounding and upper limit to the expected
    // samples as saving and opening did to the real ones.
    v = PSEmuFrom16BitFull(PSEmuTo16BitFull(v));
    std::memcpy(&samples[i], &v, 2);
  }
}

// `after` is `before` at twice its size: layer order, names, visibility and masks kept, and
// every layer channel (and alpha channel, when the document still has them) the engine's
// own scale of the channel before.
void ExpectTwiceTheSize(const PSEmuContent& before, const PSEmuContent& after, bool alphas, bool throughFile = false) {
  ASSERT_EQ(after.width, 2 * before.width);
  ASSERT_EQ(after.height, 2 * before.height);
  ASSERT_EQ(after.layers.size(), before.layers.size());
  // The depth is taken from the document before the run and used to scale its planes; equal bytes
  // afterwards also show that the depth was kept.
  const int32_t bytes = static_cast<int32_t>(before.BytesPerSample());
  for (size_t l = 0; l < before.layers.size(); ++l) {
    EXPECT_EQ(after.layers[l].name, before.layers[l].name) << l;
    EXPECT_EQ(after.layers[l].visible, before.layers[l].visible) << l;
    EXPECT_EQ(after.layers[l].hasMask, before.layers[l].hasMask) << l;
    if (before.layers[l].hasMask) {
      EXPECT_EQ(after.layers[l].mask.bytes.size(), after.PlaneBytes()) << l;
    }
    ASSERT_EQ(after.layers[l].colour.size(), before.layers[l].colour.size()) << l;
    for (size_t c = 0; c < before.layers[l].colour.size(); ++c) {
      std::vector<uint8_t> expected = EngineScale(before.layers[l].colour[c], before.width, before.height, bytes, true);
      // Applied to the expected bytes when `after` was read from a file. For a document still in
      // the host it must stay off, or samples above the host's top would be expected in limited
      // form.
      if (throughFile) ThroughFile(expected, bytes);
      EXPECT_EQ(after.layers[l].colour[c].bytes, expected) << "layer " << l << " channel " << c;
    }
  }
  if (!alphas) return;
  ASSERT_EQ(after.alphas.size(), before.alphas.size());
  for (size_t a = 0; a < before.alphas.size(); ++a) {
    EXPECT_EQ(after.alphas[a].name, before.alphas[a].name);
    // The alpha channels use the non-planar format, as in the direct test.
    std::vector<uint8_t> expected = EngineScale(before.alphas[a].plane, before.width, before.height, bytes, false);
    if (throughFile) ThroughFile(expected, bytes);
    EXPECT_EQ(after.alphas[a].plane.bytes, expected) << "alpha " << a;
  }
}

TEST_F(EngineResizeTest, APresetFileResizesALayeredDocument) {
  for (int32_t mode : {3, 11}) {
    SCOPED_TRACE(mode);
    PSEmulatorHost::Reset();
    sSPBasic = PSEmulatorHost::BasicSuite();
    SetUp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString preset = folder.filePath("ProxyPreset.vtp");
    // The preset is made for 24 x 18, the size of the layered document. Apart from the size the
    // model keeps its defaults, which must amount to no grain, no sharpening and default textures
    // for the comparison with EngineScale to hold.
    WriteFile(preset, ResizePreset(24, 18, 2.0));
    const PSEmuContent before = Layered(mode);
    Open(before);
    ASSERT_EQ(PlayEngine(Json(QJsonArray{PathEntry(preset)})), 0);
    ExpectTwiceTheSize(before, PSEmulatorHost::CurrentDocument()->content, true);
    char scratch[kVTMaxPath + 1];
    ASSERT_EQ(VTFileUtils::getScratchDirPath(scratch), 0);
    EXPECT_EQ(VTFileUtils::fileExists(scratch), 0);
  }
}

// The same through the bundle and the command-line host, its files read back by ours and
// (the 16-bit one) by python3-psd-tools.
TEST_F(EngineResizeTest, PshostRunResizesByAPresetFile) {
  for (int32_t mode : {3, 11}) {
    SCOPED_TRACE(mode);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string input = folder.filePath("in.psd").toStdString();
    const std::string output = folder.filePath("out.psd").toStdString();
    std::string error;
    ASSERT_EQ(CPSRunFiles::Save(Layered(mode), u"in", input, error), 0) << error;
    // What the host holds once the file is open is what the engine scales.
    PSEmuContent before;
    std::u16string title;
    ASSERT_EQ(CPSRunFiles::Open(input, before, title, error), 0) << error;
    ASSERT_EQ(before.layers.size(), 3u);
    const QString preset = folder.filePath("ProxyPreset.vtp");
    WriteFile(preset, ResizePreset(24, 18, 2.0));
    WriteFile(folder.filePath("preset.json"), QByteArray::fromStdString(Json(QJsonArray{PathEntry(preset)})));
    QProcess process;
    process.start(zrTestPath("PSHOST_RUN"), {"--bundle", zrTestPath("CORVANE_RESIZE_BUNDLE"), "--open", QString::fromStdString(input), "--event",
                               QString("$") + kVTEngineAutomationEventID, "--descriptor", folder.filePath("preset.json"),
                               "--save", QString::fromStdString(output)});
    ASSERT_TRUE(process.waitForFinished(120000));
    // The exit code is valid after a normal exit, so a crash of the tool is ruled out first.
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("result 0 "));
    PSEmuContent after;
    ASSERT_EQ(CPSRunFiles::Open(output, after, title, error), 0) << error;
    EXPECT_TRUE(after.layers.size() == 3u && after.layers[1].hasMask);
    ASSERT_EQ(before.alphas.size(), 1u);
    // The last argument is set because the result was read from a saved file. It affects mode 11
    // and does nothing at 8 bits.
    ExpectTwiceTheSize(before, after, true, true);
    if (mode == 11 && psdtools::Installed()) {
      const QJsonObject read = psdtools::Dump(QString::fromStdString(output));
      EXPECT_EQ(read["width"].toInt(), 48);
      EXPECT_EQ(read["height"].toInt(), 36);
      // Three colour channels and the alpha channel.
      EXPECT_EQ(read["channels"].toInt(), 4);
      EXPECT_EQ(read["alpha_names"].toArray(), QJsonArray{"Alpha 1"});
      EXPECT_EQ(read["layers"].toArray().size(), 3);
    }

    // A preset that is no preset fails the run, and nothing is saved.
    WriteFile(preset, "not a preset");
    const std::string failed = folder.filePath("failed.psd").toStdString();
    process.start(zrTestPath("PSHOST_RUN"), {"--bundle", zrTestPath("CORVANE_RESIZE_BUNDLE"), "--open", QString::fromStdString(input), "--event",
                               QString("$") + kVTEngineAutomationEventID, "--descriptor", folder.filePath("preset.json"),
                               "--save", QString::fromStdString(failed)});
    ASSERT_TRUE(process.waitForFinished(120000));
    // The tool has to report the failure by its exit code; a crash would be no normal exit and
    // fails here.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_FALSE(process.readAllStandardOutput().startsWith("result 0 "));
  }
}

// Plays the engine filter's scene command on the current document with `extra` entries in
// its descriptor; the alerts it raised and its reply.
struct SceneRun {
  // Set from the play itself; the structure gives it no starting value.
  int32_t played;
  std::vector<std::string> alerts;
  std::string reply;
};
SceneRun PlayScene(VTGetSceneData& data, const QJsonArray& extra) {
  // The token lasts until this function returns, which covers the play. The record belongs to the
  // caller, who reads the filled values from it afterwards.
  PSLiveObjectToken token(&data, kVTKeyGetScene);
  QJsonArray entries{QJsonArray{"Cmd ", QJsonObject{{"enum", QJsonArray{"TCmd", "GtIm"}}}},
                     QJsonArray{"ggsd", QJsonObject{{"int64", QString::number(token.token())}}}};
  // The extra entries follow the command and the token, so a test can add a 'Path' without
  // repeating those two.
  for (const QJsonValue& entry : extra) entries.append(entry);
  uint32_t event = 0;
  EXPECT_EQ(PSEmulatorHost::EventFromText(std::string("$") + kVTEngineFilterEventID, &event), 0);
  ZRUtilsSetMessageBoxHandler(&RecordAlert);
  gAlerts.clear();
  SceneRun run;
  std::string error;
  run.played = PSEmulatorHost::PlayJson(event, Json(entries), plugInDialogSilent, run.reply, error);
  ZRUtilsSetMessageBoxHandler(nullptr);
  run.alerts = gAlerts;
  return run;
}

TEST_F(EngineResizeTest, ThePresetFileSizesTheSceneAndFillsTheControlRecord) {
  Open(Layered(3));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString preset = folder.filePath("sharp.vtp");
  WriteFile(preset, ResizePreset(24, 18, 2.0, [](CFMutableDictionaryRef d) {
              VTUtils::CFDictionaryAddBoolean(d, CFSTR("SharpeningEnabledPref"), true);
              VTUtils::CFDictionaryAddInteger(d, CFSTR("SharpeningPrefMethod"), 1);
              VTUtils::CFDictionaryAddInteger(d, CFSTR("SharpeningPrefRadius"), 3);
              VTUtils::CFDictionaryAddInteger(d, CFSTR("SharpeningPrefAmount"), 120);
              VTUtils::CFDictionaryAddInteger(d, CFSTR("SharpeningPrefHiliteThreshold"), 30);
              // The key must be spelled just as it stands: the 15 stored under it is what the
              // control record shows as SharpenLowThreshold 0.15 below.
              VTUtils::CFDictionaryAddInteger(d, CFSTR("SharpeningPrefShadowThresholx"), 15);
              VTUtils::CFDictionaryAddBoolean(d, CFSTR("GrainEnabledPref"), true);
              VTUtils::CFDictionaryAddInteger(d, CFSTR("GrainStrengthPref"), 150);  // held to 100
              VTUtils::CFDictionaryAddInteger(d, CFSTR("BiasYPref"), 5);
            }));
  VTGetSceneData data = {};
  // Batch data first, then the preset: the preset's size is the one that holds.
  data.batch.valid = true;
  // These values alone would give 1.5. With a preset of 2.0 the scene has to show 2.0 and the
  // batch size has to be replaced by 48 x 36.
  data.batch.sizeMode = 3;
  data.batch.width = 36;
  data.batch.height = 27;
  const SceneRun run = PlayScene(data, QJsonArray{PathEntry(preset)});
  ASSERT_EQ(run.played, 0);
  EXPECT_TRUE(run.alerts.empty());
  EXPECT_NE(run.reply.find(R"(["Rslt",{"int":0}])"), std::string::npos) << run.reply;
  EXPECT_FLOAT_EQ(data.scene.hmag, 2.0f);
  EXPECT_FLOAT_EQ(data.scene.vmag, 2.0f);
  EXPECT_EQ(data.scene.left, 0.0f);
  EXPECT_EQ(data.scene.width, 24.0f);
  EXPECT_EQ(data.scene.height, 18.0f);
  EXPECT_TRUE(data.batch.valid);
  EXPECT_EQ(data.batch.width, 48);
  EXPECT_EQ(data.batch.height, 36);
  EXPECT_EQ(data.resolution, 72);
  EXPECT_EQ(data.batch.resolution, 72);
  EXPECT_TRUE(data.batch.sharpenEnabled);
  EXPECT_EQ(data.batch.sharpenMethod, 1);
  EXPECT_EQ(data.batch.biasY, 5);
  // The limit of 100 shows in the batch settings reported back as well as in the control record.
  EXPECT_EQ(data.batch.grainStrength, 100);
  EXPECT_EQ(data.control.StructSize, sizeof(STScaleControlStruct));
  EXPECT_EQ(data.control.Sharpen, 1);
  EXPECT_EQ(data.control.SharpenMethod, 1u);
  EXPECT_EQ(data.control.SharpenRadius, 3u);
  // Percent to fraction again: 120 becomes 1.2, 30 becomes 0.30 and 15 becomes 0.15.
  EXPECT_DOUBLE_EQ(data.control.SharpenAmount, 1.2);
  EXPECT_DOUBLE_EQ(data.control.SharpenHighThreshold, 0.30);
  EXPECT_DOUBLE_EQ(data.control.SharpenLowThreshold, 0.15);
  EXPECT_EQ(data.control.FilmGrain, 1);
  EXPECT_EQ(data.control.GrainAmount, 100u);
}

TEST_F(EngineResizeTest, APresetThatCannotBeUsedFailsTheScene) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // This is a well-formed property list whose root is an array, so reading succeeds and the type
  // of the root is what gets refused, with another alert than for text that cannot be read.
  const QByteArray arrayRoot =
      R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><array><real>2</real></array></plist>)";
  struct Case {
    const char* name;
    QByteArray bytes;  // empty: no file
    std::string alert;
  };
  // Of the sizes, 24 * 20000 = 480000 passes the limit of 300000 and 24 * 0.1 = 2.4 falls below
  // the smallest side of 4; both end in the same alert as the factor 1.0e9.
  const std::vector<Case> cases = {
      {"missing", {}, "Error 4046"},
      {"not a property list", "<plist><dict><key>WidthPref</key><real>4", "Error 1002"},
      {"empty", QByteArray("", 0), "Error 1002"},
      {"no dictionary", arrayRoot, "Bad Param Error"},
      {"not a file URL", {}, "Bad Param Error"},
      {"far too large", ResizePreset(24, 18, 1.0e9), "Error 4065"},
      {"too large for the host", ResizePreset(24, 18, 20000.0), "Error 4065"},
      {"too small", ResizePreset(24, 18, 0.1), "Error 4065"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PSEmuContent before = Layered(3);
    Open(before);
    // A file name per case keeps the "missing" case from finding a file that an earlier case
    // wrote.
    const QString path = folder.filePath(QString("%1.vtp").arg(c.name));
    // Comparing with a std::string compares the text; two plain character pointers would be
    // compared by address.
    const bool url = c.name != std::string("not a file URL");
    // "missing" and "empty" both have no bytes and are told apart by name: the first leaves the
    // file out, the second creates one of length zero.
    if (c.name != std::string("missing") && url) WriteFile(path, c.bytes);
    VTGetSceneData data = {};
    const SceneRun run =
        PlayScene(data, QJsonArray{url ? PathEntry(path) : QJsonArray{"Path", QJsonObject{{"string", "file:///a b"}}}});
    EXPECT_NE(run.played, 0);
    EXPECT_EQ(run.alerts, std::vector<std::string>{c.alert});
    EXPECT_EQ(run.reply.find("Rslt"), std::string::npos) << run.reply;
    EXPECT_FALSE(data.batch.valid);  // nothing was reported back
    EXPECT_EQ(PSEmulatorHost::CurrentDocument()->content.width, before.width);
  }
}

TEST_F(EngineResizeTest, AResizeWithADamagedPresetLeavesTheDocumentAlone) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString preset = folder.filePath("ProxyPreset.vtp");
  WriteFile(preset, "not a preset");
  const PSEmuContent before = Layered(11);
  Open(before);
  ZRUtilsSetMessageBoxHandler(&RecordAlert);
  gAlerts.clear();
  EXPECT_NE(PlayEngine(Json(QJsonArray{PathEntry(preset)})), 0);
  ZRUtilsSetMessageBoxHandler(nullptr);
  // One alert for the whole run: the filter's failure is shown once and the automation adds none
  // of its own.
  EXPECT_EQ(gAlerts, std::vector<std::string>{"Error 1002"});
  ExpectDocumentKeptAndNoScratch(before);
}

}  // namespace

namespace {

std::string Magnified(double magnification) {
  // std::to_string writes six decimals and no exponent, so 3e9 becomes "3000000000.000000". The
  // texture values are those of kTwice.
  const std::string m = std::to_string(magnification);
  return R"([["vtBP", {"enum": ["tyBP", "bpMN"]}], ["vtHM", {"float": )" + m + R"(}], ["vtVM", {"float": )" + m +
         R"(}], ["vtBS", {"int": 3}], ["vtTD", {"int": 25}], ["vtTS", {"int": 0}]])";
}

struct ToolRun {
  // Stays -1 when the tool did not finish in time or ended by a crash, so it cannot be mistaken
  // for one of the tool's exit codes 0 and 1.
  int status = -1;
  QString output, errors;
};

ToolRun PshostRun(const QStringList& arguments) {
  QProcess process;
  process.start(zrTestPath("PSHOST_RUN"), arguments);
  ToolRun run;
  // On a timeout the process object is destroyed on return, and Qt then kills the tool that is
  // still running.
  if (!process.waitForFinished(120000)) return run;
  run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.output = QString::fromUtf8(process.readAllStandardOutput());
  run.errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

TEST_F(EngineResizeTest, AFailingImageSizeStepFailsTheRunAndKeepsTheDocument) {
  const PSEmuContent before = Layered(3);
  Open(before);
  // The host refuses the larger size (its planes would pass what a document may take).
  PSEmulatorHost::SetMaxDocumentBytes(10000);
  EXPECT_EQ(PlayEngine(kTwice), memFullErr);
  PSEmulatorHost::SetMaxDocumentBytes(0);
  ExpectDocumentKeptAndNoScratch(before);
}

TEST_F(EngineResizeTest, ScalesThatCannotBeAreRefusedAndTheDocumentKept) {
  // 24 x 18 pixels: 0 and below are no scale, 20,000 passes 300,000 pixels a side, 3e9 gives
  // a side past any int and more pixels than memory.
  for (double magnification : {-3.0, 0.0, 20000.0, 3e9}) {
    SCOPED_TRACE(magnification);
    PSEmulatorHost::Reset();
    sSPBasic = PSEmulatorHost::BasicSuite();
    SetUp();
    const PSEmuContent before = Layered(3);
    Open(before);
    EXPECT_EQ(PlayEngine(Magnified(magnification)), VTModel::kSizeOutOfRange);
    ExpectDocumentKeptAndNoScratch(before);
  }
}

TEST_F(EngineResizeTest, PshostRunSaysWhyAScaleIsRefused) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string input = folder.filePath("in.psd").toStdString();
  std::string error;
  ASSERT_EQ(CPSRunFiles::Save(Layered(3), u"in", input, error), 0) << error;
  for (double magnification : {-3.0, 0.0, 1000000.0}) {
    SCOPED_TRACE(magnification);
    QFile descriptor(folder.filePath("scale.json"));
    // The same file is used for each magnification. Truncating it keeps the tail of a longer
    // descriptor from being left behind a shorter one.
    ASSERT_TRUE(descriptor.open(QIODevice::WriteOnly | QIODevice::Truncate));
    descriptor.write(QByteArray::fromStdString(Magnified(magnification)));
    descriptor.close();
    const ToolRun run = PshostRun({"--bundle", zrTestPath("CORVANE_RESIZE_BUNDLE"), "--open", QString::fromStdString(input), "--event",
                                   QString("$") + kVTEngineAutomationEventID, "--descriptor", descriptor.fileName(),
                                   "--save", folder.filePath("out.psd")});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains("the size is outside what can be scaled (4065)")) << run.errors.toStdString();
    // A refused scale must not leave an output file, not even one with the unchanged document.
    EXPECT_FALSE(QFile::exists(folder.filePath("out.psd")));
  }
}

// A flat document of the mode with distinct samples over the depth's whole range.
PSEmuContent Flat(int32_t mode) {
  PSEmuContent content;
  // The odd sides give rows of 37 samples, so a reader or writer that padded rows differently
  // would shift the samples and fail the comparison.
  content.width = 37;
  content.height = 23;
  content.mode = mode;
  content.colourPlanes = PSEmuColourPlanesOfMode(mode);
  content.hResolution = content.vResolution = 150.0;
  PSEmuLayer background;
  background.id = 1;
  background.name = u"Background";
  background.background = true;
  for (int c = 0; c < content.colourPlanes; ++c) {
    PSEmuPlane plane = content.BlankPlane();
    for (size_t i = 0; i < static_cast<size_t>(content.width * content.height); ++i) {
      if (content.Depth() == 8) {
        // 37 is odd, so 256 samples in a row run through all 256 values before one repeats; the
        // 851 samples of a plane cover the whole range.
        plane.bytes[i] = static_cast<uint8_t>((i * 37 + static_cast<size_t>(c) * 91) % 256);
      } else {
        // 977 has no factor in common with 32769, so the 851 samples of a plane are all different,
        // and the remainder keeps them within 0 to 32768.
        const uint16_t v = static_cast<uint16_t>((i * 977 + static_cast<size_t>(c) * 4099) % 32769);
        std::memcpy(&plane.bytes[i * 2], &v, 2);
      }
    }
    background.colour.push_back(plane);
  }
  content.layers.push_back(background);
  content.targetIDs = {1};
  return content;
}

TEST_F(EngineResizeTest, PshostRunOpensAndSavesKWAVThroughTheBundle) {
  // Grey and RGB, each at 8 bits (1 and 3) and at 16 bits (10 and 11).
  for (int32_t mode : {1, 3, 10, 11}) {
    SCOPED_TRACE(mode);
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const PSEmuContent before = Flat(mode);
    const QString psd = folder.filePath("in.psd"), kwv = folder.filePath("x.kwv"), again = folder.filePath("y.kwv"),
                  back = folder.filePath("z.psd");
    std::string error;
    ASSERT_EQ(CPSRunFiles::Save(before, u"in", psd.toStdString(), error), 0) << error;
    // PSD to KWAV, KWAV to KWAV, KWAV to PSD: every step through the tool and the plug-in.
    for (const auto& [from, to] : {std::pair{psd, kwv}, std::pair{kwv, again}, std::pair{again, back}}) {
      const ToolRun run = PshostRun({"--bundle", zrTestPath("CORVANE_RESIZE_BUNDLE"), "--open", from, "--save", to});
      ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    }
    // The document library has no KWAV reader: what opened was the plug-in's file.
    PSEmuContent direct;
    std::u16string directTitle;
    EXPECT_NE(CPSRunFiles::Open(kwv.toStdString(), direct, directTitle, error), 0);
    PSEmuContent after;
    std::u16string title;
    ASSERT_EQ(CPSRunFiles::Open(back.toStdString(), after, title, error), 0) << error;
    // Mode, size and samples are compared with the document made at the start, so the chain has to
    // lose nothing.
    EXPECT_EQ(after.mode, before.mode);
    ASSERT_EQ(after.width, before.width);
    ASSERT_EQ(after.height, before.height);
    ASSERT_FALSE(after.layers.empty());
    for (int c = 0; c < before.colourPlanes; ++c)
      EXPECT_EQ(after.layers.front().colour[static_cast<size_t>(c)].bytes, before.layers.front().colour[static_cast<size_t>(c)].bytes)
          << "plane " << c;
  }
  // Without the bundle nothing reads KWAV: the refusal says so.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const ToolRun refused = PshostRun({"--open", folder.filePath("none.kwv"), "--save", folder.filePath("none.psd")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.errors.contains("cannot read")) << refused.errors.toStdString();
}

TEST_F(EngineResizeTest, ALayeredDocumentIsSavedAsKWAVFlattened) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string input = folder.filePath("layered.psd").toStdString();
  std::string error;
  // The 16-bit layered document has a hidden layer and a mask, which makes the flattened result
  // differ from simply taking one layer.
  ASSERT_EQ(CPSRunFiles::Save(Layered(11), u"layered", input, error), 0) << error;
  const ToolRun run =
      PshostRun({"--bundle", zrTestPath("CORVANE_RESIZE_BUNDLE"), "--open", QString::fromStdString(input), "--save", folder.filePath("flat.kwv")});
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  const ToolRun back = PshostRun({"--bundle", zrTestPath("CORVANE_RESIZE_BUNDLE"), "--open", folder.filePath("flat.kwv"), "--save",
                                  folder.filePath("flat.psd")});
  ASSERT_EQ(back.status, 0) << back.errors.toStdString();
  PSEmuContent opened, flat;
  std::u16string title;
  ASSERT_EQ(CPSRunFiles::Open(input, opened, title, error), 0) << error;
  // The expected picture is made by the host's own flattening of the file as opened, so both sides
  // have been through one PSD save.
  PSEmulatorHost::Flatten(opened);
  ASSERT_EQ(CPSRunFiles::Open(folder.filePath("flat.psd").toStdString(), flat, title, error), 0) << error;
  ASSERT_EQ(flat.layers.size(), 1u);
  for (int c = 0; c < opened.colourPlanes; ++c)
    EXPECT_EQ(flat.layers[0].colour[static_cast<size_t>(c)].bytes, opened.layers[0].colour[static_cast<size_t>(c)].bytes) << c;
}

// A layered 16-bit PSD that another program wrote, with the alpha channel "Mask A", doubled
// by the preset file the proxy hands over: the layers keep their names and double their
// bounds, and the alpha channel keeps its name and its shape at twice the size, as
// python3-psd-tools reads the result.
TEST_F(EngineResizeTest, PshostRunDoublesALayeredPSDWithItsAlphaChannel) {
  if (!psdtools::Installed()) GTEST_SKIP() << "python3-psd-tools is not installed";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString input = folder.filePath("alpha.psd"), output = folder.filePath("twice.psd");
  psdtools::Make(input);
  const QString preset = folder.filePath("ProxyPreset.vtp");
  // The size must be that of the document psdtools::Make writes, 10 x 6, for the doubled result to
  // be 20 x 12.
  WriteFile(preset, ResizePreset(10, 6, 2.0));
  WriteFile(folder.filePath("preset.json"), QByteArray::fromStdString(Json(QJsonArray{PathEntry(preset)})));
  const ToolRun run = PshostRun({"--bundle", zrTestPath("CORVANE_RESIZE_BUNDLE"), "--open", input, "--event",
                                 QString("$") + kVTEngineAutomationEventID, "--descriptor", folder.filePath("preset.json"),
                                 "--save", output});
  ASSERT_EQ(run.status, 0) << run.errors.toStdString();
  const QJsonObject read = psdtools::Dump(output);
  ASSERT_EQ(read["width"].toInt(), 20);
  ASSERT_EQ(read["height"].toInt(), 12);
  EXPECT_EQ(read["depth"].toInt(), 16);
  ASSERT_EQ(read["channels"].toInt(), 4);
  EXPECT_EQ(read["alpha_names"].toArray(), QJsonArray{"Mask A"});
  const QJsonArray layers = read["layers"].toArray();
  ASSERT_EQ(layers.size(), 2);
  EXPECT_EQ(layers[0].toObject()["name"].toString(), "Bottom");
  EXPECT_EQ(layers[0].toObject()["bbox"].toArray(), (QJsonArray{0, 0, 20, 12}));
  EXPECT_EQ(layers[1].toObject()["name"].toString(), "Top");
  // The host keeps its layers over the whole canvas; the top layer's red (60000 where it
  // was, at (2, 1)-(8, 5)) is at twice the place, away from the edges the scale softens and sharpens.
  EXPECT_EQ(layers[1].toObject()["bbox"].toArray(), (QJsonArray{0, 0, 20, 12}));
  const QJsonArray red = layers[1].toObject()["colour"].toArray()[0].toArray();
  ASSERT_EQ(red.size(), 20 * 12);
  // The red area doubles to columns 4 to 15 and rows 2 to 9. The loop keeps two pixels inside on
  // every side, columns 6 to 13 and rows 4 to 7, and still allows 2500 either way for the scale.
  for (int y = 4; y < 8; ++y)
    for (int x = 6; x < 14; ++x) EXPECT_NEAR(red[y * 20 + x].toInt(), 60000, 2500) << x << "," << y;
  EXPECT_LT(red[0].toInt(), 1000);  // and none where it was not
  // "Mask A" was nearly opaque on the left half and nearly clear on the right: so it stays
  // away from the edge between them, at every row.
  const QJsonArray mask = read["merged"].toArray()[3].toArray();
  ASSERT_EQ(mask.size(), 20 * 12);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x) {
      const int v = mask[y * 20 + x].toInt();
      // The edge in the middle of 10 columns falls at column 10 after doubling. Columns 8 to 11
      // are left unchecked, as the scale blends or overshoots there.
      if (x < 8) {
        EXPECT_GE(v, 65000) << x << "," << y;
      } else if (x >= 12) {
        EXPECT_LE(v, 500) << x << "," << y;
      }
    }
}

}  // namespace
