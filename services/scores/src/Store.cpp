/*
 * Maps run states to fixed lowercase words and back.
 */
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

RunState runStateFromName(const std::string& name) {
  if (name == "verified") return RunState::Verified;
  if (name == "rejected") return RunState::Rejected;
  // Any other text, even empty or "Verified", reads as pending without an error.
  return RunState::Pending;
}

}  // namespace scores
