#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "TestRng.h"
#include "engine/physics/internal/StaticGrid.h"

using ew::physics::StaticGrid;
using ew::test::Rng;

namespace {

struct Box {
  btVector3 mn, mx;
  // Both ends are inclusive, so boxes that merely touch overlap, as the grid must also report.
  bool overlaps(const btVector3& qmn, const btVector3& qmx) const {
    return mn.x() <= qmx.x() && mx.x() >= qmn.x() && mn.y() <= qmx.y() && mx.y() >= qmn.y() && mn.z() <= qmx.z() && mx.z() >= qmn.z();
  }
};

// Boxes from a tenth of a unit to thousands of units across, some far out, one unbounded.
std::vector<Box> mixedBoxes(Rng& rng, int n) {
  std::vector<Box> boxes;
  for (int i = 0; i < n; ++i) {
    const float side = i % 50 == 0 ? rng.next(500.f, 5000.f) : (i % 7 == 0 ? rng.next(0.1f, 2.f) : rng.next(5.f, 200.f));
    const float range = i % 97 == 0 ? 3e6f : 2000.f;  // a few beyond the clamped cell coordinates
    const btVector3 c(rng.next(-range, range), rng.next(-range, range), rng.next(-range, range));
    const btVector3 h(side * rng.next(0.2f, 0.5f), side * rng.next(0.2f, 0.5f), side * 0.5f);
    boxes.push_back({c - h, c + h});
  }
  const float inf = std::numeric_limits<float>::infinity();
  // A slab two units thick and endless in x and z. It comes last, at index n, so callers get n + 1
  // boxes.
  boxes.push_back({btVector3(-inf, -1.f, -inf), btVector3(inf, 1.f, inf)});
  return boxes;
}

std::vector<intptr_t> found(const StaticGrid& g, const btVector3& mn, const btVector3& mx) {
  std::vector<intptr_t> out;
  // Keeps the grid's own order and any repeats, which the callers depend on.
  g.query(mn, mx, [&](void* item) { out.push_back(reinterpret_cast<intptr_t>(item)); });
  return out;
}

// Every query reports exactly the live boxes a plain scan finds, each once.
void expectMatchesScan(const StaticGrid& g, const std::vector<Box>& boxes, const std::vector<bool>& live, Rng& rng) {
  for (int q = 0; q < 300; ++q) {
    const float side = q % 10 == 0 ? rng.next(1000.f, 8000.f) : rng.next(0.f, 60.f);
    const btVector3 c(rng.next(-2200.f, 2200.f), rng.next(-2200.f, 2200.f), rng.next(-2200.f, 2200.f));
    const btVector3 h(side * 0.5f, side * 0.3f, side * 0.5f);
    std::vector<intptr_t> got = found(g, c - h, c + h);
    std::vector<intptr_t> want;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (live[i] && boxes[i].overlaps(c - h, c + h)) want.push_back(intptr_t(i + 1));
    // Sorted but not made unique: a box reported twice leaves the lists unequal.
    std::sort(got.begin(), got.end());
    ASSERT_EQ(got, want) << "query " << q;
  }
}

}  // namespace

TEST(PhysicsStaticGrid, QueriesMatchAPlainScanThroughInsertsAndRemovals) {
  Rng rng{7};
  const std::vector<Box> boxes = mixedBoxes(rng, 3000);
  StaticGrid g;
  std::vector<uint32_t> handles;
  for (size_t i = 0; i < boxes.size(); ++i) handles.push_back(g.insert(boxes[i].mn, boxes[i].mx, reinterpret_cast<void*>(intptr_t(i + 1))));
  std::vector<bool> live(boxes.size(), true);
  expectMatchesScan(g, boxes, live, rng);

  for (size_t i = 0; i < boxes.size(); i += 2) {
    g.remove(handles[i]);
    live[i] = false;
  }
  EXPECT_EQ(g.size(), boxes.size() / 2);
  expectMatchesScan(g, boxes, live, rng);

  // Freed handles are reused by new boxes without disturbing the others.
  for (size_t i = 0; i < boxes.size(); i += 4) {
    handles[i] = g.insert(boxes[i].mn, boxes[i].mx, reinterpret_cast<void*>(intptr_t(i + 1)));
    live[i] = true;
  }
  expectMatchesScan(g, boxes, live, rng);
}

TEST(PhysicsStaticGrid, EmptiedGridFindsNothingAndFillsAgain) {
  StaticGrid g;
  const uint32_t a = g.insert(btVector3(0, 0, 0), btVector3(10, 10, 10), reinterpret_cast<void*>(intptr_t(1)));
  g.remove(a);
  g.remove(a);  // a second removal of the same handle does nothing
  EXPECT_EQ(g.size(), 0u);
  EXPECT_TRUE(found(g, btVector3(-100, -100, -100), btVector3(100, 100, 100)).empty());
  g.insert(btVector3(0, 0, 0), btVector3(10, 10, 10), reinterpret_cast<void*>(intptr_t(2)));
  EXPECT_EQ(found(g, btVector3(10, 10, 10), btVector3(11, 11, 11)), std::vector<intptr_t>{2});  // touching counts
  EXPECT_TRUE(found(g, btVector3(10.5f, 0, 0), btVector3(11, 1, 1)).empty());
}

TEST(PhysicsStaticGrid, SameInsertsGiveResultsInTheSameOrder) {
  auto build = [] {
    Rng rng{7};
    const std::vector<Box> boxes = mixedBoxes(rng, 500);
    StaticGrid g;
    for (size_t i = 0; i < boxes.size(); ++i) g.insert(boxes[i].mn, boxes[i].mx, reinterpret_cast<void*>(intptr_t(i + 1)));
    return found(g, btVector3(-1500, -1500, -1500), btVector3(1500, 1500, 1500));
  };
  const std::vector<intptr_t> first = build();
  EXPECT_GT(first.size(), 100u);
  EXPECT_EQ(first, build());
}

namespace {

std::vector<intptr_t> foundEach(const StaticGrid& g, const btVector3& mn, const btVector3& mx) {
  std::vector<intptr_t> out;
  const StaticGrid::Query q{mn, mx};
  g.visitEach(&q, 1, [&](size_t, uint32_t id, uint32_t, const StaticGrid::Box&) { out.push_back(reinterpret_cast<intptr_t>(g.item(id))); });
  std::sort(out.begin(), out.end());
  return out;
}

// Queries along a course-shaped stretch, some reaching off it and some large; every one reports
// exactly the live boxes a plain scan finds, each once.
void expectEachMatchesScan(const StaticGrid& g, const std::vector<Box>& boxes, const std::vector<bool>& live, Rng& rng) {
  for (int q = 0; q < 200; ++q) {
    const float side = q % 10 == 0 ? rng.next(300.f, 3000.f) : rng.next(0.f, 40.f);
    const btVector3 c(rng.next(-2500.f, 2500.f), rng.next(-500.f, 4500.f), rng.next(-500.f, 20500.f));
    const btVector3 h(side * 0.5f, side * 0.4f, side * 0.5f);
    std::vector<intptr_t> want;
    for (size_t i = 0; i < boxes.size(); ++i)
      if (live[i] && boxes[i].overlaps(c - h, c + h)) want.push_back(intptr_t(i + 1));
    ASSERT_EQ(foundEach(g, c - h, c + h), want) << "query " << q;
  }
}

}  // namespace

TEST(PhysicsStaticGrid, ACourseThatStaysPutIsFiledDenselyAndAnswersAsAPlainScan) {
  Rng rng{7};
  std::vector<Box> boxes;
  for (int i = 0; i < 2000; ++i) {
    const btVector3 c(rng.next(-2000.f, 2000.f), rng.next(0.f, 4000.f), rng.next(0.f, 20000.f));
    const btVector3 h(rng.next(1.f, 100.f), rng.next(1.f, 100.f), rng.next(1.f, 100.f));
    boxes.push_back({c - h, c + h});
  }
  boxes.push_back({btVector3(-3000.f, -100.f, -100.f), btVector3(3000.f, 0.f, 20100.f)});  // the ground under the whole stretch
  StaticGrid g;
  std::vector<uint32_t> handles;
  for (size_t i = 0; i < boxes.size(); ++i) handles.push_back(g.insert(boxes[i].mn, boxes[i].mx, reinterpret_cast<void*>(intptr_t(i + 1))));
  std::vector<bool> live(boxes.size(), true);
  expectEachMatchesScan(g, boxes, live, rng);
  EXPECT_TRUE(g.filedDensely());

  // A change drops the dense grid; until the boxes have stayed put again the answers come from
  // the levels, and are the same.
  g.remove(handles[5]);
  live[5] = false;
  EXPECT_FALSE(g.filedDensely());
  EXPECT_EQ(foundEach(g, boxes[5].mn, boxes[5].mx), std::vector<intptr_t>{}) << "a removed box is not found";
  expectEachMatchesScan(g, boxes, live, rng);
  EXPECT_TRUE(g.filedDensely());

  // Off the course, touching its edge, and not a number.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(foundEach(g, btVector3(nan, nan, nan), btVector3(nan, nan, nan)).empty());
  EXPECT_TRUE(foundEach(g, btVector3(0, 0, 90000), btVector3(10, 10, 90010)).empty());
  const Box& b = boxes[7];
  std::vector<intptr_t> corner = found(g, b.mx, b.mx + btVector3(1e-3f, 1e-3f, 1e-3f));
  std::sort(corner.begin(), corner.end());
  EXPECT_NE(std::find(corner.begin(), corner.end(), intptr_t(8)), corner.end()) << "touching counts";
  EXPECT_EQ(foundEach(g, b.mx, b.mx + btVector3(1e-3f, 1e-3f, 1e-3f)), corner);
}

// A course loaded at once is read from the dense grid from its first query on, by queries that want
// their boxes in a fixed order too; a box added afterwards goes into the levels' cells and is found
// at once, with the rest.
TEST(PhysicsStaticGrid, ACourseLoadedAtOnceIsReadDenselyFromItsFirstQuery) {
  Rng rng{7};
  std::vector<Box> boxes;
  for (int i = 0; i < 800; ++i) {
    const btVector3 c(rng.next(-2000.f, 2000.f), rng.next(0.f, 4000.f), rng.next(0.f, 20000.f));
    const btVector3 h(rng.next(1.f, 100.f), rng.next(1.f, 100.f), rng.next(1.f, 100.f));
    boxes.push_back({c - h, c + h});
  }
  StaticGrid g;
  for (size_t i = 0; i < boxes.size(); ++i) g.insert(boxes[i].mn, boxes[i].mx, reinterpret_cast<void*>(intptr_t(i + 1)));
  std::vector<bool> live(boxes.size(), true);
  EXPECT_FALSE(g.filedDensely());
  expectMatchesScan(g, boxes, live, rng);
  EXPECT_TRUE(g.filedDensely());
  expectEachMatchesScan(g, boxes, live, rng);

  const Box extra{btVector3(10.f, 10.f, 10.f), btVector3(30.f, 30.f, 30.f)};
  boxes.push_back(extra);
  live.push_back(true);
  g.insert(extra.mn, extra.mx, reinterpret_cast<void*>(intptr_t(boxes.size())));
  EXPECT_FALSE(g.filedDensely());
  EXPECT_EQ(foundEach(g, btVector3(15.f, 15.f, 15.f), btVector3(16.f, 16.f, 16.f)).back(), intptr_t(boxes.size()));
  expectMatchesScan(g, boxes, live, rng);
  expectEachMatchesScan(g, boxes, live, rng);
}
