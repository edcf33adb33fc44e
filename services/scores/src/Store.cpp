#include "Store.h"

namespace scores {

const char* runStateName(RunState s) {
  switch (s) {
    case RunState::Pending: return "pending";
    case RunState::Verified: return "verified";
    case RunState::Rejected: return "rejected";
  }
  return "pending";
}

void Store::postScoreThen(std::int64_t id, const std::string& postId, int score, PostDone done) {
  PostResult r;
  try {
    r = postScore(id, postId, score);
  } catch (...) {
    return done(PostResult{}, std::current_exception());
  }
  done(r, nullptr);
}

RunState runStateFromName(const std::string& name) {
  if (name == "verified") return RunState::Verified;
  if (name == "rejected") return RunState::Rejected;
  return RunState::Pending;
}

}  // namespace scores
