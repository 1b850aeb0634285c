#include "CBaseList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Named : CBaseNode {
  explicit Named(char n) : name(n) {}
  char name;
};

// Front-to-back names, checked against the back-to-front walk so a broken previous
// link shows up as well as a broken next link.
std::string Order(const CBaseList& list) {
  std::string forward, backward;
  for (CBaseNode* node = list.GetFront(); node; node = node->GetNext()) forward += static_cast<Named*>(node)->name;
  for (CBaseNode* node = list.GetBack(); node; node = node->GetPrevious())
    backward.insert(backward.begin(), static_cast<Named*>(node)->name);
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(static_cast<int32_t>(forward.size()), list.GetCount());
  return forward;
}

TEST(CBaseList, PushesAndPopsAtBothEnds) {
  Named x('X'), y('Y'), z('Z');
  CBaseList list;
  list.PushBack(&x);
  list.PushBack(&y);
  list.PushFront(&z);
  EXPECT_EQ(Order(list), "ZXY");
  EXPECT_TRUE(x.IsInList() && y.IsInList() && z.IsInList());

  EXPECT_EQ(list.PopBack(), &y);
  EXPECT_FALSE(y.IsInList());
  EXPECT_EQ(y.GetNext(), nullptr);
  EXPECT_EQ(y.GetPrevious(), nullptr);
  EXPECT_EQ(list.PopFront(), &z);
  EXPECT_EQ(list.GetFront(), &x);
  EXPECT_EQ(list.GetBack(), &x);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(x.GetPrevious(), nullptr);
  EXPECT_EQ(x.GetNext(), nullptr);
}

TEST(CBaseList, PopOfEmptyListGivesNull) {
  CBaseList list;
  EXPECT_EQ(list.PopFront(), nullptr);
  EXPECT_EQ(list.PopBack(), nullptr);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(CBaseList, RemovingTheOnlyNodeEmptiesTheList) {
  Named x('X');
  CBaseList list;
  list.PushFront(&x);
  list.Remove(&x);
  EXPECT_EQ(list.GetFront(), nullptr);
  EXPECT_EQ(list.GetBack(), nullptr);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_FALSE(x.IsInList());
}

TEST(CBaseList, RemoveRelinksNeighboursAtEveryPosition) {
  struct Case {
    int removed;  // index into "ABCD"
    const char* left;
  };
  for (const Case& c : {Case{0, "BCD"}, Case{1, "ACD"}, Case{2, "ABD"}, Case{3, "ABC"}}) {
    SCOPED_TRACE(c.removed);
    Named nodes[] = {Named('A'), Named('B'), Named('C'), Named('D')};
    CBaseList list;
    for (Named& node : nodes) list.PushBack(&node);
    list.Remove(&nodes[c.removed]);
    EXPECT_EQ(Order(list), c.left);
    EXPECT_FALSE(nodes[c.removed].IsInList());
  }
}

TEST(CBaseList, RemovedNodeCanMoveToAnotherList) {
  Named a('A'), b('B');
  CBaseList first, second;
  first.PushBack(&a);
  first.PushBack(&b);
  first.Remove(&a);
  second.PushFront(&a);
  EXPECT_EQ(Order(first), "B");
  EXPECT_EQ(Order(second), "A");
}

}  // namespace
