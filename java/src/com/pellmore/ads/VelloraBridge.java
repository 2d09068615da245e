package com.pellmore.ads;

import com.pellmore.app.DesktopHost;

/**
 * The cross-promotion and ads SDK's bridge, as the desktop plays it. The native side calls these
 * by name and JNI signature, so names, parameter and return types must not change.
 */
public final class VelloraBridge {
  // The desktop never has a cross-promotion alert or icon ready.
  private static final String NOT_LOADED = "NO";

  private VelloraBridge() {}

  public static void bannerAdTop() {
    DesktopHost.SDK_BANNER.request();
    DesktopHost.overlay(DesktopHost.TOP_BANNER);
  }

  public static void bannerAdBottom() {
    bannerAdTop();
  }

  public static void hideBanner() {
    DesktopHost.SDK_BANNER.hide();
    DesktopHost.overlay(DesktopHost.TOP_BANNER_HIDE);
  }

  /** Pixels as decimal text, "0" until the banner has loaded. */
  public static String bannerHeight() {
    return Integer.toString(DesktopHost.SDK_BANNER.height());
  }

  /** The meaning of the position code is ours; the desktop shows one rectangle whatever it is. */
  public static void showRectangleBanner(int position) {
    DesktopHost.overlay(DesktopHost.RECTANGLE_BANNER);
  }

  public static void rectangleBannerHide() {
    DesktopHost.overlay(DesktopHost.RECTANGLE_BANNER_HIDE);
  }

  public static void interstitialAd() {
    DesktopHost.overlay(DesktopHost.INTERSTITIAL);
  }

  public static void moreApps() {
    DesktopHost.overlay(DesktopHost.MORE_APPS);
  }

  public static void ShowAlertAD() {}

  public static String isAlertLoaded() {
    return NOT_LOADED;
  }

  public static void IconAdShow() {}

  public static String isIconLoaded() {
    return NOT_LOADED;
  }

  /** A zero rectangle hides the icon. */
  public static void showIconAd(int x, int y, int width, int height) {}
}
