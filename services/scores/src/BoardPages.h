#pragma once
// The boards as read-only web pages: the completion-points board with the best time of each
// level (GET /boards), and one level's times (GET /boards/level/N). Plain HTML with no script:
// every name is escaped, and the pages are served with a Content-Security-Policy that lets them
// load nothing but their own inline style.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Store.h"

namespace scores::pages {

std::string escapeHtml(std::string_view text);
// 70183 -> "1:10.183".
std::string formatTime(std::int64_t ms);

std::string boards(const std::vector<Entry>& points, const std::vector<LevelEntry>& levelBests);
std::string level(int level, const std::vector<LevelEntry>& entries);

// The headers every page goes out with: its type, the policy, no sniffing, no referrer.
std::vector<std::pair<std::string, std::string>> headers();

}  // namespace scores::pages
