#pragma once
// The application base the shell drives, and the rendering view it configures.
#include <memory>
#include <string>

#include "core/math.h"

namespace eng {

struct ContextAttrs {
  int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, multisamplingCount = 0;
};

class Application {
 public:
  Application();
  virtual ~Application();
  static Application* getInstance();

  virtual void initGLContextAttrs() {}
  virtual bool applicationDidFinishLaunching() = 0;
  virtual void applicationDidEnterBackground() {}
  virtual void applicationWillEnterForeground() {}

  static void setGLContextAttrs(const ContextAttrs& a);
  static ContextAttrs getGLContextAttrs();
};

enum class ResolutionPolicy { ExactFit };

// The rendering view: a window on the desktop, an off-screen frame headless.
class GLView {
 public:
  explicit GLView(std::string name) : name_(std::move(name)) {}
  virtual ~GLView() = default;
  static std::shared_ptr<GLView> create(const std::string& name) {
    return std::make_shared<GLView>(name);
  }
  const std::string& getViewName() const { return name_; }
  // The device frame in pixels.
  Size getFrameSize() const;
  void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
  void setDisplayStats(bool on) { stats_ = on; }
  bool displayStats() const { return stats_; }

 private:
  std::string name_;
  bool stats_ = false;
};

// The installed view (nullptr until the shell or the application installs one).
GLView* getOpenGLView();
void setOpenGLView(std::shared_ptr<GLView> view);

// True on the phone targets the game's reduced-height layout was made for; the desktop
// builds stand in for them.
constexpr bool kTargetIsPhone = true;

}  // namespace eng
