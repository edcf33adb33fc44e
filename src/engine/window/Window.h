#pragma once
// The game window with its OpenGL 3.3 core context: resizable, high-DPI aware, vsync.
// Runs on a desktop, under Xvfb, or with no display at all through SDL's offscreen video driver
// (SDL_VIDEODRIVER=offscreen, EGL with Mesa's software rasteriser).
#include <memory>
#include <string>

union SDL_Event;
struct SDL_Window;

namespace ew {

class Window {
 public:
  struct Options {
    bool vsync = true;
    bool fullscreen = false;  // desktop fullscreen
    bool resizable = true;
  };

  // Opens a window; null when no window or no GL 3.3 core context can be had, with the reason in
  // `error` (when given) and in the developer log.
  static std::unique_ptr<Window> open(const std::string& title, int w, int h, std::string* error);
  static std::unique_ptr<Window> open(const std::string& title, int w, int h, const Options& options, std::string* error);
  // What to tell a person whose machine could not open the window.
  // False when there is plainly no display to open a window on (and no video driver was asked for),
  // judged without starting SDL's video.
  static bool displayLikely();
  static const char* headlessHelp();

  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Shows the frame. Offscreen, it also waits until the frame before it is drawn (see below).
  void swap();
  int width() const;   // drawable pixels
  int height() const;  // drawable pixels
  float pixelScale() const;  // drawable pixels per window point (2 on a typical high-DPI screen)
  void toggleFullscreen();
  bool fullscreen() const { return fullscreen_; }
  void setVsync(bool on);
  // The window's size in points when windowed (a full-screen window takes it on leaving full screen).
  void resize(int w, int h);
  // Window events: F11 and Alt+Enter toggle fullscreen. True when the event was used.
  bool handleEvent(const SDL_Event& e);
  SDL_Window* sdl() const { return window_; }
  const std::string& glRenderer() const { return glRenderer_; }  // e.g. "llvmpipe (LLVM 15...)"
  // True when swapping leaves the drawn image in place to be read back (SDL's offscreen driver
  // draws into a single EGL pbuffer), so a frame can be drawn straight into the window and still
  // be read for a screenshot afterwards.
  bool keepsImageAfterSwap() const { return keepsImage_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  void waitForLastFrame();

  bool fullscreen_ = false;
  bool keepsImage_ = false;
  void* lastFrame_ = nullptr;  // GLsync: the previous offscreen frame's end
  std::string glRenderer_;
};

}  // namespace ew
