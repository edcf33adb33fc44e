// Building a course's scene: the colliders and everything drawn over them (the carved stone, the
// scenery), per course. Counters: the vertices and triangles of the meshes built (the coarse
// versions included) and the memory they take on the processor's side.
#include <benchmark/benchmark.h>

#include <functional>
#include <set>
#include <string>

#include "course/CourseBuilder.h"
#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace {

using namespace emberwing;

void visit(const ew::SceneObject& o, const std::function<void(const ew::SceneObject&)>& fn) {
  fn(o);
  for (const auto& c : o.children()) visit(*c, fn);
}

void BuildCourse(benchmark::State& state) {
  const CourseLoadResult r = loadCourseFile(courseAssetPath("course" + std::to_string(state.range(0))));
  if (!r) {
    state.SkipWithError(r.error.c_str());
    return;
  }
  double vertices = 0, triangles = 0, bytes = 0;
  for (auto _ : state) {
    ew::Engine engine;
    ew::SceneObject& layout = engine.create("Layout");
    buildCourse(layout, *r.course);
    state.PauseTiming();
    std::set<const ew::Mesh*> seen;
    vertices = triangles = bytes = 0;
    visit(layout, [&](const ew::SceneObject& o) {
      const ew::MeshRenderer* m = o.get<ew::MeshRenderer>();
      for (const ew::Mesh* mesh = m ? m->mesh.get() : nullptr; mesh && seen.insert(mesh).second; mesh = mesh->lowDetail.get()) {
        vertices += double(mesh->vertices.size());
        triangles += double(mesh->triangleCount());
        bytes += double(mesh->vertices.size() * sizeof(ew::Vertex) + mesh->indices.size() * sizeof(uint32_t));
      }
    });
    state.ResumeTiming();
  }
  state.counters["vertices"] = vertices;
  state.counters["triangles"] = triangles;
  state.counters["mesh_MB"] = bytes / 1e6;
}

BENCHMARK(BuildCourse)->DenseRange(1, 15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
