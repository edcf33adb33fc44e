#pragma once
// Draws the loaded scenes each frame after the GUI pass: every live Camera by depth (sky, lit
// meshes batched by instancing, particles), then the 2D layer, then presents the window.
// Constructing a Renderer registers it with the engine; destroying it unregisters it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/DrawList.h"

union SDL_Event;

namespace ew {

class Window;
class Camera;
class Environment;
class GpuCache;
class FrameTarget;
class SkyPass;
class MeshPass;
class ParticlePass;
class OverlayPass;
class TextRenderer;

class Renderer : public System {
 public:
  SystemPhase phase() const override { return SystemPhase::Rendering; }
  struct Stats {
    int drawCalls = 0;
    int instances = 0;  // mesh objects drawn
    int culled = 0;     // mesh objects outside the view, lost in the fog or too small to see
    int triangles = 0;  // mesh triangles submitted
    int particles = 0;
    int cameras = 0;
  };

  Renderer(Engine& engine, Window& window);
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // False when the GL programs of the first frame could not be built (the reason is in the
  // developer log; the particles' programs, built at their first frame, log there too).
  bool ok() const { return ok_; }

  void afterFixedUpdate() override { ++fixedSteps_; }
  void afterGui() override;  // render() then swap the window
  // Draws the frame into the window's back buffer without swapping.
  void render();

  // The 2D layer: UI and GUI fill it during the frame; it is drawn and cleared by render().
  DrawList& overlay() { return overlay_; }
  TextRenderer& text() { return *text_; }

  // A PNG of the last frame drawn; false (logged) before the first frame or when it cannot be written.
  bool writeScreenshot(const std::string& pngPath);
  // The last frame's pixels, RGBA8, top row first.
  bool readLastFrame(std::vector<uint8_t>& rgba, int& w, int& h) const;

  Stats stats() const { return stats_; }
  void setDebugOverlay(bool on) { debugOverlay_ = on; }
  bool debugOverlay() const { return debugOverlay_; }
  // A small frame-rate read-out at the bottom of the screen, in the middle (averaged over half a second).
  void setFpsReadout(bool on) { fpsReadout_ = on; }
  bool fpsReadout() const { return fpsReadout_; }
  const std::string& fpsText() const { return fpsText_; }
  // F3 toggles the debug overlay. True when the event was used.
  bool handleEvent(const SDL_Event& e);
  // Multisampling (0 for none). By default 4, or 0 on a software rasteriser.
  void setMultisampling(int samples) { samples_ = samples < 0 ? 0 : samples; }

 private:
  std::vector<Camera*> liveCameras() const;
  Environment* liveEnvironment() const;
  void drawCamera(Camera& camera, const Environment* env, int w, int h);
  void addDebugText(int w);
  void addFpsText(int w, int h);

  Engine& engine_;
  Window& window_;
  bool ok_ = false;
  std::unique_ptr<GpuCache> cache_;
  std::unique_ptr<FrameTarget> target_;
  std::unique_ptr<SkyPass> sky_;
  std::unique_ptr<MeshPass> meshes_;
  std::unique_ptr<ParticlePass> particles_;
  std::unique_ptr<OverlayPass> overlayPass_;
  std::unique_ptr<TextRenderer> text_;
  RenderQueue queue_;
  DrawList overlay_;
  Stats stats_;
  int samples_ = 4;
  int fixedSteps_ = 0;
  int64_t framesDrawn_ = 0;
  float renderMs_ = 0.f;  // CPU time of the previous render()
  bool debugOverlay_ = false;
  bool fpsReadout_ = false;
  std::string fpsText_;
  double fpsSeconds_ = 0.0;
  int fpsFrames_ = 0;
};

}  // namespace ew
