/*
 * Owns the buffers a frame is drawn into and moves the finished image to the window. A frame runs
 * prepare, bindForDrawing, the drawing itself, then present; read works after that. The
 * framebuffer name 0 stands for the window, so in window mode the names stay 0 and the same
 * binding code serves both ways. The destructor makes GL calls too, so the context must still be
 * current there.
 */
#include "engine/render/FrameTarget.h"

#include <algorithm>
#include <cstring>

#include "engine/log/Log.h"

namespace ew {

FrameTarget::~FrameTarget() { release(); }

void FrameTarget::release() {
  // GL ignores the name 0 in deletes, so this works on a target that is half built or in window
  // mode.
  glDeleteFramebuffers(1, &drawFbo_);
  glDeleteRenderbuffers(1, &drawColor_);
  glDeleteRenderbuffers(1, &drawDepth_);
  glDeleteFramebuffers(1, &resolveFbo_);
  glDeleteRenderbuffers(1, &resolveColor_);
  drawFbo_ = drawColor_ = drawDepth_ = resolveFbo_ = resolveColor_ = 0;
  w_ = h_ = 0;
  intoWindow_ = false;
  presented_ = false;
}

bool FrameTarget::prepare(int w, int h, int samples, bool intoWindow) {
  w = std::max(w, 1), h = std::max(h, 1);
  intoWindow = intoWindow && samples == 0;
  // A released target has w_ 0 and w is at least 1, so after a failure the buffers are tried
  // again.
  if (w == w_ && h == h_ && samples == samples_ && intoWindow == intoWindow_ && (drawFbo_ || intoWindow_)) return true;
  release();
  w_ = w, h_ = h, samples_ = samples;
  if (intoWindow) {
    intoWindow_ = true;
    return true;
  }
  const auto storage = [&](GLuint rb, GLenum format, int s) {
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (s > 0)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, s, format, w, h);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
  };
  glGenFramebuffers(1, &drawFbo_);
  glGenRenderbuffers(1, &drawColor_);
  glGenRenderbuffers(1, &drawDepth_);
  storage(drawColor_, GL_RGBA8, samples);
  storage(drawDepth_, GL_DEPTH24_STENCIL8, samples);
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, drawDepth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  // A multisampled framebuffer can't be read by glReadPixels, so a plain copy is kept for read and
  // for the window.
  if (ok && samples > 0) {
    glGenFramebuffers(1, &resolveFbo_);
    glGenRenderbuffers(1, &resolveColor_);
    storage(resolveColor_, GL_RGBA8, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    log("Frame buffer could not be made at this size");
    release();
  }
  return ok;
}

void FrameTarget::bindForDrawing() const { glBindFramebuffer(GL_FRAMEBUFFER, drawFbo_); }

void FrameTarget::present(int windowW, int windowH) {
  if (intoWindow_) {
    presented_ = true;
    return;
  }
  if (!drawFbo_) return;
  GLuint source = drawFbo_;
  if (samples_ > 0) {
    // A multisampled blit may not change size, so samples are resolved at w_ by h_ first and the
    // second blit does any stretching.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, w_, h_, 0, 0, w_, h_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolveFbo_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, w_, h_, 0, 0, windowW, windowH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  presented_ = true;
}

bool FrameTarget::read(std::vector<uint8_t>& rgba, int& w, int& h) const {
  if (!presented_) return false;
  w = w_, h = h_;
  rgba.resize(size_t(w) * size_t(h) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, samples_ > 0 ? resolveFbo_ : drawFbo_);  // 0, the window, when drawn into it
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  const size_t row = size_t(w) * 4;  // GL's first row is the bottom one
  std::vector<uint8_t> tmp(row);
  // Stops at half: with h 5, rows 0 and 4 swap, then 1 and 3, and row 2 stays.
  for (int y = 0; y < h / 2; ++y) {
    uint8_t* a = &rgba[size_t(y) * row];
    uint8_t* b = &rgba[size_t(h - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return true;
}

}  // namespace ew
