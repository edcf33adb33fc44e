// Frame time of a race course of 2,000 obstacles (a few shared meshes, drawn by instancing) as a
// ratio to a bare clear-and-swap frame, both offscreen (1280x720 unless --size) in the same run.
//   render_bench [--frames N] [--sky I] [--screenshot out.png] [--debug] [--size WxH]
// Runs through SDL's offscreen driver unless SDL_VIDEODRIVER says otherwise.
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"

using namespace ew;

namespace {

using Clock = std::chrono::steady_clock;

// Both values are in milliseconds and stay zero when there were no samples.
struct Timing {
  double median = 0.0, fastest = 0.0;
};

// Takes its own copy because sorting reorders it. An even count gives the upper of the two middle
// values: 60 samples yield index 30, the 31st smallest.
Timing summarise(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? Timing{} : Timing{v[v.size() / 2], v.front()};
}

// The fastest frame shows the cost with the least interference from other work on the machine.
template <class Fn>
Timing timeFrames(int frames, Fn&& frame) {
  std::vector<double> ms;
  // The first five frames run but go unrecorded, which keeps the start-up cost of a newly built
  // scene out of the figures and still leaves exactly `frames` samples.
  for (int i = 0; i < frames + 5; ++i) {
    const auto t0 = Clock::now();
    frame();
    glFinish();  // the software rasteriser works on threads: count the finished frame
    if (i >= 5) ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  return summarise(std::move(ms));
}

// Repeatable scatter in 0 to 1, both ends included: the same index and salt give the same value in
// every run, so runs draw the same course. Different salts give one obstacle separate values for
// x, height, yaw and shade. The unsigned products wrap by design.
float hash01(int i, int salt) {
  uint32_t h = uint32_t(i) * 2654435761u ^ uint32_t(salt) * 40503u;
  h = (h ^ (h >> 15)) * 2246822519u;
  return float((h ^ (h >> 13)) & 0xffffu) / 65535.f;
}

// Merges all the parts into one mesh with a colour per part, so the dragon needs a single
// MeshRenderer and a default material. The head lies towards +z, the tail towards -z.
MeshPtr dragonMesh() {
  const Vec4 body{0.75f, 0.2f, 0.12f, 1.f}, wing{0.95f, 0.55f, 0.2f, 1.f}, horn{0.95f, 0.9f, 0.75f, 1.f};
  meshes::Builder b;
  b.add(meshes::capsule(0.6f, 3.2f, 12), {0, 0, 0}, euler(90.f, 0.f, 0.f), Vec3(1.f), body);
  b.add(meshes::sphere(0.5f, 10, 8), {0, 0.25f, 1.8f}, Quat(1, 0, 0, 0), {1.f, 0.9f, 1.3f}, body);
  b.add(meshes::cone(0.35f, 2.2f, 8), {0, 0, -1.4f}, euler(-90.f, 0.f, 0.f), Vec3(1.f), body);
  for (float side : {1.f, -1.f}) {
    const auto wingShape = meshes::extrude({{0, 0}, {3.2f, 0.6f}, {2.6f, -0.4f}, {1.2f, -0.9f}}, 0.08f);
    // A scale of -1 in x mirrors the one outline: its tip at x = 3.2 lands at 3.6 on one side and
    // -3.6 on the other.
    b.add(wingShape, {side * 0.4f, 0.3f, 0.2f}, euler(90.f, 0.f, 0.f), {side, 1.f, 1.f}, wing);
    b.add(meshes::cone(0.08f, 0.5f, 6), {side * 0.25f, 0.6f, 1.9f}, euler(-30.f, 0.f, side * -20.f), Vec3(1.f), horn);
  }
  return b.build();
}

// Fills whichever scene is open, so the caller opens an empty one first.
void buildCourse(Engine& engine, int sky) {
  SceneObject& envObj = engine.create("Environment");
  Environment& env = envObj.add<Environment>();
  env.applySky(skies::preset(sky));

  SceneObject& cam = engine.create("Camera");
  cam.transform().setPositionAndRotation({0.f, 18.f, -40.f}, euler(8.f, 0.f, 0.f));
  cam.add<Camera>();

  const MeshPtr ground = meshes::plane({8000.f, 8000.f}, 1);
  SceneObject& g = engine.create("Ground");
  // Centred at z = 2800 and 8000 long, the plane spans -1200 to 6800, which covers the camera at
  // -40 and the last obstacle at 20 + 1999 * 1.5 = 3018.5.
  g.transform().setPosition({0.f, -2.f, 2800.f});
  Material groundMat;
  groundMat.color = {0.32f, 0.42f, 0.26f, 1.f};
  g.add<MeshRenderer>(ground, groundMat);

  // Built once, outside the loop: obstacles of a kind must share a mesh pointer to be drawn as
  // instances.
  const MeshPtr shapes[4] = {meshes::box({4.f, 10.f, 4.f}), meshes::cylinder(1.5f, 14.f, 12), meshes::torus(6.f, 0.8f, 20, 6),
                             meshes::cone(3.f, 9.f, 10)};
  const Vec4 palette[4] = {{0.55f, 0.5f, 0.45f, 1.f}, {0.35f, 0.45f, 0.6f, 1.f}, {1.f, 0.75f, 0.2f, 1.f}, {0.4f, 0.55f, 0.3f, 1.f}};
  for (int i = 0; i < 2000; ++i) {
    const int kind = i % 4;
    SceneObject& o = engine.create("Obstacle");
    const float z = 20.f + float(i) * 1.5f;
    // x falls within 80 either side of the centre line and y between 0 and 40. The comparison
    // multiplies as 0 or 1, so rings keep a yaw of zero while the other kinds turn freely.
    o.transform().setPositionAndRotation({(hash01(i, 1) - 0.5f) * 160.f, hash01(i, 2) * 40.f, z}, euler(0.f, hash01(i, 3) * 360.f * (kind != 2), 0.f));
    Material m;
    m.color = palette[kind] * (0.8f + 0.4f * hash01(i, 4));
    // The shade factor of 0.8 to 1.2 scaled alpha too, so it is put back to opaque.
    m.color.w = 1.f;
    if (kind == 2) m.emission = Vec3(0.25f, 0.12f, 0.f);  // speed rings glow a little
    o.add<MeshRenderer>(shapes[kind], m);
  }

  SceneObject& dragon = engine.create("Dragon");
  dragon.transform().setPositionAndRotation({2.f, 14.f, -22.f}, euler(-5.f, 0.f, -12.f));
  dragon.add<MeshRenderer>(dragonMesh(), Material{});
  // As a child of the dragon the emitter takes a local position, just ahead of the head. At 120
  // particles a second living 0.6 s, about 72 are alive once it settles.
  ParticleEmitter& fire = dragon.addChild("Breath").add<ParticleEmitter>();
  fire.object().transform().setLocalPosition({0.f, 0.2f, 2.4f});
  fire.direction = kForward;
  fire.rate = 120.f;
  fire.speed = 9.f;
  fire.lifetime = 0.6f;
  fire.startSize = 0.6f;
  fire.endSize = 2.2f;
}

}  // namespace

// Times three stages in one process, each adding to the last: bare GL, the engine with an empty
// scene, then the full course. Exits 2 on bad arguments, 1 when the window or the screenshot
// fails.
int main(int argc, char** argv) {
  int frames = 60, sky = 1, width = 1280, height = 720;
  std::string shot;
  bool debug = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // An option that lacks its value falls through to the usage message. Text that is no number
    // reads as 0 and is raised to 1, so there is at least one sample.
    if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
    else if (a == "--sky" && i + 1 < argc) sky = std::atoi(argv[++i]);
    else if (a == "--screenshot" && i + 1 < argc) shot = argv[++i];
    else if (a == "--debug") debug = true;
    else if (a == "--size" && i + 1 < argc && std::sscanf(argv[++i], "%dx%d", &width, &height) == 2 && width > 0 && height > 0) continue;
    else {
      std::fprintf(stderr, "usage: render_bench [--frames N] [--sky I] [--screenshot out.png] [--debug] [--size WxH]\n");
      return 2;
    }
  }
  // Must come before the window opens, since SDL chooses its video driver when it initialises. The
  // final 0 keeps a value already set.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  std::string error;
  auto window = Window::open("Emberwing render bench", width, height, {false, false, false}, &error);
  if (!window) {
    std::fprintf(stderr, "render_bench: %s\n%s\n", error.c_str(), Window::headlessHelp());
    return 1;
  }
  std::printf("GL renderer: %s, %dx%d\n", window->glRenderer().c_str(), window->width(), window->height());

  // Plain GL calls on the window's context, before any engine or renderer exists, so this baseline
  // holds only the clear and the swap.
  const Timing bare = timeFrames(frames, [&] {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.2f, 0.3f, 0.4f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window->swap();
  });

  // Declared after the window and before the renderer, so destruction runs renderer, engine,
  // window.
  Engine engine;
  Renderer renderer(engine, *window);
  renderer.setDebugOverlay(debug);
  engine.openEmptyScene("Empty");
  const Timing empty = timeFrames(frames, [&] { engine.runFrame(); });

  engine.openEmptyScene("Course");
  buildCourse(engine, sky);
  const Timing course = timeFrames(frames, [&] { engine.runFrame(); });
  const Renderer::Stats s = renderer.stats();

  std::printf("%-28s %9s %9s\n", "frame time (ms)", "median", "fastest");
  std::printf("%-28s %9.3f %9.3f\n", "bare clear+swap", bare.median, bare.fastest);
  std::printf("%-28s %9.3f %9.3f\n", "renderer, empty scene", empty.median, empty.fastest);
  std::printf("%-28s %9.3f %9.3f\n", "renderer, 2000 obstacles", course.median, course.fastest);
  // Compares like with like, median to median and fastest to fastest: 6 ms against 0.5 ms prints
  // 12.00x. The floor of 1e-6 prevents a division by zero.
  std::printf("%-28s %8.2fx %8.2fx\n", "ratio obstacles / bare", course.median / std::max(bare.median, 1e-6),
              course.fastest / std::max(bare.fastest, 1e-6));
  std::printf("draw calls %d, objects drawn %d, culled %d, triangles %d, particles %d\n", s.drawCalls, s.instances, s.culled, s.triangles,
              s.particles);
  // Comes after the figures are printed, so a failed write changes the exit code but loses no
  // results.
  if (!shot.empty() && !renderer.writeScreenshot(shot)) return 1;
  return 0;
}
