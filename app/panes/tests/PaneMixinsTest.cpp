// The three preset mix-ins on the compiled-in resources: filling (twice gives one entry
// per preset, entry 0 current, no signal), the order of the entries, the exact look-ups,
// and the release of the curve styles' curves.
#include "PaneTestSupport.h"

#include "ZRCoreStackPaneColorData.h"
#include "ZRCoreStackPaneCurvesData.h"
#include "ZRCoreStackPanePositionData.h"

#include <ZRWidgets/MavrelComboBox.h>

#include <QSignalSpy>

#include <vector>

namespace {

// Serves both toner tables: the flag given to the constructor picks the resource prefix and the
// map of display names together, and the mix-in reads them through these overrides. The two must
// agree, since they describe the same set of presets. The combo is public so that the tests can
// look at the entries directly.
class Toners : public ZRCoreStackPaneColorData {
 public:
  explicit Toners(bool blackAndWhite) : mBlackAndWhite(blackAndWhite) {}
  MavrelComboBox combo;
  // The override is const but has to return a pointer through which the mix-in can fill the combo,
  // hence the cast on the member.
  MavrelComboBox* colorComboBox() const override { return const_cast<MavrelComboBox*>(&combo); }
  QString resourceUrlPrefix() const override {
    return mBlackAndWhite ? kBWTonerTypeResourceUrlPrefix : kColorResourceUrlPrefix;
  }
  KeyToDisplayNameMap colorKeyToDisplayNameMap() override {
    return mBlackAndWhite ? kBWToneTypeKeyToDisplayNameMap : kColorKeyToDisplayNameMap;
  }
  // Returns a copy, so a test can change it without touching the entry. An index without an entry
  // gives a default-constructed record.
  ColorData at(int index) const { return combo.itemData(index).value<ColorData>(); }

 private:
  bool mBlackAndWhite;
};

class Positions : public ZRCoreStackPanePositionData {
 public:
  MavrelComboBox combo;
  MavrelComboBox* positionComboBox() const override { return const_cast<MavrelComboBox*>(&combo); }
};

// Its combo's entries refer to counted curves, and this class has no destructor that drops them.
// Each test therefore calls releaseComboBoxCurvesData while the object is still alive.
class Curves : public ZRCoreStackPaneCurvesData {
 public:
  explicit Curves(bool crossProcess) : mCrossProcess(crossProcess) {}
  MavrelComboBox combo;
  MavrelComboBox* curvesComboBox() const override { return const_cast<MavrelComboBox*>(&combo); }
  QString resourceUrlPrefix() const override {
    return mCrossProcess ? kCrossProcessResourceUrlPrefix : kCurvesResourceUrlPrefix;
  }
  KeyToDisplayNameMap curvesKeyToDisplayNameMap() override {
    return mCrossProcess ? kCrossProcessKeyToDisplayNameMap : kCurvesKeyToDisplayNameMap;
  }

 private:
  bool mCrossProcess;
};

// Fills twice with the combo's change signals watched.
template <class Fill>
void FillTwice(MavrelComboBox& combo, int expected, Fill fill) {
  // The spies are in place before the first fill. Adding the first item to an empty QComboBox
  // moves the current index from -1 to 0 and normally emits, so a count of 0 shows that the fill
  // keeps the signals back.
  QSignalSpy index(&combo, QOverload<int>::of(&QComboBox::currentIndexChanged));
  QSignalSpy text(&combo, &QComboBox::currentTextChanged);
  fill();
  fill();
  // A second fill that appended would show here as a doubled count, such as 26 instead of 13 for
  // the first toner table.
  EXPECT_EQ(expected, combo.count());
  EXPECT_EQ(0, combo.currentIndex());
  EXPECT_EQ(0, index.count());
  EXPECT_EQ(0, text.count());
  for (int i = 0; i < combo.count(); ++i) EXPECT_FALSE(combo.itemIcon(i).isNull()) << i;
}

TEST(pane_mixins, EachMixinFillsOneEntryPerPresetWithoutASignal) {
  panetest::App();
  Toners antique(false);
  FillTwice(antique.combo, 13, [&] { antique.populateComboBoxColorData(); });
  EXPECT_EQ(QStringLiteral("Athens"), antique.combo.itemText(0));
  EXPECT_EQ(QStringLiteral("Yalta"), antique.combo.itemText(12));
  Toners bw(true);
  FillTwice(bw.combo, 30, [&] { bw.populateComboBoxColorData(); });
  Positions positions;
  FillTwice(positions.combo, 24, [&] { positions.populateComboBoxPositionData(); });
  EXPECT_EQ(QStringLiteral("Bottom Half Fast"), positions.combo.itemText(0));
  Curves curves(false);
  FillTwice(curves.combo, 10, [&] { curves.populateComboBoxCurvesData(); });
  Curves cross(true);
  FillTwice(cross.combo, 6, [&] { cross.populateComboBoxCurvesData(); });
  // Key order: the shorter key first.
  EXPECT_LT(cross.combo.findText(QStringLiteral("Blue")), cross.combo.findText(QStringLiteral("Blue Strong")));
  // The curve test below relies on this position: it reads entry 8 as teal.
  EXPECT_EQ(8, curves.combo.findText(QStringLiteral("Teal")));
  curves.releaseComboBoxCurvesData();
  cross.releaseComboBoxCurvesData();
}

TEST(pane_mixins, TonersAndPositionsAreFoundOnlyByAllTheirValues) {
  panetest::App();
  Toners bw(true);
  bw.populateComboBoxColorData();
  const int sepia2 = bw.combo.findText(QStringLiteral("Sepia 2"));
  EXPECT_EQ(28, sepia2);
  // Round trip: the record stored at 28 must lead back to 28, not to another entry with similar
  // values.
  EXPECT_EQ(28, bw.indexOfColorData(bw.at(sepia2)));
  ZRCoreStackPaneColorData::ColorData sepia3 = bw.at(bw.combo.findText(QStringLiteral("Sepia 3")));
  // Only this one value of the copy changes. The result is then -1 rather than the nearest preset,
  // so a look-up must compare the shadow amount too.
  sepia3.shadowAmount = 0.16f;
  EXPECT_EQ(-1, bw.indexOfColorData(sepia3));

  Positions positions;
  positions.populateComboBoxPositionData();
  const struct {
    int angle;
    float distance;
    float transition;
    int index;
  } cases[] = {
      {180, 0.35f, 0.15f, 9},   // "Left Third Slow"
      {180, 0.35f, 0.1f, -1},   // no preset fades so
      {270, 0.35f, 0.15f, -1},  // the top presets are at -90
      {-90, -0.35f, 0.15f, 23}, // "Top Two Thirds Slow"
      {0, 0.0f, 0.05f, 12},     // "Right Half Fast"
  };
  for (const auto& c : cases) {
    ZRCoreStackPanePositionData::PositionData data;
    data.angle = c.angle;
    data.distance = c.distance;
    data.transition = c.transition;
    // Angles are compared as they stand: 270 and -90 point the same way, but 270 finds nothing.
    // Likewise 180 with 0.35 finds entry 9 at a transition of 0.15 and nothing at 0.1.
    EXPECT_EQ(c.index, positions.indexOfPositionData(data)) << c.angle << " " << c.distance << " " << c.transition;
  }
}

TEST(pane_mixins, FillingAgainAndReleasingDropEachCurveOnceAndLeaveNothingToFind) {
  panetest::App();
  Curves curves(false);
  curves.populateComboBoxCurvesData();
  // Our own reference keeps each curve alive past the release, so its count shows what
  // the release dropped.
  std::vector<ZRBezierCurve*> held;
  // The record holds plain pointers and adds no reference. It stays usable after the refill only
  // because the loop below takes a reference to every curve, including those of entry 8.
  const auto teal = ZRCoreStackPaneCurvesData::curvesDataAt(&curves.combo, 8);
  for (int i = 0; i < curves.combo.count(); ++i) {
    const auto entry = ZRCoreStackPaneCurvesData::curvesDataAt(&curves.combo, i);
    for (ZRBezierCurveType type = kZRBezierCurveComposite; type <= kZRBezierCurveBlue; ++type) {
      ZRBezierCurve* curve = entry.curve(type);
      ASSERT_NE(nullptr, curve);
      // The single reference is the combo's own, so reading a record does not raise the count.
      // AddRef then makes it 2.
      EXPECT_EQ(1, curve->GetRefCount());
      curve->AddRef();
      held.push_back(curve);
    }
  }
  // Filling again releases the entries it replaces; releasing drops the new ones.
  curves.populateComboBoxCurvesData();
  // The count goes from 2 to 1: still 2 would mean the old entry was not released, and a second
  // release would have taken the reference held here.
  for (ZRBezierCurve* curve : held) EXPECT_EQ(1, curve->GetRefCount());
  const ZRBezierCurve* refilled = ZRCoreStackPaneCurvesData::curvesDataAt(&curves.combo, 8).curveBlue;
  ASSERT_NE(nullptr, refilled);
  // The refilled entry has new curve objects, as the old ones are now held only by this test.
  // Finding teal at 8 therefore means that curves are compared by their content, not by address.
  EXPECT_EQ(8, curves.indexOfCurvesData(teal));
  curves.releaseComboBoxCurvesData();
  // This release concerns the curves of the second fill; the first ones must stay at 1.
  for (ZRBezierCurve* curve : held) EXPECT_EQ(1, curve->GetRefCount());
  EXPECT_EQ(-1, curves.indexOfCurvesData(teal));
  // A record with a channel missing finds nothing, even against a filled combo.
  curves.populateComboBoxCurvesData();
  ZRCoreStackPaneCurvesData::CurvesData partial = ZRCoreStackPaneCurvesData::curvesDataAt(&curves.combo, 8);
  // The complete record is found first, so the -1 that follows can only come from the missing blue
  // curve.
  EXPECT_EQ(8, curves.indexOfCurvesData(partial));
  partial.curveBlue = nullptr;
  EXPECT_EQ(-1, curves.indexOfCurvesData(partial));
  curves.releaseComboBoxCurvesData();
  // Gives back the last reference to each curve of the first fill, so it has to come after the
  // last use of teal.
  for (ZRBezierCurve* curve : held) curve->Release();
}

}  // namespace
