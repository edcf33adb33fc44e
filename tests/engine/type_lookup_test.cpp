// Typed lookups through the engine's registry: base types find derived components, in creation order,
// and the registry follows components that come, go, switch off or are destroyed.
#include <gtest/gtest.h>

#include "TestComponents.h"

using namespace ew;

namespace {

struct Shape : Component {};
struct Round : Shape {};
struct Square : Shape {};
struct Other : Component {};

}  // namespace

TEST(TypeLookup, BaseTypesFindDerivedComponentsInCreationOrder) {
  Engine engine;
  auto& a = engine.create("a").add<Round>();
  engine.create("x").add<Other>();
  auto& b = engine.create("b").add<Square>();
  EXPECT_EQ(engine.findFirst<Shape>(), &a);  // the bucket is filled by one scan on first use
  auto& c = engine.create("c").add<Round>();  // later components join the buckets as they come
  EXPECT_EQ(engine.findAll<Shape>(), (std::vector<Shape*>{&a, &b, &c}));
  EXPECT_EQ(engine.findAll<Round>(), (std::vector<Round*>{&a, &c}));
  EXPECT_EQ(engine.findFirst<Square>(), &b);
}

TEST(TypeLookup, InactiveAndDestroyedComponentsAreSkippedAndForgotten) {
  Engine engine;
  SceneObject& first = engine.create("first");
  first.add<Round>();
  auto& second = engine.create("second").add<Round>();
  ASSERT_EQ(engine.findFirst<Round>(), first.get<Round>());
  first.setActive(false);
  EXPECT_EQ(engine.findFirst<Round>(), &second);
  first.setActive(true);
  engine.destroy(first);
  EXPECT_EQ(engine.findFirst<Round>(), &second);  // missing at once, before the frame ends
  engine.runFrame();
  EXPECT_EQ(engine.findAll<Round>().size(), 1u);
}

TEST(TypeLookup, ManyRemovalsKeepTheRestFindable) {
  Engine engine;
  std::vector<SceneObject*> objs;
  for (int i = 0; i < 200; ++i) {
    objs.push_back(&engine.create("o" + std::to_string(i)));
    objs.back()->add<Round>();
  }
  ASSERT_EQ(engine.findAll<Round>().size(), 200u);
  for (int i = 0; i < 200; ++i)
    if (i % 4) engine.destroy(*objs[size_t(i)]);  // enough holes to sweep the bucket
  engine.runFrame();
  const std::vector<Round*> left = engine.findAll<Round>();
  ASSERT_EQ(left.size(), 50u);
  for (size_t k = 0; k < left.size(); ++k) EXPECT_EQ(&left[k]->object(), objs[k * 4]);
  engine.destroy(*objs[0]);  // a place fixed by the sweep is still right
  engine.runFrame();
  EXPECT_EQ(&engine.findFirst<Round>()->object(), objs[4]);
}
