#pragma once
// Weak references to scene objects and components. A destroyed object is "missing" at once,
// even though its memory is released only at the end of the frame: every Ref to it reads as null.
#include <memory>

namespace ew {

class Life;

// What Refs hold: reads false once the owner is destroyed (or gone).
struct LifeToken : std::enable_shared_from_this<LifeToken> {
  explicit LifeToken(Life* o) : owner(o) {}
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;
  inline ~LifeToken();
  bool alive = true;
  Life* owner;  // null once the owner is gone
};

// Whether its owner (an object or a component) is still there, read in place. The token that Refs
// share is made when a Ref to the owner is, and lasts as long as some Ref holds it: most of a
// course's boxes and colliders are never referred to, and reading the flag needs no trip to a
// separate allocation.
class Life {
 public:
  Life() = default;
  Life(const Life&) = delete;
  Life& operator=(const Life&) = delete;
  ~Life() {
    if (!token_) return;
    token_->alive = false;
    token_->owner = nullptr;
  }
  bool alive() const { return alive_; }
  void end() {
    alive_ = false;
    if (token_) token_->alive = false;
  }
  std::shared_ptr<const LifeToken> token() const {
    if (token_) return token_->shared_from_this();
    auto t = std::make_shared<LifeToken>(const_cast<Life*>(this));
    t->alive = alive_;
    token_ = t.get();
    return t;
  }

 private:
  friend struct LifeToken;
  bool alive_ = true;
  mutable LifeToken* token_ = nullptr;  // while some Ref holds it
};

LifeToken::~LifeToken() {
  if (owner) owner->token_ = nullptr;
}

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
