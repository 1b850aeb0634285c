#include <ZRWidgets/MavrelBrowseOptionsBar.h>

#include <ZRWidgets/MavrelLabel.h>

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {

// A tool button shows "&" as the mark of a shortcut; a name shows as it is written.
QString ButtonText(const QString& name) {
  QString text = name;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The crumb strip is as tall as its crumbs and, where the bar has room, as wide.
void fitCrumbStrip(QHBoxLayout* crumbs) {
  QWidget* holder = crumbs->parentWidget();
  QWidget* viewport = holder != nullptr ? holder->parentWidget() : nullptr;
  auto* strip = viewport != nullptr ? qobject_cast<QScrollArea*>(viewport->parentWidget()) : nullptr;
  if (strip == nullptr) return;
  // Measured from the crumbs themselves: those just added are not shown yet (a visible
  // parent shows new children from the event loop), and the layout leaves them out till then.
  int width = 0, height = 0;
  for (int i = 0; i < crumbs->count(); ++i) {
    QWidget* crumb = crumbs->itemAt(i)->widget();
    // The "…" shows only instead of crumbs: the strip's width is that of all of them.
    if (crumb == nullptr || crumb->objectName() == QLatin1String("BreadcrumbMore")) continue;
    const QSize wanted = crumb->sizeHint();
    width += wanted.width() + (width > 0 ? crumbs->spacing() : 0);
    height = std::max(height, wanted.height());
  }
  strip->setFixedHeight(height);
  strip->setMaximumWidth(width);
  strip->updateGeometry();
}

}  // namespace

MavrelBrowseOptionsBar::MavrelBrowseOptionsBar(QWidget* parent) : MavrelToolOptionsBar(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(2);
  mLeft = new QToolButton(this);
  mLeft->setArrowType(Qt::LeftArrow);
  mLeft->setAutoRaise(true);
  mRight = new QToolButton(this);
  mRight->setArrowType(Qt::RightArrow);
  mRight->setAutoRaise(true);
  layout->addWidget(mLeft);
  layout->addWidget(mRight);
  // The crumbs of a deep folder are wider than any window: they sit in a strip that
  // shrinks with the bar (showing their end, the folder shown) instead of widening the
  // window past the screen.
  auto* strip = new QScrollArea(this);
  strip->setObjectName(QStringLiteral("BreadcrumbStrip"));
  strip->setFrameShape(QFrame::NoFrame);
  strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  strip->setWidgetResizable(true);
  strip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  strip->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  strip->viewport()->setAutoFillBackground(false);
  auto* crumbs = new QWidget(strip);
  crumbs->setAutoFillBackground(false);
  mCrumbLayout = new QHBoxLayout(crumbs);
  mCrumbLayout->setContentsMargins(0, 0, 0, 0);
  mCrumbLayout->setSpacing(0);
  mCrumbLayout->setSizeConstraint(QLayout::SetMinAndMaxSize);
  mMore = new MavrelLabel(QStringLiteral("\u2026 \u203a"), crumbs);
  mMore->setObjectName(QStringLiteral("BreadcrumbMore"));
  mMore->hide();
  mCrumbLayout->addWidget(mMore);
  strip->setWidget(crumbs);
  mStrip = strip;
  strip->installEventFilter(this);
  layout->addWidget(strip, 1);
  QScrollBar* along = strip->horizontalScrollBar();
  connect(along, &QScrollBar::rangeChanged, along, [along](int, int maximum) { along->setValue(maximum); });
  mText = new MavrelLabel(this);
  layout->addWidget(mText);
  layout->addStretch(1);
  mCount = new MavrelLabel(this);
  layout->addWidget(mCount);
  connect(mLeft, &QToolButton::clicked, this, &MavrelBrowseOptionsBar::leftButtonClicked);
  connect(mRight, &QToolButton::clicked, this, &MavrelBrowseOptionsBar::rightButtonClicked);
}

MavrelBrowseOptionsBar::~MavrelBrowseOptionsBar() = default;

void MavrelBrowseOptionsBar::reset() {
  for (Crumb& crumb : mCrumbs) {
    delete crumb.button;
    delete crumb.separator;
  }
  mCrumbs.clear();
  mText->clear();
  fitCrumbStrip(mCrumbLayout);
  fitCrumbs();
}

void MavrelBrowseOptionsBar::addBreadcrumb(const QString& name, const ZRExploreKey& key) {
  Crumb crumb;
  crumb.name = name;
  crumb.key = key;
  if (!mCrumbs.isEmpty()) {
    crumb.separator = new MavrelLabel(QStringLiteral("\u203a"), this);
    mCrumbLayout->addWidget(crumb.separator);
  }
  crumb.button = new QToolButton(this);
  crumb.button->setText(ButtonText(name));
  crumb.button->setToolTip(QString());
  crumb.button->setAutoRaise(true);
  mCrumbLayout->addWidget(crumb.button);
  fitCrumbStrip(mCrumbLayout);
  connect(crumb.button, &QToolButton::clicked, this, [this, key] { emit breadcrumbClicked(key); });
  mCrumbs.append(crumb);
  fitCrumbs();
}

bool MavrelBrowseOptionsBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mStrip && event->type() == QEvent::Resize) fitCrumbs();
  return MavrelToolOptionsBar::eventFilter(watched, event);
}

void MavrelBrowseOptionsBar::fitCrumbs() {
  if (mStrip == nullptr) return;
  // A crumb cut at the strip's edge reads as another name ("ome" for "Home"): the crumbs
  // that do not fit whole are left out, the nearest ones to the folder shown kept.
  const int room = mStrip->width();
  const int more = mMore->sizeHint().width() + mCrumbLayout->spacing();
  int total = 0;
  for (const Crumb& crumb : mCrumbs)
    total += crumb.button->sizeHint().width() + (crumb.separator != nullptr ? crumb.separator->sizeHint().width() : 0);
  const bool all = total <= room;
  int used = all ? 0 : more;
  int first = 0;  // the first crumb shown
  for (int i = mCrumbs.size() - 1; i >= 0 && !all; --i) {
    const int width = mCrumbs[i].button->sizeHint().width() +
                      (i > 0 && mCrumbs[i].separator != nullptr ? mCrumbs[i].separator->sizeHint().width() : 0);
    // The last crumb, the folder shown, stays whatever the room.
    if (used + width > room && i < mCrumbs.size() - 1) {
      first = i + 1;
      break;
    }
    used += width;
  }
  for (int i = 0; i < mCrumbs.size(); ++i) {
    mCrumbs[i].button->setVisible(i >= first);
    // The first crumb shown follows the "…" without a separator of its own.
    if (mCrumbs[i].separator != nullptr) mCrumbs[i].separator->setVisible(i > first);
  }
  mMore->setVisible(first > 0);
}

void MavrelBrowseOptionsBar::appendText(const QString& text) { mText->setText(text); }

void MavrelBrowseOptionsBar::back() {
  if (mCrumbs.size() < 2) return;
  Crumb last = mCrumbs.takeLast();
  delete last.button;
  delete last.separator;
  fitCrumbStrip(mCrumbLayout);
  fitCrumbs();
  emit breadcrumbClicked(mCrumbs.last().key);
}

QList<QPair<QString, ZRExploreKey>> MavrelBrowseOptionsBar::breadcrumbs() const {
  QList<QPair<QString, ZRExploreKey>> crumbs;
  for (const Crumb& crumb : mCrumbs) crumbs.append(qMakePair(crumb.name, crumb.key));
  return crumbs;
}

QString MavrelBrowseOptionsBar::text() const { return mText->text(); }

void MavrelBrowseOptionsBar::setNumberOfItemsText(const QString& text) { mCount->setText(text); }

QString MavrelBrowseOptionsBar::numberOfItemsText() const { return mCount->text(); }

void MavrelBrowseOptionsBar::setArrowButtonsEnabled(bool left, bool right) {
  mLeft->setEnabled(left);
  mRight->setEnabled(right);
}

void MavrelBrowseOptionsBar::setArrowButtonsVisible(bool visible) {
  mLeft->setVisible(visible);
  mRight->setVisible(visible);
}
