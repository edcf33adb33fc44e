#include "engine/window/Window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>

#include "engine/log/Log.h"

namespace ew {
namespace {

bool fail(std::string* error, const std::string& why) {
  log("Window could not be opened");
  log(why);
  if (error) *error = why;
  return false;
}

void requestCoreContext() {
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // the renderer draws into its own buffers; this is a fallback
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

// Keeps SDL video and the GL driver loaded until the process ends, however many windows come and
// go: unloading Mesa's driver strands its allocations, which leak checkers then report.
void keepVideoLoaded() {
  static const bool kept = [] {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_LoadLibrary(nullptr);
    return true;
  }();
  (void)kept;
}

}  // namespace

const char* Window::headlessHelp() {
  return "Emberwing needs OpenGL 3.3. With no display, run it with SDL_VIDEODRIVER=offscreen "
         "(software rendering through EGL), or under a virtual display: xvfb-run -a emberwing";
}

std::unique_ptr<Window> Window::open(const std::string& title, int w, int h, std::string* error) {
  return open(title, w, h, Options{}, error);
}

bool Window::displayLikely() {
#if defined(__linux__) && !defined(__ANDROID__)
  // Asking SDL would start its video back ends, which print their own complaints first.
  for (const char* var : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(var); v && *v) return true;
  return false;
#else
  return true;
#endif
}

std::unique_ptr<Window> Window::open(const std::string& title, int w, int h, const Options& options, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    fail(error, std::string("SDL video could not start: ") + SDL_GetError());
    return nullptr;
  }
  keepVideoLoaded();
  // SDL falls back to its offscreen driver when there is no display at all; a player would then
  // see nothing. Offscreen is for those who ask for it (screenshots, tests).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && SDL_strcmp(driver, "offscreen") == 0 && !(asked && SDL_strcasecmp(asked, "offscreen") == 0)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    fail(error, "there is no display to open a window on");
    return nullptr;
  }
  std::unique_ptr<Window> win(new Window());
  requestCoreContext();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  win->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(w, 1), std::max(h, 1), flags);
  if (!win->window_) {
    fail(error, std::string("no window could be created: ") + SDL_GetError());
    return nullptr;  // the destructor releases the video subsystem
  }
  win->fullscreen_ = options.fullscreen;
  win->keepsImage_ = driver && SDL_strcmp(driver, "offscreen") == 0;
  win->context_ = SDL_GL_CreateContext(win->window_);
  if (!win->context_) {
    fail(error, std::string("no OpenGL 3.3 core context could be created: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(win->window_, static_cast<SDL_GLContext>(win->context_));
  if (epoxy_gl_version() < 33) {
    fail(error, "the OpenGL context is older than 3.3");
    return nullptr;
  }
  const GLubyte* renderer = glGetString(GL_RENDERER);
  win->glRenderer_ = renderer ? reinterpret_cast<const char*>(renderer) : "unknown";
  win->setVsync(options.vsync);
  return win;
}

Window::~Window() {
  if (lastFrame_) glDeleteSync(static_cast<GLsync>(lastFrame_));
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::swap() {
  SDL_GL_SwapWindow(window_);
  if (keepsImage_) waitForLastFrame();
}

// Offscreen, a swap hands nothing to a screen and so never holds the game back: faster than the
// software rasteriser draws, the game would queue frame after frame of drawing work in the driver
// (megabytes each) and its frame times would only say how fast it queues. Waiting, after each
// swap, for the frame before to be drawn keeps one frame in hand and the memory flat. The wait is
// bounded so that a stuck driver costs a hitch, not the game.
void Window::waitForLastFrame() {
  constexpr GLuint64 kLongestWait = 2'000'000'000;  // nanoseconds
  GLsync next = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  // The first frame is waited for whole: there is nothing yet to overlap it with, and a frame
  // counted as done at launch is then one that has been drawn.
  auto last = static_cast<GLsync>(lastFrame_ ? lastFrame_ : next);
  if (glClientWaitSync(last, GL_SYNC_FLUSH_COMMANDS_BIT, kLongestWait) == GL_TIMEOUT_EXPIRED) log("Offscreen frame still drawing after 2 s");
  if (last != next) glDeleteSync(last);
  glFlush();  // starts this frame drawing while the game works on the next
  lastFrame_ = next;
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

float Window::pixelScale() const {
  int points = 0, h = 0;
  SDL_GetWindowSize(window_, &points, &h);
  return points > 0 ? float(width()) / float(points) : 1.f;
}

void Window::toggleFullscreen() {
  const bool on = !fullscreen_;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    log("Fullscreen could not be changed");
    return;
  }
  fullscreen_ = on;
}

void Window::resize(int w, int h) {
  if (w < 64 || h < 64) return;
  SDL_SetWindowSize(window_, w, h);
}

void Window::setVsync(bool on) {
  if (!on) {
    SDL_GL_SetSwapInterval(0);
    return;
  }
  if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);  // adaptive when the driver has it
}

bool Window::handleEvent(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN || e.key.repeat) return false;
  const SDL_Keycode key = e.key.keysym.sym;
  const bool altEnter = (key == SDLK_RETURN || key == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT);
  if (key != SDLK_F11 && !altEnter) return false;
  toggleFullscreen();
  return true;
}

}  // namespace ew
