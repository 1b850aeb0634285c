/*
 * Builds the widget tree of the tester's window in code and leaves pointers to the widgets that
 * the window works with. Small helpers create a widget, translate its text and give it an object
 * name; setupUi then nests the pieces from the outside in, each layout being filled in the order
 * seen on screen. It sets looks and sizes but connects no signals: the view modes, brush ranges,
 * the filter menu and the connections come from FTView. The widgets belong to their Qt parents, so
 * the pointers in Ui_FTView hold no ownership.
 */
#include "FTViewForm.h"

#include <ZRQtView/ZRCoreView.h>
#include <ZRWidgets/MavrelButton.h>
#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelComboBox.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelPaneBase.h>
#include <ZRWidgets/MavrelPanes.h>
#include <ZRWidgets/MavrelScrollArea.h>
#include <ZRWidgets/MavrelToolButtonTypes.h>

#include <QCoreApplication>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Replaces QObject::tr, which a class outside QObject lacks. A text is translated when setupUi
// runs, so a translator installed later does not change it.
QString tr(const char* text) { return QCoreApplication::translate("FTView", text); }

// Returns the pointer with its own type, so a widget can be created, named and stored in one
// expression.
template <class T>
T* named(T* widget, const char* name) {
  // Style sheets select by these names: FTView's rule for the title frame needs "frameTitle".
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// The minimum height of 22 matches the sliders and combo boxes that share rows with these labels.
MavrelLabel* label(const char* name, const char* text, QWidget* parent) {
  auto* made = named(new MavrelLabel(tr(text), parent), name);
  made->setMinimumHeight(22);
  return made;
}

// A fixed height pins the button at 20, otherwise 20 is the least and the layout may make it
// taller.
MavrelButton* button(const char* name, const char* text, QWidget* parent, bool fixedHeight) {
  auto* made = named(new MavrelButton(tr(text), parent), name);
  if (fixedHeight) made->setFixedHeight(20);
  else made->setMinimumHeight(20);
  return made;
}

// Sets the size alone. The range and the start value come later, in FTView::initialize.
MavrelHSliderEditWidget* brushSlider(const char* name, QWidget* parent) {
  auto* made = named(new MavrelHSliderEditWidget(parent), name);
  made->setFixedWidth(160);
  made->setMinimumHeight(22);
  return made;
}

}  // namespace

// Expects a widget that has no layout yet, since Qt refuses to install a second one, so call it
// once per form.
void Ui_FTView::setupUi(QWidget* form) {
  // A name set by the caller is kept.
  if (form->objectName().isEmpty()) form->setObjectName(QStringLiteral("FTView"));
  form->resize(987, 966);
  form->setWindowTitle(tr("Form"));

  auto* horizontalLayout = named(new QHBoxLayout(form), "horizontalLayout");
  openGLView = named(new ZRCoreView(form), "openGLView");
  // The preview takes the spare width, because the column beside it has a maximum width.
  openGLView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  horizontalLayout->addWidget(openGLView);
  widget_2 = named(new QWidget(form), "widget_2");
  // The starting limit; FTView::fitControlColumn raises it when the buttons need more.
  widget_2->setMaximumWidth(325);
  horizontalLayout->addWidget(widget_2);

  auto* verticalLayout_2 = named(new QVBoxLayout(widget_2), "verticalLayout_2");
  verticalLayout_2->setContentsMargins(0, 10, 0, 0);
  frameTitle = named(new QFrame(widget_2), "frameTitle");
  frameTitle->setFrameShape(QFrame::StyledPanel);
  frameTitle->setFrameShadow(QFrame::Raised);
  verticalLayout_2->addWidget(frameTitle);

  auto* verticalLayout = named(new QVBoxLayout(frameTitle), "verticalLayout");
  auto* widget_5 = named(new QWidget(frameTitle), "widget_5");
  auto* horizontalLayout_4 = named(new QHBoxLayout(widget_5), "horizontalLayout_4");
  mLabel = label("mLabel", "View Mode:", widget_5);
  mLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Stays empty here: FTView's constructor adds the entries together with their mode values.
  comboViewMode = named(new MavrelComboBox(widget_5), "comboViewMode");
  comboViewMode->setMinimumSize(160, 22);
  horizontalLayout_4->addWidget(mLabel);
  horizontalLayout_4->addWidget(comboViewMode);
  verticalLayout->addWidget(widget_5);

  auto* widget_3 = named(new QWidget(frameTitle), "widget_3");
  auto* horizontalLayout_5 = named(new QHBoxLayout(widget_3), "horizontalLayout_5");
  auto* widget = named(new QWidget(widget_3), "widget");
  widget->setMaximumWidth(2209);
  horizontalLayout_5->addWidget(widget);
  auto* horizontalLayout_2 = named(new QHBoxLayout(widget), "horizontalLayout_2");
  horizontalLayout_2->setSpacing(4);
  horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
  btnQuit = button("btnQuit", "QUIT", widget, true);
  btnOpen = button("btnOpen", "OPEN", widget, true);
  btnOpenSmall = button("btnOpenSmall", "Open Small", widget, false);
  btnOpenBig = button("btnOpenBig", "Open Big", widget, false);
  for (QWidget* b : {static_cast<QWidget*>(btnQuit), static_cast<QWidget*>(btnOpen), static_cast<QWidget*>(btnOpenSmall),
                     static_cast<QWidget*>(btnOpenBig)})
    horizontalLayout_2->addWidget(b);
  verticalLayout->addWidget(widget_3);

  auto* widget_6 = named(new QWidget(frameTitle), "widget_6");
  // Four columns: the brush sliders span the first three and their captions stand in the fourth.
  auto* gridLayout = named(new QGridLayout(widget_6), "gridLayout");
  sliderBrushSize = brushSlider("sliderBrushSize", widget_6);
  sliderBrushSize->setMouseTracking(true);
  gridLayout->addWidget(sliderBrushSize, 0, 0, 1, 3);
  gridLayout->addWidget(label("mLabel_2", "Brush Size", widget_6), 0, 3);
  sliderBrushFeather = brushSlider("sliderBrushFeather", widget_6);
  gridLayout->addWidget(sliderBrushFeather, 1, 0, 1, 3);
  gridLayout->addWidget(label("mLabel_3", "Brush Feather", widget_6), 1, 3);
  sliderBrushOpacity = brushSlider("sliderBrushOpacity", widget_6);
  gridLayout->addWidget(sliderBrushOpacity, 2, 0, 1, 3);
  gridLayout->addWidget(label("mLabel_6", "Brush Opacity", widget_6), 2, 3);
  comboPaintMode = named(new MavrelComboBox(widget_6), "comboPaintMode");
  comboPaintMode->setMinimumSize(160, 22);
  // The order counts, because the index of the chosen entry is handed to the controller as the
  // paint mode.
  comboPaintMode->addItem(tr("Paint Out"));
  comboPaintMode->addItem(tr("Paint In"));
  gridLayout->addWidget(comboPaintMode, 3, 0, 1, 3);
  btnInvertMask = button("btnInvertMask", "Invert Mask", widget_6, false);
  gridLayout->addWidget(btnInvertMask, 3, 3);
  auto* widget_7 = named(new QWidget(widget_6), "widget_7");
  auto* formLayout_2 = named(new QFormLayout(widget_7), "formLayout_2");
  formLayout_2->setContentsMargins(4, 4, 4, 4);
  // The placeholder stays until FTView::onMipLevelChanged puts the first number in.
  labelMipLevel = label("labelMipLevel", "Undefined", widget_7);
  formLayout_2->addRow(label("mLabel_4", "Mip Level:", widget_7), labelMipLevel);
  labelFrameRate = label("labelFrameRate", "0", widget_7);
  formLayout_2->addRow(label("mLabel_5", "Frame Rate:", widget_7), labelFrameRate);
  gridLayout->addWidget(widget_7, 4, 0, 1, 4);
  btnDumpRender = button("btnDumpRender", "Dump Render", widget_6, false);
  gridLayout->addWidget(btnDumpRender, 5, 1, 1, 3);
  useCPUCheckBox = named(new MavrelCheckBox(tr("Use CPU for filters"), widget_6), "useCPUCheckBox");
  gridLayout->addWidget(useCPUCheckBox, 6, 0, 1, 2);
  cbHighPrecision = named(new MavrelCheckBox(tr("High Precision"), widget_6), "cbHighPrecision");
  cbHighPrecision->setMinimumHeight(22);
  gridLayout->addWidget(cbHighPrecision, 7, 0);
  cbGraphVizTracing = named(new MavrelCheckBox(tr("GraphViz Tracing"), widget_6), "cbGraphVizTracing");
  cbGraphVizTracing->setMinimumHeight(22);
  // Shares row 7 with High Precision: that box takes column 0 and this one columns 2 and 3.
  gridLayout->addWidget(cbGraphVizTracing, 7, 2, 1, 2);
  cbAllowDownSample = named(new MavrelCheckBox(tr("Allow Down Sample"), widget_6), "cbAllowDownSample");
  cbAllowDownSample->setMinimumHeight(22);
  gridLayout->addWidget(cbAllowDownSample, 8, 0, 1, 2);
  verticalLayout->addWidget(widget_6);

  scrollAreaStack = named(new MavrelScrollArea(widget_2), "scrollAreaStack");
  scrollAreaStack->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The contents take the width of the visible area, so with the horizontal bar switched off the
  // panes follow the width of the column.
  scrollAreaStack->setWidgetResizable(true);
  // Created without a parent, because setWidget below makes the scroll area its owner.
  auto* scrollAreaWidgetContents = named(new QWidget(), "scrollAreaWidgetContents");
  auto* verticalLayout_3 = named(new QVBoxLayout(scrollAreaWidgetContents), "verticalLayout_3");
  verticalLayout_3->setContentsMargins(0, 0, 0, 0);
  panesStack = named(new MavrelPanes(scrollAreaWidgetContents), "panesStack");
  panesStack->setFrameShape(QFrame::StyledPanel);
  panesStack->setFrameShadow(QFrame::Raised);
  verticalLayout_3->addWidget(panesStack);
  // The stretch takes the height left under the list, so a few panes stay at the top and are not
  // pulled apart.
  verticalLayout_3->addStretch(1);
  // Comes after the layout is in place, as QScrollArea requires a widget's layout to be set before
  // the widget is handed over.
  scrollAreaStack->setWidget(scrollAreaWidgetContents);
  // The stretch factor of 1 gives spare height to the pane list; the title frame above and the
  // button row below have 0.
  verticalLayout_2->addWidget(scrollAreaStack, 1);

  auto* widget_4 = named(new QWidget(widget_2), "widget_4");
  auto* horizontalLayout_3 = named(new QHBoxLayout(widget_4), "horizontalLayout_3");
  horizontalLayout_3->setContentsMargins(0, 0, 0, 0);
  btnSaveChain = button("btnSaveChain", "Save", widget_4, false);
  btnLoadChain = button("btnLoadChain", "Load", widget_4, false);
  btnResetChain = button("btnResetChain", "Reset", widget_4, false);
  btnAddFilter = named(new MavrelAddToolButton(widget_4), "btnAddFilter");
  // One click opens the menu at once. The menu itself is attached in FTView::initialize.
  btnAddFilter->setPopupMode(QToolButton::InstantPopup);
  btnAddFilter->setMinimumSize(24, 20);
  // Without an icon the button would be blank, so a plus sign stands in.
  if (btnAddFilter->icon().isNull()) btnAddFilter->setText(QStringLiteral("+"));
  // Hides the small arrow that Qt draws on a tool button with a menu.
  btnAddFilter->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
  // The casts give the list one element type; the add button's class differs from that of the
  // other three, and the loop could not deduce a type from the mix.
  for (QWidget* b : {static_cast<QWidget*>(btnSaveChain), static_cast<QWidget*>(btnLoadChain),
                     static_cast<QWidget*>(btnResetChain), static_cast<QWidget*>(btnAddFilter)})
    horizontalLayout_3->addWidget(b);
  verticalLayout_2->addWidget(widget_4);
}
