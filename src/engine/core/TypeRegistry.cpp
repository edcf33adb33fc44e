#include "engine/core/TypeRegistry.h"

#include <algorithm>

#include "engine/core/Component.h"

namespace ew {

TypeRegistry::Bucket& TypeRegistry::bucket(const std::type_info* type, Matcher matches, const std::vector<Component*>& everyComponent) {
  auto it = byType_.find(type);
  if (it != byType_.end()) return buckets_[it->second];
  const uint32_t id = uint32_t(buckets_.size());
  byType_.emplace(type, id);
  buckets_.push_back({matches, {}, 0});
  membership_.clear();  // every class must ask again whether it belongs to the new bucket
  // One question per concrete class, not per component: a first look-up in the middle of a race
  // would otherwise cast each of the course's thousands of components, inside that frame.
  std::unordered_map<const std::type_info*, bool> answers;
  const std::type_info* lastType = nullptr;  // components of one class tend to come together
  bool lastAnswer = false;
  for (Component* c : everyComponent) {
    if (!c || c->destroyed()) continue;
    const std::type_info* t = &typeid(*c);
    if (t != lastType) {
      auto [at, isNew] = answers.try_emplace(t, false);
      if (isNew) at->second = matches(c);
      lastType = t;
      lastAnswer = at->second;
    }
    if (lastAnswer) join(id, *c);
  }
  return buckets_[id];
}

const std::vector<uint32_t>& TypeRegistry::bucketsFor(Component& c) {
  const std::type_info* type = &typeid(c);
  auto it = membership_.find(type);
  if (it != membership_.end()) return it->second;
  std::vector<uint32_t> ids;
  for (uint32_t b = 0; b < buckets_.size(); ++b)
    if (buckets_[b].matches(&c)) ids.push_back(b);
  return membership_.emplace(type, std::move(ids)).first->second;
}

void TypeRegistry::join(uint32_t bucket, Component& c) {
  auto& items = buckets_[bucket].items;
  c.typeSlots_.push_back({bucket, uint32_t(items.size())});
  items.push_back(&c);
}

void TypeRegistry::add(Component& c) {
  // A component skipped here is found by the scan in bucket(), provided the caller's list holds
  // it.
  if (buckets_.empty()) return;
  for (uint32_t b : bucketsFor(c)) join(b, c);
}

void TypeRegistry::remove(Component& c) {
  for (auto [b, index] : c.typeSlots_) {
    Bucket& bucket = buckets_[b];
    if (index < bucket.items.size() && bucket.items[index] == &c) {
      bucket.items[index] = nullptr;
      // With 17 holes, 33 items are swept (34 > 33) but 34 items are not; small buckets are left
      // alone.
      if (++bucket.holes > 16 && bucket.holes * 2 > bucket.items.size()) sweep(b);
    }
  }
  c.typeSlots_.clear();
}

// Closes the holes of a bucket and tells each component its new place.
void TypeRegistry::sweep(uint32_t b) {
  Bucket& bucket = buckets_[b];
  std::erase(bucket.items, nullptr);
  bucket.holes = 0;
  for (uint32_t i = 0; i < bucket.items.size(); ++i)
    for (auto& slot : bucket.items[i]->typeSlots_)
      if (slot.first == b) slot.second = i;
}

}  // namespace ew
