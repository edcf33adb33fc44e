#pragma once
// The offscreen image a frame is drawn into (optionally multisampled), shown by copying it to the
// window. It keeps the last frame readable for screenshots after the window has swapped.
#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace ew {

class FrameTarget {
 public:
  FrameTarget() = default;
  ~FrameTarget();
  FrameTarget(const FrameTarget&) = delete;
  FrameTarget& operator=(const FrameTarget&) = delete;

  // Makes sure the buffers are w x h with `samples` (0: no multisampling). False when the driver refuses.
  bool prepare(int w, int h, int samples);
  void bindForDrawing() const;
  // Resolves multisampling and copies the image to the window's framebuffer.
  void present(int windowW, int windowH);
  // The last presented image, top row first, RGBA8. False before the first frame.
  bool read(std::vector<uint8_t>& rgba, int& w, int& h) const;
  int width() const { return w_; }
  int height() const { return h_; }

 private:
  void release();

  int w_ = 0, h_ = 0, samples_ = 0;
  GLuint drawFbo_ = 0, drawColor_ = 0, drawDepth_ = 0;  // multisampled when samples_ > 0
  GLuint resolveFbo_ = 0, resolveColor_ = 0;             // single-sampled copy (samples_ > 0 only)
  bool presented_ = false;
};

}  // namespace ew
