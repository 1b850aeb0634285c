// ZRExploreSortParams: how results are ordered: the sort type, ascending or descending,
// whether containers (folders, albums) come before photos, and how many threads a sort
// may use. A plain value.
//
// Whatever the type, items that compare equal are ordered by name (ascending) and then
// by key, so every order is total and repeatable.
#pragma once

#include <ZRQtExplore/ZRQtExploreExport.h>

#include <stdint.h>

class ZRQTEXPLORE_EXPORT ZRExploreSortParams {
 public:
  typedef int32_t SortType;
  enum : SortType {
    kSortColorLabel = 0,    // None, Red, Yellow, Green, Blue, Purple, then other labels by name
    kSortDateModified = 2,  // the file's modification time
    kSortDateCaptured = 3,  // the capture date; photos without one by modification time
    kSortFileName = 4,      // natural order: case ignored, digit runs by value ("IMG_2" before "IMG_10")
    kSortFileSize = 5,
    kSortFileType = 6,      // the suffix, case ignored
    kSortRating = 7,
    // Commands of the sort menus, never stored as a type.
    kSortAscendingCommand = 8,
    kSortDescendingCommand = 9,
  };

  ZRExploreSortParams() = default;
  ZRExploreSortParams(bool containersFirst, SortType type, bool ascending)
      : mContainersFirst(containersFirst), mType(type), mAscending(ascending) {}

  bool containersFirst() const { return mContainersFirst; }
  void setContainersFirst(bool first) { mContainersFirst = first; }
  SortType sortType() const { return mType; }
  // Types outside the table fall back to kSortFileName; the two commands change the
  // direction instead of the type.
  void setSortType(SortType type);
  bool ascending() const { return mAscending; }
  void setAscending(bool ascending) { mAscending = ascending; }
  int32_t threadCount() const { return mThreadCount; }
  void setThreadCount(int32_t count) { mThreadCount = count < 1 ? 1 : count; }

  bool operator==(const ZRExploreSortParams& other) const {
    return mContainersFirst == other.mContainersFirst && mType == other.mType && mAscending == other.mAscending;
  }
  bool operator!=(const ZRExploreSortParams& other) const { return !(*this == other); }

 private:
  bool mContainersFirst = true;
  SortType mType = kSortFileName;
  bool mAscending = true;
  int32_t mThreadCount = 1;
};
