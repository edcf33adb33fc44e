#pragma once
// The live components of one kind, in the order they became live: the renderer walks these lists
// instead of scanning every component of the engine each frame.
#include <algorithm>
#include <vector>

namespace ew {

template <class T>
class LiveList {
 public:
  static void add(T* item) {
    auto& v = items();
    if (std::find(v.begin(), v.end(), item) == v.end()) v.push_back(item);
  }
  static void remove(T* item) { std::erase(items(), item); }
  static const std::vector<T*>& all() { return items(); }

 private:
  static std::vector<T*>& items() {
    static std::vector<T*> list;
    return list;
  }
};

}  // namespace ew
