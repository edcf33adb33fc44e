#pragma once
// A small score service on 127.0.0.1 (an ephemeral port) for the tests of posted runs and level
// boards: registration, runs stored once per post id, level boards and level records as the test
// sets them. It can be down (every answer a 503), refuse runs (400), lose the answer to a stored
// run once (a 503 after storing it), or answer a level route with any status and body.
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace emberwing::test {

class RunsFakeServer {
 public:
  struct Run {
    long long player = 0;
    std::string postId, record;
  };
  struct Canned {
    int status = 200;
    std::string body;
    std::string type = "application/json";
  };

  RunsFakeServer() {
    routes();
    port_ = server_.bind_to_any_port("127.0.0.1");  // listening from here on: no wait for the thread
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~RunsFakeServer() {
    server_.stop();
    thread_.join();
  }
  RunsFakeServer(const RunsFakeServer&) = delete;
  RunsFakeServer& operator=(const RunsFakeServer&) = delete;

  // Runs `fn` under the server's lock.
  template <class Fn>
  auto with(Fn fn) {
    std::lock_guard lock(mutex_);
    return fn();
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // --- what the test sets (any thread)
  void setDown(bool down) { with([&] { down_ = down; }); }
  void setRefuseRuns(bool refuse) { with([&] { refuseRuns_ = refuse; }); }
  void loseNextRunReply() { with([&] { loseNextRunReply_ = true; }); }
  // The answer to GET /v1/levels/{level}/{route} ("top", "record", "standing" for every player).
  void answer(int level, const std::string& route, Canned c) { with([&] { canned_[{level, route}] = std::move(c); }); }

  // --- what the test reads
  std::vector<Run> runs() { return with([&] { return runs_; }); }
  int runPosts() { return with([&] { return runPosts_; }); }  // POSTs of runs answered, refused or lost
  // Waits, up to `bound`, until `count` runs are stored; false when they were not.
  bool waitForRuns(size_t count, std::chrono::milliseconds bound) {
    std::unique_lock lock(mutex_);
    return stored_.wait_for(lock, bound, [&] { return runs_.size() >= count; });
  }
  std::vector<std::string> requests() { return with([&] { return requests_; }); }

 private:
  void routes() {
    using nlohmann::json;
    server_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      requests_.push_back(req.method + " " + req.path);
      if (!down_) return httplib::Server::HandlerResponse::Unhandled;
      res.status = 503;
      res.set_content(R"({"error":"down"})", "application/json");
      return httplib::Server::HandlerResponse::Handled;
    });
    server_.Post("/v1/players", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      const json in = json::parse(req.body, nullptr, false);
      const long long id = static_cast<long long>(tokens_.size()) + 1;
      tokens_[id] = "tok" + std::to_string(id);
      res.status = 201;
      res.set_content(json{{"id", id}, {"name", in.value("name", "?")}, {"token", tokens_[id]}}.dump(), "application/json");
    });
    server_.Post(R"(/v1/players/(\d+)/runs)", [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      const long long id = std::stoll(req.matches[1]);
      if (!tokens_.count(id) || req.get_header_value("Authorization") != "Bearer " + tokens_[id]) {
        res.status = 401;
        res.set_content(R"({"error":"bad token"})", "application/json");
        return;
      }
      ++runPosts_;
      const json in = json::parse(req.body, nullptr, false);
      if (refuseRuns_ || !in.is_object() || !in.contains("record") || !in["record"].is_string()) {
        res.status = 400;
        res.set_content(R"({"error":"the record's header does not name a level"})", "application/json");
        return;
      }
      const std::string postId = in.value("post_id", "");
      const bool seen = !postIds_.insert({id, postId}).second;
      if (!seen) {
        runs_.push_back({id, postId, in["record"].get<std::string>()});
        stored_.notify_all();
      }
      if (loseNextRunReply_) {  // stored, and the answer lost on the way
        loseNextRunReply_ = false;
        res.status = 503;
        return;
      }
      res.status = seen ? 200 : 202;
      res.set_content(json{{"run_id", std::to_string(runs_.size())}, {"state", "pending"}}.dump(), "application/json");
    });
    server_.Get("/v1/top", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(R"({"entries":[]})", "application/json");
    });
    server_.Get(R"(/v1/players/(\d+)/standing)", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content(R"({"error":"no score yet"})", "application/json");
    });
    server_.Get(R"(/v1/levels/(\d+)/(top|record|players/\d+/standing))",
                [this](const httplib::Request& req, httplib::Response& res) {
                  std::lock_guard lock(mutex_);
                  const int level = std::stoi(req.matches[1]);
                  std::string route = req.matches[2];
                  if (route.rfind("players/", 0) == 0) route = "standing";
                  const auto it = canned_.find({level, route});
                  if (it != canned_.end()) {
                    res.status = it->second.status;
                    res.set_content(it->second.body, it->second.type.c_str());
                  } else if (route == "top") {
                    res.set_content(json{{"level", level}, {"entries", json::array()}}.dump(), "application/json");
                  } else {
                    res.status = 404;
                    res.set_content(R"({"error":"none"})", "application/json");
                  }
                });
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable stored_;  // a run stored
  bool down_ = false, refuseRuns_ = false, loseNextRunReply_ = false;
  int runPosts_ = 0;
  std::map<long long, std::string> tokens_;
  std::set<std::pair<long long, std::string>> postIds_;
  std::vector<Run> runs_;
  std::map<std::pair<int, std::string>, Canned> canned_;
  std::vector<std::string> requests_;
};

}  // namespace emberwing::test
