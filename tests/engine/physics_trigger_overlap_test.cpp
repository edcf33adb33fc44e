#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>

#include "PhysicsTestKit.h"
#include "TestRng.h"

using namespace ew;
using namespace ew::test;

namespace {

// A trigger sphere moved by code, one position per step, through a static wall along the normal of
// its faces, at z = -30 and z = 30.
struct JumpCase {
  const char* name;
  float gap;    // from the sphere to the wall's near face at the first placement; negative overlaps
  float jump;   // along the faces' normal, at the next step
  int enterAt;  // the step whose events hold the enter, or -1
  int exitAt;   // the same for the exit
};

void PrintTo(const JumpCase& c, std::ostream* os) { *os << c.name; }

class TriggerJump : public ::testing::TestWithParam<JumpCase> {};

TEST_P(TriggerJump, EventsComeAtTheStepTheShapesStartOrStopOverlapping) {
  const JumpCase& c = GetParam();
  PhysicsScene s;
  addBox(s.object("Wall", Vec3(0.f)), Vec3(4.f, 4.f, 60.f));
  SceneObject& probe = s.object("Probe", Vec3(0.f, 0.f, -100.f));
  auto& sphere = probe.add<SphereCollider>();
  sphere.radius = 0.5f;
  sphere.isTrigger = true;
  s.steps(2);
  ASSERT_TRUE(s.journal.empty());

  const float start = -30.f - 0.5f - c.gap;
  std::vector<std::vector<std::string>> heard;
  for (int step = 0; step < 6; ++step) {
    probe.transform().setPosition(Vec3(0.5f, 0.5f, step == 0 ? start : start + c.jump));
    s.steps(1);
    heard.push_back(s.journal);
    s.journal.clear();
  }
  for (int step = 0; step < 6; ++step) {
    std::vector<std::string> want;
    if (step == c.enterAt) want = {"Wall:enter:Probe", "Probe:enter:Wall"};
    if (step == c.exitAt) want = {"Wall:exit:Probe", "Probe:exit:Wall"};
    EXPECT_EQ(heard[size_t(step)], want) << "step " << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, TriggerJump,
    ::testing::Values(
        // just off the near face, then through the wall: it never touches, not even when it stops
        // just off the far face, its bounds still overlapping the wall's
        JumpCase{"OffTheFaceThenJustPastTheFarFace", 0.01f, 61.03f, -1, -1},
        JumpCase{"OffTheFaceThenFarThrough", 0.015f, 120.f, -1, -1},
        // just inside, then through and out: the exit comes at once
        JumpCase{"InsideThenJustPastTheFarFace", -0.01f, 61.01f, 0, 1},
        JumpCase{"InsideThenFarThrough", -0.01f, 120.f, 0, 1},
        // just off the face, then into the wall: the enter comes at once
        JumpCase{"OffTheFaceThenIn", 0.01f, 1.5f, 1, -1}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

// --- the trigger pass against a plain scan ---------------------------------------------------

struct WallBox {
  Vec3 center, half;
  Quat rotation;
};

// Whether a sphere touches a box, in the box's own frame.
bool sphereTouches(const Vec3& c, float r, const WallBox& b) {
  const Vec3 local = glm::inverse(b.rotation) * (c - b.center);
  const Vec3 nearest = glm::clamp(local, -b.half, b.half);
  const Vec3 d = local - nearest;
  return glm::dot(d, d) <= r * r;
}

// Hears the trigger's enters and exits with any wall.
class Tally : public Component {
 public:
  int enters = 0, exits = 0;
  void onTriggerEnter(SceneObject&) override { ++enters; }
  void onTriggerExit(SceneObject&) override { ++exits; }
};

// Trigger spheres jump about a field of boxes, some of them turned: after every step the pairs held,
// and the enters and exits heard, are exactly what testing every sphere against every box gives.
TEST(PhysicsTriggerOverlap, JumpingSpheresMatchAPlainScanEveryStep) {
  PhysicsScene s;
  Rng rng{11};
  std::vector<WallBox> boxes;
  for (int i = 0; i < 300; ++i) {
    WallBox b{Vec3(rng.next(-200.f, 200.f), rng.next(-20.f, 20.f), rng.next(-200.f, 200.f)),
              Vec3(rng.next(1.f, 12.f), rng.next(1.f, 12.f), rng.next(1.f, 12.f)), Quat(1.f, 0.f, 0.f, 0.f)};
    if (i % 3 == 0) b.rotation = euler(rng.next(0.f, 90.f), rng.next(0.f, 90.f), 0.f);
    SceneObject& o = s.engine.create("Box");
    o.transform().setPosition(b.center);
    o.transform().setRotation(b.rotation);
    addBox(o, 2.f * b.half);
    boxes.push_back({b.center, b.half, o.transform().rotation()});
  }
  struct Probe {
    SceneObject* object;
    Tally* tally;
    float radius;
  };
  std::vector<Probe> probes;
  for (int i = 0; i < 30; ++i) {
    SceneObject& o = s.engine.create("Probe");
    o.transform().setPosition(Vec3(rng.next(-200.f, 200.f), 0.f, rng.next(-200.f, 200.f)));
    auto& sphere = o.add<SphereCollider>();
    sphere.radius = rng.next(0.5f, 6.f);
    sphere.isTrigger = true;
    probes.push_back({&o, &o.add<Tally>(), sphere.radius});
  }
  s.steps(1);  // all in the world; the probes count as moved by code from their next move on
  ASSERT_EQ(s.physics.trackedPairCount(), 0u);
  std::set<std::pair<size_t, size_t>> overlapping;
  int enters = 0, exits = 0;
  for (int step = 0; step < 120; ++step) {
    for (Probe& p : probes) {
      // Mostly long jumps along z (the walls' normals for the unturned ones), now and then anywhere.
      Vec3 pos = p.object->transform().position();
      pos.z += rng.next(-30.f, 30.f);
      if (step % 10 == 0) pos = Vec3(rng.next(-200.f, 200.f), rng.next(-20.f, 20.f), rng.next(-200.f, 200.f));
      p.object->transform().setPosition(pos);
    }
    s.steps(1);
    // Pairs (probe, box j) and (probe, another probe as boxes.size() + its index): moving triggers
    // pair with each other too, and then both sides hear it.
    std::set<std::pair<size_t, size_t>> now;
    for (size_t i = 0; i < probes.size(); ++i) {
      const Vec3 c = probes[i].object->transform().position();
      for (size_t j = 0; j < boxes.size(); ++j)
        if (sphereTouches(c, probes[i].radius, boxes[j])) now.insert({i, j});
      for (size_t k = i + 1; k < probes.size(); ++k) {
        const Vec3 d = probes[k].object->transform().position() - c;
        const float r = probes[i].radius + probes[k].radius;
        if (glm::dot(d, d) <= r * r) now.insert({i, boxes.size() + k});
      }
    }
    const auto heardBy = [&](const std::pair<size_t, size_t>& pair) { return pair.second < boxes.size() ? 1 : 2; };
    for (const auto& pair : now) enters += overlapping.count(pair) ? 0 : heardBy(pair);
    for (const auto& pair : overlapping) exits += now.count(pair) ? 0 : heardBy(pair);
    overlapping = std::move(now);
    int heardEnters = 0, heardExits = 0;
    for (const Probe& p : probes) heardEnters += p.tally->enters, heardExits += p.tally->exits;
    ASSERT_EQ(s.physics.trackedPairCount(), overlapping.size()) << "step " << step;
    ASSERT_EQ(heardEnters, enters) << "step " << step;
    ASSERT_EQ(heardExits, exits) << "step " << step;
  }
  EXPECT_GT(enters, 100);  // the field is crowded enough to matter
}

// A crowd of trigger spheres in trigger groups, half of them on kinematic bodies with no solid
// part (as projectiles are), against a static box, a solid sphere moved by code and one another:
// after every step the pairs held are exactly what a plain scan gives when two of one non-zero
// group never meet.
TEST(PhysicsTriggerOverlap, TriggerGroupsNeverMeetThemselvesAndMeetEverythingElse) {
  PhysicsScene s;
  Rng rng{11};
  const WallBox wall{Vec3(0.f, 0.f, 0.f), Vec3(10.f, 10.f, 10.f), Quat(1.f, 0.f, 0.f, 0.f)};
  addBox(s.engine.create("Wall"), 2.f * wall.half);
  SceneObject& mover = s.engine.create("Mover");  // a solid moved by code
  auto& moverSphere = mover.add<SphereCollider>();
  moverSphere.radius = 3.f;
  struct Probe {
    SceneObject* object;
    float radius;
    std::uint32_t group;
  };
  std::vector<Probe> probes;
  const std::uint32_t groups[] = {0, 1, 1, 2, 1, 0};
  for (int i = 0; i < 60; ++i) {
    SceneObject& o = s.engine.create("Probe");
    o.transform().setPosition(Vec3(rng.next(-30.f, 30.f), 0.f, rng.next(-30.f, 30.f)));
    if (i % 2) addBody(o, /*kinematic=*/true);
    auto& sphere = o.add<SphereCollider>();
    sphere.radius = rng.next(1.f, 6.f);
    sphere.isTrigger = true;
    sphere.triggerGroup = groups[i % 6];
    probes.push_back({&o, sphere.radius, sphere.triggerGroup});
  }
  s.steps(1);
  size_t most = 0;
  for (int step = 0; step < 60; ++step) {
    for (Probe& p : probes)  // a tight crowd, now and then scattered
      p.object->transform().setPosition(step % 7 == 0 ? Vec3(rng.next(-30.f, 30.f), 0.f, rng.next(-30.f, 30.f))
                                                      : Vec3(rng.next(-6.f, 6.f), rng.next(-3.f, 3.f), rng.next(14.f, 20.f)));
    const Vec3 m(rng.next(-8.f, 8.f), 0.f, rng.next(10.f, 24.f));
    mover.transform().setPosition(m);
    s.steps(1);
    size_t expected = 0;
    for (size_t i = 0; i < probes.size(); ++i) {
      const Vec3 c = probes[i].object->transform().position();
      expected += sphereTouches(c, probes[i].radius, wall);
      expected += glm::length(c - m) <= probes[i].radius + moverSphere.radius;
      for (size_t k = i + 1; k < probes.size(); ++k) {
        if (probes[i].group != 0 && probes[i].group == probes[k].group) continue;
        const Vec3 d = probes[k].object->transform().position() - c;
        const float r = probes[i].radius + probes[k].radius;
        expected += glm::dot(d, d) <= r * r;
      }
    }
    ASSERT_EQ(s.physics.trackedPairCount(), expected) << "step " << step;
    most = std::max(most, expected);
  }
  EXPECT_GT(most, 200u);  // crowded enough that a group meeting itself would show
}

}  // namespace
