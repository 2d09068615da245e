package com.pellmore.ads;

import com.pellmore.testing.CallLog;

/** Test double of the SDK bridge: same names and signatures, every call recorded. */
public final class VelloraBridge {
  private static final String C = "VelloraBridge.";

  private VelloraBridge() {}

  public static void bannerAdTop() {
    CallLog.call(C + "bannerAdTop");
  }

  public static void bannerAdBottom() {
    CallLog.call(C + "bannerAdBottom");
  }

  public static void hideBanner() {
    CallLog.call(C + "hideBanner");
  }

  public static String bannerHeight() {
    return CallLog.callString(C + "bannerHeight");
  }

  public static void showRectangleBanner(int position) {
    CallLog.call(C + "showRectangleBanner", position);
  }

  public static void rectangleBannerHide() {
    CallLog.call(C + "rectangleBannerHide");
  }

  public static void interstitialAd() {
    CallLog.call(C + "interstitialAd");
  }

  public static void moreApps() {
    CallLog.call(C + "moreApps");
  }

  public static void ShowAlertAD() {
    CallLog.call(C + "ShowAlertAD");
  }

  public static String isAlertLoaded() {
    return CallLog.callString(C + "isAlertLoaded");
  }

  public static void IconAdShow() {
    CallLog.call(C + "IconAdShow");
  }

  public static String isIconLoaded() {
    return CallLog.callString(C + "isIconLoaded");
  }

  public static void showIconAd(int x, int y, int width, int height) {
    CallLog.call(C + "showIconAd", x, y, width, height);
  }
}
