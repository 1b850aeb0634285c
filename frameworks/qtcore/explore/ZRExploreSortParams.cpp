/*
 * Takes sort types and direction commands through one setter: a command changes only the
 * direction, a type only the type, and unknown values mean by name.
 */
#include <ZRQtExplore/ZRExploreSortParams.h>

void ZRExploreSortParams::setSortType(SortType type) {
  switch (type) {
    case kSortAscendingCommand:
      mAscending = true;
      return;
    case kSortDescendingCommand:
      mAscending = false;
      return;
    case kSortColorLabel:
    case kSortDateModified:
    case kSortDateCaptured:
    case kSortFileName:
    case kSortFileSize:
    case kSortFileType:
    case kSortRating:
      mType = type;
      return;
    default:
      mType = kSortFileName;
  }
}
