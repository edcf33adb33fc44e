#pragma once
// Small components and fixtures shared by the engine tests.
#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace ew::test {

// Records every hook it receives, prefixed with its label, into a shared journal.
class Recorder : public Component {
 public:
  Recorder(std::vector<std::string>* journal, std::string label) : journal_(journal), label_(std::move(label)) {}
  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void fixedUpdate() override { note("fixed"); }
  void update() override { note("update"); }
  void lateUpdate() override { note("late"); }
  void onGui() override { note("gui"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void note(const std::string& what) { journal_->push_back(label_ + ":" + what); }

 private:
  std::vector<std::string>* journal_;
  std::string label_;
};

// Counts per-frame and fixed steps.
class Counter : public Component {
 public:
  int updates = 0, fixeds = 0, lates = 0;
  void update() override { ++updates; }
  void fixedUpdate() override { ++fixeds; }
  void lateUpdate() override { ++lates; }
};

inline int count(const std::vector<std::string>& j, const std::string& entry) {
  int n = 0;
  for (auto& e : j) n += e == entry;
  return n;
}

}  // namespace ew::test
