// Pane lists, labels, tool bars, group buttons and the standard tables: the behaviour the
// application's forms and modules rely on.
#include <ZRWidgets/IZRSliderWidget.h>
#include <ZRWidgets/MavrelBrushSizeHS.h>
#include <ZRWidgets/MavrelGradientHSliderEditWidget.h>
#include <ZRWidgets/MavrelGroupButtonsWidget.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelLabelDropTarget.h>
#include <ZRWidgets/MavrelLines.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelPane.h>
#include <ZRWidgets/MavrelPaneControlsWidget.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidget.h>
#include <ZRWidgets/MavrelSteppedHSliderEditWidget.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include "support/WidgetsTestSupport.h"
#include "QtTestPrinters.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>

#include <algorithm>

namespace {

// Drives panes, labels, tool bars and sliders through direct calls and synthetic events, then
// checks the state they report and the signals a QSignalSpy recorded. SetUp calls the support
// code's App() ahead of every test body, because Qt cannot build a widget before an application
// object exists. The tests share no other state, but inside a test the steps build on one another:
// list positions, selection and signal counts carry over from earlier lines. Ownership is part of
// what is checked, so some widgets are handed to a list or bar, taken back and then deleted by the
// test.
class PanesAndControlsTest : public ::testing::Test {
 protected:
  void SetUp() override { widgetstest::App(); }
};

TEST_F(PanesAndControlsTest, LabelsShowMarkupAsTextAndKeepTheWholeTextWhenElided) {
  MavrelLabel label;
  label.setText(QStringLiteral("<img src=\"/etc/passwd\"><b>IMG_1.jpg</b>"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);

  const QString path = QStringLiteral("/home/user/Pictures/2026/Trip to the mountains/Day 3/IMG_0042.CR2");
  label.resize(120, 20);
  label.show();
  // The width must be set first: the path is elided to fit the 120 pixels the label has at this
  // moment.
  label.setElidedText(path, Qt::ElideMiddle);
  EXPECT_EQ(label.toolTip(), path);
  EXPECT_EQ(label.fullText(), path);
  EXPECT_NE(label.text(), path);
  EXPECT_TRUE(label.text().contains(QChar(0x2026))) << label.text().toStdString();
  // No new setElidedText call follows: the label has to elide again by itself on a resize, which
  // it can do only from the whole text it kept.
  label.resize(2000, 20);  // room for all of it now
  EXPECT_EQ(label.text(), path);

  QLabel plain;
  plain.resize(80, 20);
  // The static form serves a plain QLabel, which has no fullText(), so the tool tip is where the
  // whole path stays readable. It also has to set the plain text format, since a QLabel guesses
  // the format by default.
  MavrelLabel::setElidedText(&plain, path, Qt::ElideRight);
  EXPECT_EQ(plain.toolTip(), path);
  EXPECT_EQ(plain.textFormat(), Qt::PlainText);
  EXPECT_TRUE(plain.text().endsWith(QChar(0x2026)));

  // The tool tip of a name that looks like markup carries it escaped: shown as rich text,
  // it reads as typed and loads no picture.
  const QString hostile = QStringLiteral("<img src=\"/etc/passwd\"><b>IMG_1</b>.jpg");
  // The MavrelLabel goes in as a QLabel pointer, yet its fullText() must still follow, as the
  // check after the loop shows. The full text stays unescaped; only the tool tip is escaped.
  for (QLabel* shown : {static_cast<QLabel*>(&label), &plain}) {
    MavrelLabel::setElidedText(shown, hostile, Qt::ElideRight);
    EXPECT_FALSE(shown->toolTip().contains(QStringLiteral("<img"))) << shown->toolTip().toStdString();
    EXPECT_TRUE(shown->toolTip().contains(hostile.toHtmlEscaped()));
  }
  EXPECT_EQ(label.fullText(), hostile);
}

// The local struct's using-declaration makes dropEvent callable from the test body.
TEST_F(PanesAndControlsTest, DropTargetLabelTakesLocalFilesOnly) {
  // Drops reach a widget only through a drag in progress: the handler is called directly.
  struct Label : MavrelLabelDropTarget {
    using MavrelLabelDropTarget::dropEvent;
  } label;
  EXPECT_TRUE(label.acceptDrops());
  EXPECT_TRUE(label.wordWrap());
  QSignalSpy dropped(&label, &MavrelLabelDropTarget::droppedPaths);
  struct Case {
    const char* name;
    QList<QUrl> urls;
    QStringList paths;  // signalled; empty: the drop is refused
  };
  const Case cases[] = {
      {"local files", {QUrl::fromLocalFile("/tmp/a.jpg"), QUrl::fromLocalFile("/tmp/b c.png")}, {"/tmp/a.jpg", "/tmp/b c.png"}},
      {"remote addresses are left out", {QUrl("https://example.com/x.jpg"), QUrl::fromLocalFile("/tmp/a.jpg")}, {"/tmp/a.jpg"}},
      {"remote only", {QUrl("https://example.com/x.jpg"), QUrl("smb://server/share/y.jpg")}, {}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One spy serves all the cases, so it is emptied to let each count start from zero.
    dropped.clear();
    QMimeData data;
    data.setUrls(c.urls);
    // The event only points at the mime data, so data has to outlive it.
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    label.dropEvent(&drop);
    EXPECT_EQ(c.paths, MavrelLabelDropTarget::localPaths(&data));
    // One local path is enough for the drop to be accepted: the mixed case drops the remote
    // address and still signals the file.
    EXPECT_EQ(!c.paths.isEmpty(), drop.isAccepted());
    // The signal comes once per drop, not per file: two local files give one signal carrying both
    // paths.
    ASSERT_EQ(c.paths.isEmpty() ? 0 : 1, dropped.count());
    if (!c.paths.isEmpty()) {
      EXPECT_EQ(c.paths, dropped.first().first().toStringList());
    }
  }
}

TEST_F(PanesAndControlsTest, PaneListsFindMoveAndRemoveFramesWithoutDeletingThem) {
  MavrelPanes panes;
  // QPointer turns null when its object is deleted, which lets the test tell a removed frame from
  // a destroyed one.
  QPointer<MavrelPane> frames[3];
  for (int i = 0; i < 3; ++i) {
    frames[i] = new MavrelPane();
    // The IDs become 8, 9 and 10, and index -1 appends, so the list starts in that order.
    frames[i]->setID(8 + i);
    panes.insertPane(frames[i], -1, true);
  }
  EXPECT_EQ(panes.paneCount(), 3);
  EXPECT_EQ(panes.indexOfPaneWithID(9), 1);
  EXPECT_EQ(panes.indexOfPaneWithID(42), -1);
  EXPECT_EQ(panes.paneWithID(10), frames[2]);

  // Moving the last frame to the front turns 8, 9, 10 into 10, 8, 9.
  EXPECT_TRUE(panes.movePane(frames[2], 0, true));
  EXPECT_EQ(panes.indexOfPaneWithID(10), 0);
  EXPECT_EQ(panes.indexOfPaneWithID(8), 1);

  // A user's drag moves the frame and the frame tells where from and to.
  frames[0]->setMovable(true);
  QSignalSpy moved(frames[0].data(), SIGNAL(paneMoved(int, int)));
  // The frame with ID 8 goes from index 1 to 2, leaving 10, 9, 8.
  panes.dragPaneTo(frames[0], 2);
  ASSERT_EQ(moved.size(), 1);
  EXPECT_EQ(moved.at(0).at(0).toInt(), 1);
  EXPECT_EQ(moved.at(0).at(1).toInt(), 2);

  QSignalSpy target(&panes, SIGNAL(targetPaneChanged(MavrelPaneBase*)));
  panes.setSelectedPane(frames[1]);
  EXPECT_TRUE(frames[1]->isSelected());
  ASSERT_EQ(target.size(), 1);

  // Removing the selected frame also clears the selection, and that is the second
  // targetPaneChanged.
  panes.removePane(frames[1]);
  ASSERT_FALSE(frames[1].isNull()) << "removing a frame must not delete it";
  EXPECT_EQ(frames[1]->parent(), nullptr);
  EXPECT_EQ(panes.paneCount(), 2);
  EXPECT_EQ(panes.selectedPane(), nullptr) << "the removed frame was the selected one";
  EXPECT_EQ(target.size(), 2);
  panes.insertPane(frames[1], 99, true);  // an index past the end appends
  EXPECT_EQ(panes.indexOfPane(frames[1]), 2);
}

TEST_F(PanesAndControlsTest, ControlsWidgetsKeepTheirStateAndOutliveTheirFrames) {
  MavrelPanes panes;
  QPointer<MavrelPaneControlsWidget> content = new MavrelPaneControlsWidget();
  content->setWindowTitle(QStringLiteral("Albums"));
  QSignalSpy expanded(content.data(), SIGNAL(expandedChanged(bool)));
  // The list builds a frame around the content and titles it from the content's window title, so
  // the title is set beforehand.
  QPointer<MavrelPane> frame = panes.addControlsWidget(content);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->controlsWidget(), content);
  EXPECT_EQ(frame->title(), QStringLiteral("Albums"));
  content->toggleExpanded();
  content->setExpanded(false);  // no change: no signal
  ASSERT_EQ(expanded.size(), 1);
  EXPECT_FALSE(expanded.at(0).at(0).toBool());
  EXPECT_FALSE(content->isVisibleTo(frame)) << "a closed pane hides its content";

  // The frame is gone as soon as the call returns, unlike a frame the caller made and passed to
  // insertPane, which survives removePane.
  panes.removeControlsWidget(content);
  EXPECT_TRUE(frame.isNull()) << "the frame the list made goes with the content";
  ASSERT_FALSE(content.isNull());
  EXPECT_EQ(content->parent(), nullptr);
  EXPECT_EQ(panes.paneCount(), 0);
  // With no parent left, the content belongs to the test again.
  delete content;

  // Solo mode keeps one pane open.
  MavrelPaneControlsWidget* a = new MavrelPaneControlsWidget();
  MavrelPaneControlsWidget* b = new MavrelPaneControlsWidget();
  panes.addControlsWidget(a);
  panes.addControlsWidget(b);
  // Panes start open, so turning solo mode on has to close one at once; here the first one added
  // stays open.
  panes.setSoloMode(true);
  EXPECT_TRUE(a->isExpanded());
  EXPECT_FALSE(b->isExpanded());
  b->setExpanded(true);
  EXPECT_FALSE(a->isExpanded());

  // Height requests grow the pane from its present height.
  a->setFixedHeight(100);
  // 100 + 20 gives 120, then 120 - 50 gives 70. Were both steps counted from the original 100, the
  // result would be 50.
  a->autoResizeHeightIncrement(20);
  a->autoResizeHeightIncrement(-50);
  EXPECT_EQ(a->height(), 70);
}

TEST_F(PanesAndControlsTest, TheModuleBarChecksOneButtonAtATime) {
  MavrelVToolbar bar;
  auto* browse = new MavrelModuleButton(QStringLiteral("com.browse"), QString());
  auto* develop = new MavrelModuleButton(QStringLiteral("com.process"), QStringLiteral("develop"));
  bar.addButton(browse);
  bar.addSeparator();
  bar.addButton(develop);
  // The separator counts as a widget and takes index 1, between the two buttons.
  EXPECT_EQ(bar.count(), 3);
  EXPECT_NE(qobject_cast<MavrelHThinLine*>(bar.widgetAt(1)), nullptr);
  EXPECT_EQ(develop->personalityID(), QStringLiteral("develop"));
  QSignalSpy checked(&bar, SIGNAL(buttonChecked(QAbstractButton*)));
  browse->setChecked(true);
  develop->setChecked(true);
  EXPECT_FALSE(browse->isChecked());
  EXPECT_EQ(bar.checkedButton(), develop);
  // One signal for each button checked; browse being unchecked by develop adds none.
  EXPECT_EQ(checked.size(), 2);
  bar.uncheckAllButtons();
  EXPECT_EQ(bar.checkedButton(), nullptr);
  // Removal hands the button back without a parent, so the test deletes it.
  bar.removeWidget(browse);
  EXPECT_EQ(bar.indexOf(browse), -1);
  EXPECT_EQ(browse->parent(), nullptr);
  delete browse;
}

TEST_F(PanesAndControlsTest, GroupButtonNamesAndSelection) {
  struct Case {
    const char* name;
    int id;
  } const cases[] = {{"Presets", 8}, {"Filters", 128}, {"presets", 0}, {"Library", 0}, {"", 0}};
  // Names match by exact case, and 0 is the answer for a name that is not known, the empty one
  // included.
  for (const Case& c : cases)
    EXPECT_EQ(MavrelGroupButtonsWidget::groupButtonStringToGroupButtonID(QString::fromLatin1(c.name)), c.id) << c.name;

  MavrelGroupButtonsWidget groups;
  groups.addGroupButton(8, QStringLiteral("PRESETS"));
  groups.addGroupButton(128, QStringLiteral("FILTERS"));
  // The first button added is selected without a call.
  EXPECT_EQ(groups.selectedGroupButton(), 8);
  QSignalSpy clicked(&groups, SIGNAL(groupButtonClicked(int)));
  groups.selectGroupButton(128);
  EXPECT_EQ(groups.selectedGroupButton(), 128);
  EXPECT_EQ(clicked.size(), 0) << "selecting from code is silent";
}

TEST_F(PanesAndControlsTest, StandardTablesRunFromEndToEndAndBrushSizesStep) {
  MavrelSteppedHSliderEditWidget slider;
  struct Table {
    void (MavrelSteppedHSliderEditWidgetBase::*init)();
    int first;
    int last;
  } const tables[] = {
      {&MavrelSteppedHSliderEditWidgetBase::initMinus100toPlus100SteppedValues, -100, 100},
      {&MavrelSteppedHSliderEditWidgetBase::initMinus400toPlus400SteppedValues, -400, 400},
      {&MavrelSteppedHSliderEditWidgetBase::init0to100SteppedValues, 0, 100},
      {&MavrelSteppedHSliderEditWidgetBase::init0to200SteppedValues, 0, 200},
      {&MavrelSteppedHSliderEditWidgetBase::init0to64SteppedValues, 0, 64},
  };
  // The same slider is used throughout, so each init must replace the previous table rather than
  // add to it.
  for (const Table& t : tables) {
    (slider.*t.init)();
    const std::vector<int> values = slider.steppedValues();
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.front(), t.first);
    EXPECT_EQ(values.back(), t.last);
    // The search looks for a neighbour pair whose left value is greater than or equal to the right
    // one, so a repeated value fails as well as a falling one.
    EXPECT_TRUE(std::adjacent_find(values.begin(), values.end(), std::greater_equal<int>()) == values.end())
        << "strictly ascending";
    if (t.first < 0) {
      EXPECT_NE(std::find(values.begin(), values.end(), 0), values.end()) << "zero is a step";
    }
  }
  // A table in tenths shows and types with one decimal, and the values stay whole numbers.
  slider.setSteppedValues({0, 5, 10, 15}, 1);
  // 1.2 is stored as 12, although 12 lies between the steps 10 and 15: a typed value is not pulled
  // to a step. setText does not emit editingFinished, hence the emit by hand.
  slider.lineEdit()->setText(QStringLiteral("1.2"));
  emit slider.lineEdit()->editingFinished();
  EXPECT_EQ(slider.value(), 12);

  MavrelSteppedHSliderDoubleEditWidget doubles;
  const std::vector<double> seconds = doubles.steppedValues();
  EXPECT_DOUBLE_EQ(seconds.front(), 0.1);
  EXPECT_DOUBLE_EQ(seconds.back(), 60.0);
  EXPECT_EQ(doubles.decimals(), 1);
  const double odd[] = {3.0, 1.0, 2.0, 2.0};
  // The 4 is the length of the array. Values may come unsorted and repeated: 3, 1, 2, 2 is kept as
  // 1, 2, 3.
  doubles.setSteppedValues(odd, 4, 2);
  EXPECT_EQ(doubles.steppedValues(), (std::vector<double>{1.0, 2.0, 3.0}));

  struct Step {
    int size;
    int up;
    int down;
  } const steps[] = {{1, 2, 1}, {7, 8, 6}, {100, 125, 90}, {1000, 1000, 800}, {0, 1, 1}, {5000, 1000, 1000}};
  // At the ends a step stays put: 1 down is 1 and 1000 up is 1000. Sizes outside the range come
  // back to the nearest end in both directions, 0 to 1 and 5000 to 1000.
  for (const Step& s : steps) {
    EXPECT_EQ(MavrelBrushSizeHS::nextBrushSizeIncremented(s.size), s.up) << s.size;
    EXPECT_EQ(MavrelBrushSizeHS::nextBrushSizeDecremented(s.size), s.down) << s.size;
  }
  EXPECT_EQ(MavrelBrushSizeHS::brushSizes().size(), 32u);
}

TEST_F(PanesAndControlsTest, GradientColoursComeFromControlMapsOnlyForGradientSliders) {
  MavrelGradientHSliderEditWidget gradient;
  MavrelHSliderEditWidget plain;
  // Going through QWidget* makes this a run-time check, the way code holding only a widget pointer
  // can find out whether a slider offers the interface.
  EXPECT_NE(dynamic_cast<IZRSliderWidget*>(static_cast<QWidget*>(&gradient)), nullptr);
  EXPECT_EQ(dynamic_cast<IZRSliderWidget*>(static_cast<QWidget*>(&plain)), nullptr);
  const QJsonArray map = QJsonDocument::fromJson("[[0,0,0],[64,64,64],[255,255,255]]").array();
  ASSERT_TRUE(gradient.setGradientColors(map));
  const QGradientStops stops = gradient.gradientStops();
  ASSERT_EQ(stops.size(), 3);
  // Stops are spaced by position in the map, not by brightness: the second of three colours sits
  // at 1 / 2 even though its grey is 64.
  EXPECT_DOUBLE_EQ(stops[1].first, 0.5);
  EXPECT_EQ(stops[1].second, QColor(64, 64, 64));
  // In turn: a single colour, a colour with two components, a component above 255, and a component
  // that is not a number.
  const char* const bad[] = {"[[0,0,0]]", "[[0,0],[1,1,1]]", "[[0,0,0],[256,0,0]]", "[[0,0,0],[\"a\",0,0]]"};
  for (const char* json : bad) {
    EXPECT_FALSE(gradient.setGradientColors(QJsonDocument::fromJson(json).array())) << json;
    // A refused map must leave the earlier stops whole, even when its first colour was valid.
    EXPECT_EQ(gradient.gradientStops(), stops) << json << " changed the track";
  }
}

}  // namespace
