/*
 * Turns message and label numbers into translated text through one table shared by the whole
 * process. The first request for the table fills it, and later lookups only read it, so threads
 * can look up texts together without a lock. A number with no entry still gives a readable
 * sentence that carries the number.
 */
#include <ResizeSettings/VTStrings.h>

VTStrings& VTStrings::instance() {
  // Made once and never destroyed: threads may still read it while the process ends.
  static VTStrings* const table = new VTStrings();
  return *table;
}

QString VTStrings::GetString(int number) const {
  // constFind leaves the map unchanged when the number is missing, whereas a non-const operator[]
  // would insert an empty entry and break concurrent reading.
  const auto found = stringsMap.constFind(number);
  if (found != stringsMap.constEnd()) return found.value();
  // A missing number such as 1152 gives "Unknown error occurred '1152'." A translation of this
  // sentence has to keep the %1, or the number is lost.
  return tr("Unknown error occurred '%1'.").arg(number);
}

// Each tr call here runs once, while the table is built. A translator installed after the first
// call of instance() does not change these entries, though the fallback sentence in GetString is
// translated anew on each call.
VTStrings::VTStrings() {
  // The English text is also the key by which tr finds a translation, so editing even one letter
  // of an entry separates it from its translated form until the translations are updated too.
  stringsMap.insert(1001, tr("Unknown error. To help make Corvane Resize a better product please report this error to the Corvane Software Technical Support Team."));
  stringsMap.insert(1008, tr("An error occurred while initializing or cleaning up preferences."));
  stringsMap.insert(1009, tr("Key not found"));
  stringsMap.insert(1010, tr("An error occurred while loading preferences."));
  stringsMap.insert(1011, tr("An error occurred while saving preferences."));
  stringsMap.insert(1020, tr("The photo is in a mode not supported by Vantell."));
  // The unit labels have numbers of their own, here and from 1246 to 1248. They do not follow the
  // order of DimUnits, so a label number cannot be worked out from a unit by adding an offset.
  stringsMap.insert(1151, tr("pixels"));
  stringsMap.insert(1153, tr("mm"));
  stringsMap.insert(1154, tr("cm"));
  stringsMap.insert(1155, tr("inches"));
  stringsMap.insert(1179, tr("Sorry, this version of Corvane Resize does not support CMYK or indexed color photos."));
  stringsMap.insert(1199, tr("This document contains multiple layers. Please flatten before saving as a .KWV document."));
  stringsMap.insert(1212, tr("None"));
  stringsMap.insert(1213, tr("Custom"));
  stringsMap.insert(1243, tr("Manage Custom Sizes..."));
  stringsMap.insert(1246, tr("percent"));
  stringsMap.insert(1247, tr("picas"));
  stringsMap.insert(1248, tr("points"));
  stringsMap.insert(1280, tr("Calculating time remaining..."));
  stringsMap.insert(1281, tr("Time remaining:"));
  stringsMap.insert(1282, tr("seconds"));
  stringsMap.insert(1283, tr("minutes"));
  stringsMap.insert(1284, tr("hours"));
  stringsMap.insert(1285, tr("days"));
  stringsMap.insert(1301, tr("Recently Used"));
  // The same text as 1301 under a second number; both need an entry, since a lookup knows nothing
  // of the other number.
  stringsMap.insert(1302, tr("Recently Used"));
  stringsMap.insert(4020, tr("An invalid magnifcation was supplied."));
  stringsMap.insert(4024, tr("The file is in an unsupported format."));
  stringsMap.insert(4025, tr("The file is empty."));
  stringsMap.insert(4026, tr("An error occurred when reading the file."));
  stringsMap.insert(4028, tr("The file cannot be opened for reading."));
  stringsMap.insert(4029, tr("The file format is too new."));
  stringsMap.insert(4030, tr("The file is damaged."));
  stringsMap.insert(4031, tr("An unmatched data type has been encountered."));
  stringsMap.insert(4032, tr("The Preferences folder cannot be found."));
  stringsMap.insert(4033, tr("The database is already open."));
  stringsMap.insert(4034, tr("The database is already closed."));
  stringsMap.insert(4035, tr("The database is not open."));
  stringsMap.insert(4036, tr("There was an error when reading from the database."));
  stringsMap.insert(4037, tr("The buffer is too small."));
  stringsMap.insert(4038, tr("The key already exists."));
  stringsMap.insert(4039, tr("The key cannot be removed from the database."));
  stringsMap.insert(4040, tr("The key cannot be added to the database."));
  stringsMap.insert(4041, tr("An error has occurred while attempting to allocate memory."));
  stringsMap.insert(4042, tr("The KWAVE compressor failed."));
  stringsMap.insert(4043, tr("A thumbnail could not be created."));
  stringsMap.insert(4044, tr("The window's data could not be found."));
  stringsMap.insert(4045, tr("Invalid data has been passed to the Corvane Resize plug-in."));
  stringsMap.insert(4046, tr("Could not open the photo store scratch file."));
  stringsMap.insert(4047, tr("Could not write to the photo store scratch file."));
  stringsMap.insert(4055, tr("Unable to locate the Vantell Help File."));
  stringsMap.insert(4056, tr("VT requires the photo to be at least four pixels on each side."));
  // The limits in these messages are plain words that nothing here computes, so a changed limit
  // needs its sentence changed as well.
  stringsMap.insert(4057, tr("VT requires the photo to be smaller than 300,000 pixels on each side."));
  stringsMap.insert(4058, tr("VT requires the photo to be smaller than 30,000 pixels on each side."));
  stringsMap.insert(4059, tr("One or more intermediate directories do not exist."));
  stringsMap.insert(4060, tr("The specified directory could not be created."));
  stringsMap.insert(4061, tr("The specified directory could not be removed."));
  stringsMap.insert(4065, tr("The maximum scaling amount has been exceeded."));
  stringsMap.insert(4066, tr("Less than minimum tiling amount has been used."));
  stringsMap.insert(4067, tr("The maximum tiling overlap amount has been exceeded."));
  stringsMap.insert(4068, tr("Tiling and Gallery Wrap functionality are mutual exclusive. Gallery Wrap cannot be enabled while using Tiling Functionality."));
  stringsMap.insert(4069, tr("Tiling and Gallery Wrap functionality are mutual exclusive. Tiling cannot be enabled while using Gallery Wrap Functionality."));
  stringsMap.insert(4070, tr("Gallery Wrap thickness must be at least 64 pixels. This value will be used instead."));
  stringsMap.insert(4071, tr("The maximum thickness amount has been exceeded. The largest available size will be used instead."));
  stringsMap.insert(4072, tr("The maximum thickness amount has been exceeded. The largest available size will be used instead."));
  // Insert replaces an entry that has the same number, so a new message needs an unused one; 4073,
  // for example, has no entry and gives the fallback.
  stringsMap.insert(4074, tr("The specified directory already exists."));
}
