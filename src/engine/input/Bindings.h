#pragma once
// What each action of the game is bound to: up to two keys and one controller button, with the
// defaults it was defined with, so a player can rebind any of them and go back. Actions keep the
// order they were defined in (the order an options screen lists them).
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Key.h"

namespace ew {

class Input;

struct Binding {
  std::array<std::optional<Key>, 2> keys;
  int button = -1;  // an SDL game controller button, -1 none
  bool operator==(const Binding&) const = default;
};

class Bindings {
 public:
  // Defines `action` with its default binding (again: replaces the default and the binding).
  void define(const std::string& action, Binding defaults);
  bool has(const std::string& action) const { return find(action) != nullptr; }
  const std::vector<std::string>& actions() const { return order_; }
  // The current binding; an unknown action has none.
  Binding binding(const std::string& action) const;
  Binding defaults(const std::string& action) const;

  // Sets key slot 0 or 1 of `action` (nothing: the slot is cleared).
  void setKey(const std::string& action, int slot, std::optional<Key> key);
  void setButton(const std::string& action, int button);
  void resetToDefaults();
  // The other actions that `key` (or controller `button`) already triggers: what a rebinding
  // would share it with.
  std::vector<std::string> usingKey(Key key, const std::string& except = {}) const;
  std::vector<std::string> usingButton(int button, const std::string& except = {}) const;

  bool held(const Input& in, const std::string& action) const;
  bool pressed(const Input& in, const std::string& action) const;  // went down this frame

 private:
  struct Entry {
    std::string action;
    Binding current, defaults;
  };
  const Entry* find(const std::string& action) const;
  Entry* find(const std::string& action);
  std::vector<Entry> entries_;
  std::vector<std::string> order_;
};

}  // namespace ew
