#include "course/SolidsAlongZ.h"

#include <algorithm>
#include <cmath>

namespace emberwing {

namespace {

// How far a solid reaches along z on either side of its centre (the bounds of its shape).
float halfDepth(const SolidPrimitive& s) { return s.kind == SolidPrimitive::Kind::Sphere ? s.radius() : s.size.z * 0.5f; }

}  // namespace

SolidsAlongZ::SolidsAlongZ(const std::vector<SolidPrimitive>& solids) {
  // A solid with no finite depth range is listed everywhere: whoever asks sees it as before.
  const auto finite = [](const SolidPrimitive& s) { return std::isfinite(s.center.z - halfDepth(s)) && std::isfinite(s.center.z + halfDepth(s)); };
  float lo = 0.f, hi = 0.f;
  bool any = false;
  for (const SolidPrimitive& s : solids) {
    if (!finite(s)) continue;
    lo = any ? std::min(lo, s.center.z - halfDepth(s)) : s.center.z - halfDepth(s);
    hi = any ? std::max(hi, s.center.z + halfDepth(s)) : s.center.z + halfDepth(s);
    any = true;
  }
  z0_ = lo;
  const float span = std::ceil((hi - lo) / kBucket);
  buckets_.resize(any ? size_t(std::min(span, float(kMaxBuckets))) + 1 : 0);
  for (uint32_t i = 0; i < solids.size(); ++i) {
    const SolidPrimitive& s = solids[i];
    if (!finite(s) || buckets_.empty()) {
      everywhere_.push_back(i);
      continue;
    }
    const float top = float(buckets_.size() - 1);
    const auto first = size_t(std::clamp((s.center.z - halfDepth(s) - z0_) / kBucket, 0.f, top));
    const auto last = size_t(std::clamp((s.center.z + halfDepth(s) - z0_) / kBucket, 0.f, top));
    if (last - first >= size_t(kMaxSpan)) {
      everywhere_.push_back(i);
      continue;
    }
    for (size_t b = first; b <= last; ++b) buckets_[b].push_back(i);
  }
}

void SolidsAlongZ::near(float zlo, float zhi, std::vector<uint32_t>& out) const {
  out.assign(everywhere_.begin(), everywhere_.end());
  if (buckets_.empty() || !(zhi >= zlo)) return;
  // One bucket of slack on each side: a solid's rounded bucket range can fall one short.
  const float top = float(buckets_.size() - 1);
  const auto first = size_t(std::clamp((zlo - z0_) / kBucket - 1.f, 0.f, top));
  const auto last = size_t(std::clamp((zhi - z0_) / kBucket + 1.f, 0.f, top));
  for (size_t b = first; b <= last; ++b) out.insert(out.end(), buckets_[b].begin(), buckets_[b].end());
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace emberwing
