#pragma once
// A renderer on an offscreen window for the tests that look at what is drawn (frames read back
// as a Shot). A machine that cannot make a GL context skips these tests, saying why.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/window/Window.h"
#include "frame_shot.h"

namespace emberwing::test {

class OffscreenRender : public ::testing::Test {
 protected:
  OffscreenRender(const char* title, int width, int height) : title_(title), width_(width), height_(height) {}
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string error;
    window = ew::Window::open(title_, width_, height_, &error);
    if (!window) GTEST_SKIP() << "no GL context: " << error;
    renderer = std::make_unique<ew::Renderer>(engine, *window);
    if (!renderer->ok()) GTEST_SKIP() << "renderer could not start";
    renderer->setMultisampling(0);
  }
  void TearDown() override {
    renderer.reset();
    window.reset();
  }

  ew::Engine engine{std::make_unique<ew::FixedClock>(1.0 / 60.0)};
  std::unique_ptr<ew::Window> window;
  std::unique_ptr<ew::Renderer> renderer;

 private:
  const char* title_;
  int width_, height_;
};

}  // namespace emberwing::test
