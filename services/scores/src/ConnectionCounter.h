#pragma once
// How many connections are open, in all and from each address, so that one client (or many)
// cannot take every socket the service has. Safe to use from many threads.
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

class ConnectionCounter {
 public:
  ConnectionCounter(int maxTotal, int maxPerAddress) : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}
  // Counts a new connection from `address`; false (and nothing counted) when a cap is reached.
  bool admit(const std::string& address);
  // Forgets one connection that `admit` counted.
  void release(const std::string& address);
  int total() const;

 private:
  const int maxTotal_, maxPerAddress_;
  mutable std::mutex mutex_;
  int total_ = 0;
  std::unordered_map<std::string, int> byAddress_;
};

}  // namespace scores
