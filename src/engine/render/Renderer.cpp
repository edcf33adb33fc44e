/*
 * Draws a whole frame: each camera's view of the scene, then the 2D layer over all of them.
 * render() prepares the target and calls drawCamera() per camera, which culls and batches through
 * the shared queue_, then runs the mesh, sky and particle passes while adding to stats_. The debug
 * and frame-rate texts are queued into overlay_ after the cameras, since the debug text reports
 * their counts, and before the overlay pass that draws it. queue_ is refilled for each camera, so
 * its contents hold for one camera at a time.
 */
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Environment.h"
#include "engine/render/FrameTarget.h"
#include "engine/render/FrameView.h"
#include "engine/render/GpuCache.h"
#include "engine/render/MeshPass.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayPass.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/render/ParticlePass.h"
#include "engine/render/Screenshot.h"
#include "engine/render/SkyPass.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/Font.h"
#include "engine/window/Window.h"

namespace ew {
namespace {

// Objects at least this big (radius in world units: the ground, long walls) are drawn after the
// smaller ones standing on or in front of them, so their hidden pixels fail the depth test
// instead of being shaded.
constexpr float kLargeRadius = 40.f;

// The live components of one kind, from the engine's type registry (no scan of the scene).
template <class T>
std::vector<T*> ofEngine(const Engine& engine) {
  std::vector<T*> out;
  engine.forEach<T>([&](T& c) {
    if (c.live()) out.push_back(&c);
  });
  return out;
}

}  // namespace

Renderer::Renderer(Engine& engine, Window& window)
    : engine_(engine), window_(window), cache_(std::make_unique<GpuCache>()), target_(std::make_unique<FrameTarget>()),
      sky_(std::make_unique<SkyPass>()), meshes_(std::make_unique<MeshPass>()), particles_(std::make_unique<ParticlePass>()),
      overlayPass_(std::make_unique<OverlayPass>()), text_(std::make_unique<TextRenderer>(Font::get())) {
  // The chain stops at the first pass that fails, leaving the ones after it without their init().
  ok_ = sky_->init() && meshes_->init() && particles_->init() && overlayPass_->init();
  if (!ok_) log("Renderer shaders could not be built; the screen stays blank");
  const std::string& gpu = window.glRenderer();
  if (gpu.find("llvmpipe") != std::string::npos || gpu.find("softpipe") != std::string::npos) samples_ = 0;
  engine_.addSystem(this);
}

// Runs before the members are destroyed, so the engine lets go of this system while its passes
// still exist.
Renderer::~Renderer() { engine_.removeSystem(this); }

std::vector<Camera*> Renderer::liveCameras() const {
  std::vector<Camera*> cams = ofEngine<Camera>(engine_);
  // Stable, so cameras of equal depth keep the registry's order, and with it which one draws on
  // top.
  std::stable_sort(cams.begin(), cams.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return cams;
}

Environment* Renderer::liveEnvironment() const {
  const std::vector<Environment*> envs = ofEngine<Environment>(engine_);
  return envs.empty() ? nullptr : envs.back();  // the one that became live last
}

void Renderer::afterGui() {
  render();
  window_.swap();
}

void Renderer::render() {
  const auto began = std::chrono::steady_clock::now();
  stats_ = {};
  // At least one pixel each way, so a window reporting size 0 still gives a valid target and no
  // division by zero.
  const int w = std::max(window_.width(), 1), h = std::max(window_.height(), 1);
  if (++framesDrawn_ % 120 == 0) cache_->collect();
  const bool intoWindow = window_.keepsImageAfterSwap();
  if (!target_->prepare(w, h, samples_, intoWindow) && samples_ > 0) {
    samples_ = 0;  // the driver refused multisampling: draw without it from now on
    target_->prepare(w, h, 0, intoWindow);
  }
  target_->bindForDrawing();
  glViewport(0, 0, w, h);
  // glClear() obeys the scissor, so it must be off for the clear to reach areas that no camera
  // covers.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0.05f, 0.05f, 0.07f, 1.f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const Environment* env = liveEnvironment();
  for (Camera* cam : liveCameras()) drawCamera(*cam, env, w, h);
  // Otherwise the 2D layer would be clipped to the last camera's rectangle.
  glDisable(GL_SCISSOR_TEST);

  // The draw call count shown here leaves out the overlay pass, which has not run yet, and the
  // render time is that of the previous render().
  if (debugOverlay_) addDebugText(w);
  if (fpsReadout_) addFpsText(w, h);
  stats_.drawCalls += overlayPass_->draw(overlay_, *text_, *cache_, w, h);
  overlay_.clear();
  target_->present(w, h);
  // Reset only after the debug text has read it; afterFixedUpdate() counts up again for the next
  // frame.
  fixedSteps_ = 0;
  renderMs_ = std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - began).count();
}

void Renderer::drawCamera(Camera& camera, const Environment* env, int w, int h) {
  const Rect vp = camera.pixelViewport(Vec2(float(w), float(h)));
  if (vp.w < 1.f || vp.h < 1.f) return;
  ++stats_.cameras;
  // In a window 720 high, a viewport at the top with height 360 gets y = 720 - 0 - 360 = 360, the
  // upper half in GL's terms.
  const GLint x = GLint(vp.x), y = GLint(float(h) - vp.y - vp.h), vw = GLsizei(vp.w), vh = GLsizei(vp.h);  // GL counts rows from the bottom
  glViewport(x, y, vw, vh);
  glScissor(x, y, vw, vh);
  // The viewport does not limit glClear(), so without the scissor this camera's clear would wipe
  // what the earlier ones drew.
  glEnable(GL_SCISSOR_TEST);
  FrameView view = FrameView::make(camera, vp.w / vp.h, env);
  view.time = engine_.time().time;
  if (camera.clearColor) {
    const Vec4 bg = env ? Vec4(env->fogColor, 1.f) : camera.background;
    glClearColor(bg.x, bg.y, bg.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // Keeps the colours of earlier cameras but drops their depth, so this camera's objects are not
    // hidden by theirs.
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  queue_.clear();
  CullView cull = CullView::make(view.viewProjection, view.eye);
  // Without fog the limit stays at its default of 1e30, so distance alone culls nothing.
  if (view.fog) cull.fogEnd = view.fogEnd;
  // With a 60 degree view 720 pixels high this is about 0.0016. Half of it as a radius means an
  // object under one pixel across is dropped, at some 620 units for radius 0.5; twelve times it
  // switches that object to low detail from about 26 units.
  const float pixel = 2.f * std::tan(glm::radians(camera.fieldOfView) * 0.5f) / vp.h;  // the angle one pixel covers, near the centre
  cull.minAngularRadius = pixel * 0.5f;
  cull.lowDetailAngularRadius = pixel * 12.f;
  cull.largeRadius = kLargeRadius;
  queue_.addAll(ofEngine<MeshRenderer>(engine_), cull);
  queue_.build();
  // Summed over cameras, so an object seen by two of them counts twice.
  stats_.instances += int(queue_.instances().size());
  for (const Batch& b : queue_.batches()) stats_.triangles += int(b.mesh->triangleCount() * b.count);
  stats_.culled += int(queue_.culled());
  stats_.drawCalls += meshes_->draw(queue_, view, *cache_, MeshPass::Opaque);
  // The sky goes in before the transparent meshes and the particles, which blend with whatever
  // colour is already there.
  if (camera.clearColor && env) {
    sky_->draw(view, *cache_);
    ++stats_.drawCalls;
  }
  stats_.drawCalls += meshes_->draw(queue_, view, *cache_, MeshPass::Transparent);
  // The particle pass adds its draw calls through the reference and returns particles, while the
  // mesh pass returns its draw calls.
  stats_.particles += particles_->draw(ofEngine<ParticleEmitter>(engine_), view, stats_.drawCalls);
}

void Renderer::addFpsText(int w, int h) {
  // Unscaled time keeps the rate right when the game is slowed or paused. 30 frames over 0.5
  // seconds read as 60 FPS; an empty text is filled at once instead of waiting for the first half
  // second.
  fpsSeconds_ += double(engine_.time().unscaledDeltaTime);
  ++fpsFrames_;
  if (fpsSeconds_ >= 0.5 || fpsText_.empty()) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f FPS", fpsSeconds_ > 0.0 ? double(fpsFrames_) / fpsSeconds_ : 0.0);
    fpsText_ = text;
    fpsSeconds_ = 0.0;
    fpsFrames_ = 0;
  }
  const float size = 16.f;
  const Vec2 box = text_->measure(fpsText_, size);
  // Leaves 6 pixels beside the text, 3 above and below it, and 8 between the panel and the
  // window's bottom edge.
  const Rect panel{(float(w) - box.x) * 0.5f - 6.f, float(h) - box.y - 14.f, box.x + 12.f, box.y + 6.f};
  overlay_.rect(panel, {0.f, 0.f, 0.f, 0.55f});
  overlay_.text({panel.x + 6.f, panel.y + 3.f, box.x, box.y}, fpsText_, size, {1.f, 1.f, 0.8f, 1.f}, TextAlign::UpperLeft);
}

void Renderer::addDebugText(int w) {
  char line[256];
  const Time& t = engine_.time();
  std::snprintf(line, sizeof line, "frame %.1f ms  render %.1f ms  fixed steps %d\ndraw calls %d  instances %d  culled %d\ntriangles %d  objects %zu  particles %d",
                double(t.unscaledDeltaTime) * 1000.0, double(renderMs_), fixedSteps_, stats_.drawCalls, stats_.instances, stats_.culled,
                stats_.triangles, engine_.objectCount(), stats_.particles);
  const float size = 15.f;
  const Vec2 box = text_->measure(line, size);
  const Rect panel{float(w) - box.x - 24.f, 8.f, box.x + 16.f, box.y + 10.f};
  overlay_.rect(panel, {0.f, 0.f, 0.f, 0.55f});
  overlay_.text({panel.x + 8.f, panel.y + 5.f, box.x, box.y}, line, size, {0.85f, 1.f, 0.85f, 1.f}, TextAlign::UpperLeft);
}

bool Renderer::handleEvent(const SDL_Event& e) {
  // Key repeats are ignored, or holding F3 would flip the overlay on and off.
  if (e.type != SDL_KEYDOWN || e.key.repeat || e.key.keysym.sym != SDLK_F3) return false;
  debugOverlay_ = !debugOverlay_;
  return true;
}

bool Renderer::readLastFrame(std::vector<uint8_t>& rgba, int& w, int& h) const { return target_->read(rgba, w, h); }

bool Renderer::writeScreenshot(const std::string& pngPath) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!readLastFrame(rgba, w, h)) {
    log("Screenshot was not written: no frame has been drawn yet");
    return false;
  }
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;  // the window shows no transparency
  return writePng(pngPath, w, h, rgba);
}

}  // namespace ew
