#pragma once
// Components by type, for lookups that must not visit every component. A bucket per queried type
// holds, in creation order, every component that is of that type (or derives from it). A bucket is
// filled once, by one scan, the first time its type is asked for; after that each new component joins
// the buckets of its type when it is added, so a lookup costs the same among ten or a million objects.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace ew {

class Component;

class TypeRegistry {
 public:
  using Matcher = bool (*)(const Component*);

  // The bucket of type T: every registered component that is a T, with null holes where some left.
  template <class T>
  const std::vector<Component*>& bucketOf(const std::vector<Component*>& everyComponent) {
    return bucket(&typeid(T), [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }, everyComponent).items;
  }

  void add(Component& c);
  void remove(Component& c);
  size_t bucketCount() const { return buckets_.size(); }

 private:
  struct Bucket {
    Matcher matches;
    std::vector<Component*> items;
    size_t holes = 0;
  };
  Bucket& bucket(const std::type_info* type, Matcher matches, const std::vector<Component*>& everyComponent);
  const std::vector<uint32_t>& bucketsFor(Component& c);
  void join(uint32_t bucket, Component& c);
  void sweep(uint32_t bucket);

  // Classes are told apart by the address of their type_info, which hashes for nothing (a
  // type_index hashes the class's name at every look-up). Should one class ever show two
  // addresses, it gets two buckets, both right.
  std::vector<Bucket> buckets_;
  std::unordered_map<const std::type_info*, uint32_t> byType_;
  // For each concrete class seen, the buckets its components join; cleared when a bucket is added.
  std::unordered_map<const std::type_info*, std::vector<uint32_t>> membership_;
};

}  // namespace ew
