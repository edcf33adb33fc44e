#pragma once
// Weak references to scene objects and components. A destroyed object is "missing" at once,
// even though its memory is released only at the end of the frame: every Ref to it reads as null.
#include <memory>

namespace ew {

// What Refs hold: reads false once its owner is destroyed (or gone).
struct LifeToken {
  bool alive = true;
};

// Whether its owner (an object or a component) is still there, read in place. The token that Refs
// share is made when a Ref to the owner is and lasts while some Ref holds it: most of a course's
// boxes are never referred to, and reading the flag needs no trip to a separate allocation. The
// owner keeps only a weak hold on it, so that a Ref may be dropped on any thread.
class Life {
 public:
  Life() = default;
  Life(const Life&) = delete;
  Life& operator=(const Life&) = delete;
  ~Life() { end(); }
  bool alive() const { return alive_; }
  void end() {
    alive_ = false;
    if (const auto t = token_.lock()) t->alive = false;
  }
  // Main thread only, as every look at the game is.
  std::shared_ptr<const LifeToken> token() const {
    if (auto t = token_.lock()) return t;
    auto t = std::make_shared<LifeToken>(LifeToken{alive_});
    token_ = t;
    return t;
  }

 private:
  bool alive_ = true;
  mutable std::weak_ptr<LifeToken> token_;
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
