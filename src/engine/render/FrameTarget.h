#pragma once
// Where a frame is drawn. Either an offscreen image (optionally multisampled) shown by copying it
// to the window, which keeps the last frame readable for screenshots after the window has swapped;
// or, when the window itself keeps its image after a swap and no multisampling is wanted, the
// window's own buffer: no copy per frame, which a software rasteriser feels.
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

  // Makes sure the buffers are w x h with `samples` (0: no multisampling). With `intoWindow` and
  // no multisampling, frames go straight into the window. False when the driver refuses.
  bool prepare(int w, int h, int samples, bool intoWindow = false);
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
  bool intoWindow_ = false;
  GLuint drawFbo_ = 0, drawColor_ = 0, drawDepth_ = 0;  // multisampled when samples_ > 0
  GLuint resolveFbo_ = 0, resolveColor_ = 0;             // single-sampled copy (samples_ > 0 only)
  bool presented_ = false;
};

}  // namespace ew
