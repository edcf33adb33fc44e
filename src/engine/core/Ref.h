#pragma once
// Weak references to scene objects and components. A destroyed object is "missing" at once,
// even though its memory is released only at the end of the frame: every Ref to it reads as null.
#include <memory>

namespace ew {

struct LifeToken {
  bool alive = true;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* ptr, std::shared_ptr<const LifeToken> token) : ptr_(ptr), token_(std::move(token)) {}
  template <class U>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_) {}

  // Builds a reference from anything with a life token (SceneObject, Component).
  template <class U>
  static Ref from(U* p) {
    return p ? Ref(p, p->lifeToken()) : Ref();
  }

  T* get() const { return token_ && token_->alive ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  void reset() { *this = Ref(); }

 private:
  template <class U>
  friend class Ref;
  T* ptr_ = nullptr;
  std::shared_ptr<const LifeToken> token_;
};

template <class T>
Ref<T> ref(T* p) {
  return Ref<T>::from(p);
}
template <class T>
Ref<T> ref(T& p) {
  return Ref<T>::from(&p);
}

}  // namespace ew
