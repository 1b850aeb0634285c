// The trees of the palette selectors. A node gathers the pixels that pass through it; a
// node at the leaf depth covers one cell (one 8-bit level in the quad tree, the top five
// bits of each colour byte in the oct tree). Inner nodes of each depth are linked in a
// list so that the least-used branch of the deepest level can be found without sorting.
#pragma once

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/ImageColorTable.h>

#include <new>

template <unsigned Children, unsigned LeafDepth, unsigned Channels>
class ColorTree {
 public:
  struct Node {
    uint16_t mDepth = 0;
    bool mLeaf = false;
    uint32_t mPassCount = 0;  // pixels that went through this node on the way down
    uint32_t mNumPixels = 0;  // pixels gathered here while it is a leaf
    Node* mPrevious = nullptr;
    Node* mNext = nullptr;
    Node* mParent = nullptr;
    uint64_t mSums[Channels] = {};
    Node* mChildren[Children] = {};
  };

  // Squared distance below which a fixed entry covers a leaf of each depth.
  static const uint64_t kPruneLimits[LeafDepth + 1];

  ColorTree() = default;
  ~ColorTree() { Deallocate(); }
  ColorTree(const ColorTree&) = delete;
  ColorTree& operator=(const ColorTree&) = delete;

  // Adds one value (Channels bytes); reduces while there are more leaves than the limit
  // (at least 1). 0 or ErrorAllocation.
  uint32_t Add(const uint8_t* value) {
    Node* node = &mRoot;
    while (!node->mLeaf) {
      ++node->mPassCount;
      const unsigned index = ChildIndex(node->mDepth, value);
      if (node->mChildren[index] == nullptr) {
        Node* child = Create(node);
        if (child == nullptr) {
          return ErrorAllocation;
        }
        node->mChildren[index] = child;
      }
      node = node->mChildren[index];
    }
    for (unsigned c = 0; c < Channels; ++c) {
      node->mSums[c] += value[c];
    }
    ++node->mNumPixels;
    while (mNumLeaves > mColorLimit) {
      Reduce();
    }
    return ErrorNone;
  }

  // Merges the children of the least-used node of the deepest inner level into it.
  void Reduce() {
    Node* node = GetReducible();
    for (unsigned i = 0; i < Children; ++i) {
      Node* child = node->mChildren[i];
      if (child == nullptr) continue;
      for (unsigned c = 0; c < Channels; ++c) node->mSums[c] += child->mSums[c];
      node->mNumPixels += child->mNumPixels;
      Destroy(child);
    }
    if (!node->mLeaf) {
      node->mLeaf = true;
      ++mNumLeaves;
      Unlink(node);
    }
  }

  Node* GetReducible() {
    for (int depth = static_cast<int>(LeafDepth) - 1; depth >= 0; --depth) {
      Node* best = nullptr;
      for (Node* node = mLevels[depth]; node != nullptr; node = node->mNext) {
        if (best == nullptr || node->mPassCount < best->mPassCount) best = node;
      }
      if (best != nullptr) return best;
    }
    return &mRoot;
  }

  // Removes the leaf that the entry's value reaches when the entry lies close enough to its
  // colour, and every ancestor left without a child (never the root).
  void Prune(const uint8_t* value) {
    Node* node = &mRoot;
    while (!node->mLeaf) {
      Node* child = node->mChildren[ChildIndex(node->mDepth, value)];
      if (child == nullptr) return;
      node = child;
    }
    if (node == &mRoot || node->mNumPixels == 0) return;
    uint64_t distance = 0;
    for (unsigned c = 0; c < Channels; ++c) {
      const int64_t difference = static_cast<int64_t>(Mean(*node, c)) - value[c];
      distance += static_cast<uint64_t>(difference * difference);
    }
    if (distance >= kPruneLimits[node->mDepth]) return;
    Node* parent = node->mParent;
    Destroy(node);
    while (parent != nullptr && parent != &mRoot && !HasChildren(*parent)) {
      Node* up = parent->mParent;
      Destroy(parent);
      parent = up;
    }
  }

  // Writes each leaf's mean, depth first and children in index order, into the next
  // dynamic entry; dynamic entries left over become black fixed colours.
  void Fill(ImageColorTable& table) {
    uint32_t index = 0;
    FillTree(&mRoot, index, table);
    for (uint32_t i = index; table.mTable != nullptr && i < table.mNumColors; ++i) {
      if (table.mTable[i].mFlags == ImageColorTable::kDynamicColor) table.mTable[i] = ImageColorEntry{};
    }
    table.ChangedColorTable();
  }

  // Frees every node below the root and clears the counts, the limit, the lists and the
  // root's own gathering, so that the tree can be used again.
  void Deallocate() {
    for (unsigned i = 0; i < Children; ++i) {
      if (mRoot.mChildren[i] != nullptr) Destroy(mRoot.mChildren[i]);
    }
    mRoot = Node();
    mNumLeaves = 0;
    mColorLimit = 0;
    for (unsigned d = 0; d < LeafDepth; ++d) mLevels[d] = nullptr;
  }

  uint32_t mNumLeaves = 0;
  uint32_t mColorLimit = 0;
  Node* mLevels[LeafDepth] = {};  // inner nodes of each depth, newest first
  Node mRoot;

 private:
  static unsigned ChildIndex(unsigned depth, const uint8_t* value) {
    if constexpr (Channels == 1) {
      return (value[0] >> (6 - 2 * depth)) & 3;
    } else {
      const unsigned shift = 7 - depth;
      return (((value[0] >> shift) & 1) << 2) | (((value[1] >> shift) & 1) << 1) | ((value[2] >> shift) & 1);
    }
  }

  static uint8_t Mean(const Node& node, unsigned channel) {
    return static_cast<uint8_t>((node.mSums[channel] + node.mNumPixels / 2) / node.mNumPixels);
  }

  static bool HasChildren(const Node& node) {
    for (unsigned i = 0; i < Children; ++i)
      if (node.mChildren[i] != nullptr) return true;
    return false;
  }

  Node* Create(Node* parent) {
    Node* node = new (std::nothrow) Node();
    if (node == nullptr) return nullptr;
    node->mParent = parent;
    node->mDepth = static_cast<uint16_t>(parent != nullptr ? parent->mDepth + 1 : 0);
    if (node->mDepth == LeafDepth) {
      node->mLeaf = true;
      ++mNumLeaves;
    } else {
      node->mNext = mLevels[node->mDepth];
      if (node->mNext != nullptr) node->mNext->mPrevious = node;
      mLevels[node->mDepth] = node;
    }
    return node;
  }

  void Unlink(Node* node) {
    if (node->mDepth >= LeafDepth) return;
    if (node->mPrevious != nullptr) {
      node->mPrevious->mNext = node->mNext;
    } else if (mLevels[node->mDepth] == node) {
      mLevels[node->mDepth] = node->mNext;
    }
    if (node->mNext != nullptr) node->mNext->mPrevious = node->mPrevious;
    node->mPrevious = node->mNext = nullptr;
  }

  void Destroy(Node* node) {
    for (unsigned i = 0; i < Children; ++i) {
      if (node->mChildren[i] != nullptr) Destroy(node->mChildren[i]);
    }
    if (node->mLeaf) {
      --mNumLeaves;
    } else {
      Unlink(node);
    }
    if (node->mParent != nullptr) {
      for (unsigned i = 0; i < Children; ++i) {
        if (node->mParent->mChildren[i] == node) node->mParent->mChildren[i] = nullptr;
      }
    }
    if (node != &mRoot) delete node;
  }

  void FillTree(Node* node, uint32_t& index, ImageColorTable& table) {
    if (node->mLeaf) {
      if (node->mNumPixels == 0) return;  // a leaf without pixels has no colour
      while (table.mTable != nullptr && index < table.mNumColors &&
             table.mTable[index].mFlags != ImageColorTable::kDynamicColor) {
        ++index;
      }
      if (table.mTable == nullptr || index >= table.mNumColors) return;
      ImageColorEntry& entry = table.mTable[index++];
      if constexpr (Channels == 1) {
        entry.mRed = entry.mGreen = entry.mBlue = Mean(*node, 0);
      } else {
        entry.mRed = Mean(*node, 0);
        entry.mGreen = Mean(*node, 1);
        entry.mBlue = Mean(*node, 2);
      }
      entry.mFlags = ImageColorTable::kFixedColor;
      return;
    }
    for (unsigned i = 0; i < Children; ++i) {
      if (node->mChildren[i] != nullptr) FillTree(node->mChildren[i], index, table);
    }
  }
};

template <>
inline const uint64_t ColorTree<4, 4, 1>::kPruneLimits[5] = {126 * 126, 30 * 30, 6 * 6, 0, 2 * 2};
template <>
inline const uint64_t ColorTree<8, 5, 3>::kPruneLimits[6] = {3 * 127 * 127, 3 * 63 * 63, 3 * 31 * 31,
                                                             3 * 15 * 15,   3 * 7 * 7,   3 * 3 * 3};

using QuadTree = ColorTree<4, 4, 1>;
using OctTree = ColorTree<8, 5, 3>;
