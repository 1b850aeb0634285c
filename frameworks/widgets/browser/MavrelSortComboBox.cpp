/*
 * Pairs a drop-down of sort types with an arrow button for the direction, both editing one set of
 * sort parameters. A user's choice updates that set and then emits clicked with the whole of it.
 * setSortParams goes the other way and moves the controls to match the given parameters without a
 * signal.
 */
#include <ZRWidgets/MavrelSortComboBox.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

MavrelSortComboBox::MavrelSortComboBox(QWidget* parent) : QWidget(parent) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  mTypes = new QComboBox(this);
  mTypes->setObjectName(QStringLiteral("SortTypeComboBox"));
  mTypes->setToolTip(tr("Sort by"));
  // Short enough to leave the panels beside the browser their width in a narrow window.
  mTypes->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  mTypes->setMinimumContentsLength(8);
  const struct {
    ZRExploreSortParams::SortType type;
    const char* name;
  } kTypes[] = {
      {ZRExploreSortParams::kSortFileName, QT_TR_NOOP("Filename")},
      {ZRExploreSortParams::kSortDateCaptured, QT_TR_NOOP("Date Captured")},
      {ZRExploreSortParams::kSortDateModified, QT_TR_NOOP("Date Modified")},
      {ZRExploreSortParams::kSortFileSize, QT_TR_NOOP("File Size")},
      {ZRExploreSortParams::kSortFileType, QT_TR_NOOP("File Type")},
      {ZRExploreSortParams::kSortRating, QT_TR_NOOP("Rating")},
      {ZRExploreSortParams::kSortColorLabel, QT_TR_NOOP("Color Label")},
  };
  // The item data holds the enum value, so lookups depend neither on the row order nor on the
  // translated text.
  for (const auto& entry : kTypes) mTypes->addItem(tr(entry.name), static_cast<int>(entry.type));
  mDirection = new QToolButton(this);
  mDirection->setObjectName(QStringLiteral("SortDirectionButton"));
  mDirection->setAutoRaise(true);
  layout->addWidget(mTypes);
  layout->addWidget(mDirection);
  // Shows the default parameters; both controls must exist by now, since this call writes to them.
  setSortParams(mParams);
  // Only the user's choices signal: setSortParams blocks both controls.
  connect(mTypes, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
    // The index is -1 when no row is current, and there is no sort type to read then.
    if (index < 0) return;
    mParams.setSortType(mTypes->itemData(index).toInt());
    emit clicked(mParams);
  });
  connect(mDirection, &QToolButton::clicked, this, [this] {
    mParams.setAscending(!mParams.ascending());
    showDirection();
    emit clicked(mParams);
  });
}

void MavrelSortComboBox::setSortParams(const ZRExploreSortParams& params) {
  // A sort type missing from the list gives -1: the old type and row stay, while the direction and
  // containers-first are still taken over.
  const int index = mTypes->findData(static_cast<int>(params.sortType()));
  if (index >= 0) mParams.setSortType(params.sortType());
  mParams.setAscending(params.ascending());
  mParams.setContainersFirst(params.containersFirst());
  {
    const QSignalBlocker block(mTypes);
    if (index >= 0) mTypes->setCurrentIndex(index);
  }
  showDirection();
}

void MavrelSortComboBox::showDirection() {
  mDirection->setArrowType(mParams.ascending() ? Qt::UpArrow : Qt::DownArrow);
  mDirection->setToolTip(mParams.ascending() ? tr("Ascending") : tr("Descending"));
}
