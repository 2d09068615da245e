/*
 * Holds the process-wide application pointer, GL context attributes and view behind static and
 * free functions. Nothing here locks, so callers on several threads must synchronise themselves.
 */
#include "platform/application.h"

#include "core/director.h"
#include "core/view.h"

namespace eng {
namespace {
Application* g_app = nullptr;
ContextAttrs g_attrs;
std::shared_ptr<GLView> g_view;
}  // namespace

Application::Application() { g_app = this; }
Application::~Application() {
  // A newer instance may have taken the slot; destroying an older one must not clear it.
  if (g_app == this) g_app = nullptr;
}
Application* Application::getInstance() { return g_app; }
void Application::setGLContextAttrs(const ContextAttrs& a) { g_attrs = a; }
ContextAttrs Application::getGLContextAttrs() { return g_attrs; }

Size GLView::getFrameSize() const {
  const FrameSize f = frameSize();
  return {f.width, f.height};
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy) {
  Director::get().setDesignResolution({w, h});
}

GLView* getOpenGLView() { return g_view.get(); }
void setOpenGLView(std::shared_ptr<GLView> view) { g_view = std::move(view); }

}  // namespace eng
