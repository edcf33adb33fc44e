/*
 * Answers score requests by matching method and path in a fixed order: registration, the routes of
 * one player, then the top list, with 404 for whatever is left. The client's worker reaches it
 * through the transport while the test looks at the same data, so both go through one mutex. A
 * default-constructed reply means that no answer came.
 */
#pragma once
// An in-memory score service behind the ScoresTransport interface, for the leaderboard client's
// tests: it keeps players, best scores and post ids like the real one, can be switched off
// (no reply, as when offline) and can lose one reply after doing the work.
#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "leaderboard/ScoresTransport.h"

namespace emberwing::test {

class FakeScores {
 public:
  struct Player {
    std::string name, token;
    int best = -1;
  };

  bool up = true;
  bool loseNextPostReply = false;
  std::vector<std::string> requests;           // "METHOD path", in order
  std::vector<std::string> postIdsReceived;
  std::map<long long, Player> players;
  std::set<std::pair<long long, std::string>> storedPosts;

  HttpReply handle(const std::string& method, const std::string& path, const std::string& body,
                   const std::string& token) {
    std::lock_guard lock(mutex);
    requests.push_back(method + " " + path);
    // The request is recorded before this check, so attempts made during an outage are listed too.
    if (!up) return {};
    using nlohmann::json;
    const json in = body.empty() ? json() : json::parse(body, nullptr, false);
    if (method == "POST" && path == "/v1/players") {
      const std::string name = in.value("name", std::string());
      for (auto& [id, p] : players)
        if (p.name == name) return {409, R"({"error":"that name is taken"})"};
      // No request removes a player, so size + 1 is unused: the first gets 1, the next 2.
      const long long id = static_cast<long long>(players.size()) + 1;
      players[id] = {name, "tok" + std::to_string(id), -1};
      return {201, json{{"id", id}, {"name", name}, {"token", players[id].token}}.dump()};
    }
    long long id = 0;
    char rest[64] = {0};
    // "/v1/players/7/scores" gives id 7 and "/scores"; a bare "/v1/players/7" matches one field
    // and leaves rest empty, hence >= 1. The limit of 63 leaves room for the terminator.
    if (std::sscanf(path.c_str(), "/v1/players/%lld%63s", &id, rest) >= 1) {
      auto it = players.find(id);
      if (it == players.end()) return {404, R"({"error":"no such player"})"};
      const std::string tail = rest;
      // Compares only the start, so a query string may follow. It comes before the token check
      // because a standing can be read without one.
      if (method == "GET" && tail.rfind("/standing", 0) == 0) {
        // A best of -1 means no score yet, while 0 counts as a score.
        if (it->second.best < 0) return {404, R"({"error":"this player has no score yet"})"};
        return {200, json{{"rank", 1}, {"id", id}, {"name", it->second.name}, {"score", it->second.best},
                          {"above", json::array()}, {"below", json::array()}}
                         .dump()};
      }
      if (token != it->second.token) return {401, R"({"error":"bad token"})"};
      if (method == "PATCH") {
        it->second.name = in.value("name", std::string());
        return {200, json{{"id", id}, {"name", it->second.name}}.dump()};
      }
      if (method == "POST" && tail == "/scores") {
        const std::string postId = in.value("post_id", std::string());
        postIdsReceived.push_back(postId);
        // insert() reports true only for a pair not seen before, so a repeated post id leaves the
        // best score alone yet is still answered with 200.
        if (storedPosts.insert({id, postId}).second) it->second.best = std::max(it->second.best, in.value("score", 0));
        // Comes after the score is stored, so the work is done and only the answer is lost. The
        // flag clears itself, and the retry gets its reply.
        if (loseNextPostReply) {
          loseNextPostReply = false;
          return {};
        }
        return {200, json{{"best", it->second.best}, {"improved", true}, {"duplicate", false}}.dump()};
      }
    }
    if (method == "GET" && path.rfind("/v1/top", 0) == 0) {
      std::vector<std::pair<long long, const Player*>> ranked;
      for (auto& [pid, p] : players)
        if (p.best >= 0) ranked.push_back({pid, &p});
      // Equal scores keep the map's order, lowest id first, and still get different ranks, such as
      // 1 and 2.
      std::stable_sort(ranked.begin(), ranked.end(), [](auto& a, auto& b) { return a.second->best > b.second->best; });
      json entries = json::array();
      long long rank = 0;
      for (auto& [pid, p] : ranked)
        entries.push_back({{"rank", ++rank}, {"id", pid}, {"name", p->name}, {"score", p->best}});
      return {200, json{{"entries", entries}}.dump()};
    }
    return {404, R"({"error":"no such resource"})"};
  }

  // Runs fn with the lock held, so fn must not call with() or handle(): the mutex isn't recursive.
  // The plain auto return type drops references, so returning a member such as postIdsReceived
  // hands back a copy.
  template <class Fn>
  auto with(Fn&& fn) {
    std::lock_guard lock(mutex);
    return fn(*this);
  }

  std::mutex mutex;
};

// The transport handed to a client: forwards to a FakeScores that the test keeps.
class FakeTransport : public ScoresTransport {
 public:
  explicit FakeTransport(FakeScores& s) : service_(s) {}
  HttpReply send(const std::string& method, const std::string& path, const std::string& body,
                 const std::string& token) override {
    return service_.handle(method, path, body, token);
  }

 private:
  // Not owned: the service must outlive the client that holds this transport.
  FakeScores& service_;
};

}  // namespace emberwing::test
