#include <ZRWidgets/MavrelBrowseOptionsBar.h>

#include <ZRWidgets/MavrelLabel.h>

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// A tool button shows "&" as the mark of a shortcut; a name shows as it is written.
QString ButtonText(const QString& name) {
  QString text = name;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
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
  mCrumbLayout = new QHBoxLayout();
  mCrumbLayout->setSpacing(0);
  layout->addLayout(mCrumbLayout);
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
  connect(crumb.button, &QToolButton::clicked, this, [this, key] { emit breadcrumbClicked(key); });
  mCrumbs.append(crumb);
}

void MavrelBrowseOptionsBar::appendText(const QString& text) { mText->setText(text); }

void MavrelBrowseOptionsBar::back() {
  if (mCrumbs.size() < 2) return;
  Crumb last = mCrumbs.takeLast();
  delete last.button;
  delete last.separator;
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
