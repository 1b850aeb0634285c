// The order of names in the catalogue: case ignored, and runs of digits compared by their
// value, so "IMG_2" comes before "IMG_10". A name's key (stored with the item) compares
// as plain text in that order.
#pragma once

#include <QString>

namespace explore {

// The key: the name case-folded, each run of digits replaced by two digits giving the
// run's length (leading zeros dropped, at most 99) and the run itself. Digits and the
// length digits sort before letters, as the digits of the name do.
QString nameOrderKey(const QString& name);

// Rank of a colour label in the label order: none, Red, Yellow, Green, Blue, Purple, then
// any other label.
int32_t labelRank(const QString& label);

}  // namespace explore
