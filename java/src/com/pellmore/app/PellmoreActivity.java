package com.pellmore.app;

/**
 * The app's activity. On the desktop it is only the holder of the analytics entry the native
 * side calls.
 */
public final class PellmoreActivity {
  private PellmoreActivity() {}

  /** One analytics event: the name of the screen that was built. */
  public static void firebase_event(String name) {
    DesktopHost.logEvent(name);
  }
}
