// Removing from Qt hashes and sets through iterators. QHash::remove and QHash::take call
// an inline member of QHashData that Qt exports; where the compiler keeps a copy of it
// out of line, that copy would leave the library among its exported symbols, which the
// library's export check refuses. QHash::erase never calls it.
#pragma once

#include <QHash>
#include <QSet>

#include <utility>

template <typename Key, typename Value>
bool EraseKey(QHash<Key, Value>& hash, const Key& key) {
  auto found = hash.find(key);
  if (found == hash.end()) return false;
  hash.erase(found);
  return true;
}

template <typename Key, typename Value>
Value TakeKey(QHash<Key, Value>& hash, const Key& key) {
  auto found = hash.find(key);
  if (found == hash.end()) return Value();
  Value value = std::move(found.value());
  hash.erase(found);
  return value;
}

template <typename Key>
bool EraseKey(QSet<Key>& set, const Key& key) {
  auto found = set.find(key);
  if (found == set.end()) return false;
  set.erase(found);
  return true;
}
