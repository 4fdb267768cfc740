/*
 * Gives the world a framebuffer kept from frame to frame, then copies its colour out. bind() notes
 * the framebuffer in use, remakes its own only when the size or sample count changes, and leaves
 * it bound for drawing. resolve() and unbind() go back to the noted framebuffer, so both rely on
 * an earlier bind().
 */
#include "engine/render/SceneTarget.h"

#include "engine/render/Gl.h"

#include <string>

#include "engine/Log.h"

namespace gr {

bool SceneTarget::bind(int w, int h, int samples) {
  if (failed_) return false;
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  // Read before destroy() below: deleting a framebuffer that is bound makes GL fall back to
  // framebuffer 0.
  target_ = bound;
  if (!fbo_ || w != width_ || h != height_ || samples != samples_) {
    destroy();
    width_ = w, height_ = h, samples_ = samples;
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(1, &depth_);
    if (samples > 0) {
      glGenRenderbuffers(1, &color_);
      glBindRenderbuffer(GL_RENDERBUFFER, color_);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    } else {
      glGenTextures(1, &texture_);
      glBindTexture(GL_TEXTURE_2D, texture_);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
      clampedTextureSampling(GL_NEAREST);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    // Zero samples gives plain storage. Colour and depth need the same sample count, or the
    // framebuffer is incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (texture_)
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    else
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::error("Renderer: the scene framebuffer (" + std::to_string(w) + "x" + std::to_string(h) + ", " +
                 std::to_string(samples) + " samples) is incomplete; drawing straight to the window");
      glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
      destroy();
      // Later calls give up at once, whatever size they ask for; destroy() does not clear this.
      failed_ = true;
      return false;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

void SceneTarget::resolve(int tw, int th) {
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  // A blit obeys the scissor box, which would leave part of the target unwritten.
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(target_));
  // From 640x360 to 1280x720, each pixel becomes a 2x2 block. GL stretches only a source without
  // samples; a multisampled one needs tw x th equal to its own size.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, tw, th, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void SceneTarget::resolveInto(const SceneTarget& dst) {
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, dst.fbo_);
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, dst.width_, dst.height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // dst keeps its own target_, so its resolve() goes where its last bind() noted.
  glBindFramebuffer(GL_FRAMEBUFFER, dst.fbo_);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void SceneTarget::unbind() { glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_)); }

void SceneTarget::destroy() {
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (texture_) glDeleteTextures(1, &texture_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  // A zero fbo_ makes the next bind() build everything again.
  color_ = texture_ = depth_ = fbo_ = 0;
  samples_ = -1;
}

}  // namespace gr
