#pragma once
// A fresh process about to start: no view, an empty store, globals at their initial values.
#include "app/GameApplication.h"
#include "core/view.h"
#include "platform/application.h"
#include "store/key_value_store.h"
#include "support/game_test.h"

class LaunchTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    ResetGlobals();  // start-up sets the layout globals itself
    eng::store().close();
    eng::Director::get().reset();
    eng::setOpenGLView(nullptr);
    eng::setFrameSize(768, 1024);
  }
  void TearDown() override {
    g_gameApplication.reset();
    eng::setOpenGLView(nullptr);
    eng::store().close();
    GameTest::TearDown();
  }
  void launch() {
    pellmore_native_init();
    ASSERT_TRUE(g_gameApplication->applicationDidFinishLaunching());
  }
};
