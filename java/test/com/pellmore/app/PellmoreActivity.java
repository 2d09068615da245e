package com.pellmore.app;

import com.pellmore.testing.CallLog;

/** Test double of the activity's analytics entry. */
public final class PellmoreActivity {
  private PellmoreActivity() {}

  public static void firebase_event(String name) {
    CallLog.call("PellmoreActivity.firebase_event", name);
  }
}
