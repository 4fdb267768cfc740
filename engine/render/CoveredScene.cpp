#include "engine/render/CoveredScene.h"

#include <epoxy/gl.h>

#include "engine/render/RenderList.h"

namespace gr {

bool CoveredScene::covered(const RenderList& list, int width, int height) {
  for (const UIDraw& d : list.ui) {
    if (d.kind != UIKind::Image || d.fill != UIFill::None || d.rotation != 0.0f || d.color.a < kOpaqueEnough) continue;
    if (d.clip.width > 0 && (d.clip.x > 0 || d.clip.y > 0 || d.clip.x + d.clip.width < width || d.clip.y + d.clip.height < height)) continue;
    if (d.rect.x <= 0 && d.rect.y <= 0 && d.rect.x + d.rect.width >= width && d.rect.y + d.rect.height >= height) return true;
  }
  return false;
}

bool CoveredScene::begin(int width, int height) {
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  target_ = bound;
  if (!fbo_ || width != width_ || height != height_) {
    destroy();
    glGenFramebuffers(1, &fbo_);
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    if (!complete) {
      destroy();
      return false;  // the world is drawn as usual
    }
    width_ = width;
    height_ = height;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  valid_ = false;
  return true;
}

void CoveredScene::end() {
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
  valid_ = true;
}

void CoveredScene::show() const {
  GLint bound = 0;
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
  const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
  if (scissor) glDisable(GL_SCISSOR_TEST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(bound));
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(bound));
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void CoveredScene::destroy() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  width_ = height_ = 0;
  valid_ = false;
}

}  // namespace gr
