/*
 * Fills a combo box from one table of blend modes, each row carrying its mode as item data, and
 * translates between rows and modes. Moving through the open list emits blendModeChanging, and a
 * change of the current row emits blendModeChanged. Separators take up rows too, so code here
 * finds a mode by its data and not by its position in the table.
 */
#include <ZRWidgets/MavrelBlendModeComboBox.h>

#include <QSignalBlocker>

namespace {

// Packs four characters into one number, the first in the top byte: "norm" gives 0x6E6F726D. The
// array size of 5 counts the terminator, so a literal of any other length doesn't compile. The
// casts to unsigned char keep a negative char from spreading its sign into the higher bytes.
constexpr ZRBlendMode FourCC(const char (&key)[5]) {
  return static_cast<ZRBlendMode>((static_cast<uint32_t>(static_cast<unsigned char>(key[0])) << 24) |
                                  (static_cast<uint32_t>(static_cast<unsigned char>(key[1])) << 16) |
                                  (static_cast<uint32_t>(static_cast<unsigned char>(key[2])) << 8) |
                                  static_cast<uint32_t>(static_cast<unsigned char>(key[3])));
}

struct Entry {
  const char* name;
  ZRBlendMode mode;  // 0 marks a separator
};

// Grouped as image editors usually show them; every mode is one the stack's blending
// renders.
const Entry kEntries[] = {
    {"Normal", FourCC("norm")},        {"Dissolve", FourCC("diss")},     {nullptr, 0},
    {"Darken", FourCC("dark")},        {"Multiply", FourCC("mul ")},     {"Color Burn", FourCC("idiv")},
    {"Linear Burn", FourCC("lbrn")},   {"Darker Color", FourCC("dkCl")}, {nullptr, 0},
    {"Lighten", FourCC("lite")},       {"Screen", FourCC("scrn")},       {"Color Dodge", FourCC("div ")},
    {"Linear Dodge", FourCC("lddg")},  {"Lighter Color", FourCC("lgCl")}, {nullptr, 0},
    {"Overlay", FourCC("over")},       {"Soft Light", FourCC("sLit")},   {"Hard Light", FourCC("hLit")},
    {"Vivid Light", FourCC("vLit")},   {"Linear Light", FourCC("lLit")}, {"Pin Light", FourCC("pLit")},
    {"Hard Mix", FourCC("hMix")},      {nullptr, 0},
    {"Difference", FourCC("diff")},    {"Exclusion", FourCC("smud")},    {"Subtract", FourCC("fsub")},
    {"Divide", FourCC("fdiv")},        {nullptr, 0},
    {"Hue", FourCC("hue ")},           {"Saturation", FourCC("sat ")},   {"Color", FourCC("colr")},
    {"Luminosity", FourCC("lum ")},
};

}  // namespace

MavrelBlendModeComboBoxBase::MavrelBlendModeComboBoxBase(QWidget* parent) : MavrelComboBox(parent) {
  // The signals name the mode by its type name: queued connections and spies need it known.
  static const int registered = qRegisterMetaType<ZRBlendMode>("ZRBlendMode");
  (void)registered;
  // The 27 modes and 5 separators make 32 rows, so the limit itself doesn't force the list to
  // scroll.
  setMaxVisibleItems(40);
  for (const Entry& entry : kEntries) {
    // A separator gets no item data, which is how the lookups and both handlers tell it from a
    // mode.
    if (entry.name)
      addItem(tr(entry.name), QVariant(static_cast<int>(entry.mode)));
    else
      insertSeparator(count());
  }
  // Set before the connections below, so the starting mode isn't announced as a change.
  setCurrentIndex(indexOfBlendMode(kZRBlendModeNormal));
  connect(this, QOverload<int>::of(&QComboBox::highlighted), this, &MavrelBlendModeComboBoxBase::onHighlighted);
  connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &MavrelBlendModeComboBoxBase::onCurrentIndexChanged);
}

// Built on the first call, in table order without the separators. Its positions are not combo
// rows: Darken is at 2 here but at row 3 in the box.
const QVector<ZRBlendMode>& MavrelBlendModeComboBoxBase::blendModes() {
  static const QVector<ZRBlendMode> modes = [] {
    QVector<ZRBlendMode> list;
    for (const Entry& entry : kEntries)
      if (entry.name) list.append(entry.mode);
    return list;
  }();
  return modes;
}

// With no current row the data is invalid and Normal is reported.
ZRBlendMode MavrelBlendModeComboBoxBase::blendMode() const {
  const QVariant data = currentData();
  return data.isValid() ? static_cast<ZRBlendMode>(data.toInt()) : kZRBlendModeNormal;
}

int MavrelBlendModeComboBoxBase::indexOfBlendMode(ZRBlendMode mode) const {
  for (int i = 0; i < count(); ++i) {
    const QVariant data = itemData(i);
    if (data.isValid() && static_cast<ZRBlendMode>(data.toInt()) == mode) return i;
  }
  return -1;
}

// A mode that isn't in the table gives index -1, which clears the current row. The handler then
// finds no data and emits nothing, and blendMode() answers Normal.
void MavrelBlendModeComboBoxBase::setBlendMode(ZRBlendMode mode) { setCurrentIndex(indexOfBlendMode(mode)); }

void MavrelBlendModeComboBoxBase::setBlendModeAndBlockSignals(ZRBlendMode mode) {
  const QSignalBlocker blocker(this);
  setCurrentIndex(indexOfBlendMode(mode));
}

void MavrelBlendModeComboBoxBase::onHighlighted(int index) {
  const QVariant data = itemData(index);
  if (data.isValid()) emit blendModeChanging(static_cast<ZRBlendMode>(data.toInt()));
}

void MavrelBlendModeComboBoxBase::onCurrentIndexChanged(int index) {
  const QVariant data = itemData(index);
  if (data.isValid()) emit blendModeChanged(static_cast<ZRBlendMode>(data.toInt()));
}

MavrelBlendModeComboBox::MavrelBlendModeComboBox(QWidget* parent) : MavrelBlendModeComboBoxBase(parent) {}
