#pragma once
// A checked downcast that remembers its answers. Components and systems are looked up by type
// many times a frame (an object's FlightSystem, the engine's Input), and a dynamic_cast walks the
// class hierarchy every time. Whether an object of a given concrete class is a T never changes,
// so each thread keeps, per target type, a small table from concrete class to the answer; a class
// not in it (or a full table) is asked with dynamic_cast as before. Same answers, in the same order.
#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <type_traits>

namespace ew {

namespace detail {

// Concrete class -> whether it is the target type. Open addressing; never shrinks, stops taking
// new classes when three quarters full.
class CastMemo {
 public:
  // 1: is one, 0: is not, -1: not known yet.
  int find(const std::type_info* type) const {
    for (size_t i = slot(type);; i = (i + 1) & (kSlots - 1)) {
      if (slots_[i].type == type) return slots_[i].is ? 1 : 0;
      if (!slots_[i].type) return -1;
    }
  }
  void remember(const std::type_info* type, bool is) {
    if (used_ >= kSlots * 3 / 4) return;
    size_t i = slot(type);
    while (slots_[i].type) i = (i + 1) & (kSlots - 1);
    slots_[i] = {type, is};
    ++used_;
  }

 private:
  static constexpr size_t kSlots = 128;
  static size_t slot(const std::type_info* type) {
    return size_t((reinterpret_cast<uintptr_t>(type) >> 3) * 0x9e3779b97f4a7c15ull >> 57) & (kSlots - 1);
  }
  struct Slot {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  Slot slots_[kSlots];
  size_t used_ = 0;
};

}  // namespace detail

// dynamic_cast<T*>(b), answered from memory once a concrete class has been seen.
template <class T, class Base>
T* typeCast(Base* b) {
  if constexpr (std::is_base_of_v<T, Base>) {
    return b;
  } else if constexpr (!requires(Base* p) { static_cast<T*>(p); }) {
    return dynamic_cast<T*>(b);  // not a plain downcast (a side cast, a virtual base)
  } else {
    if (!b) return nullptr;
    const std::type_info* type = &typeid(*b);
    if constexpr (std::is_final_v<T>) {
      return *type == typeid(T) ? static_cast<T*>(b) : nullptr;
    } else {
      thread_local detail::CastMemo memo;
      if (const int known = memo.find(type); known >= 0) return known ? static_cast<T*>(b) : nullptr;
      T* t = dynamic_cast<T*>(b);
      memo.remember(type, t != nullptr);
      return t;
    }
  }
}

}  // namespace ew
