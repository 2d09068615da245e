package com.pellmore.app;

/**
 * The app's AdMob manager, as the desktop plays it. Called from native code by name and JNI
 * signature.
 */
public final class AdmobManager {
  private AdmobManager() {}

  public static void ShowInterstitialAd() {
    DesktopHost.overlay(DesktopHost.INTERSTITIAL);
  }

  public static void ShowRewardedVideo() {
    DesktopHost.overlay(DesktopHost.REWARDED_VIDEO);
  }

  public static void ShowRewardedInterstitial() {
    DesktopHost.overlay(DesktopHost.REWARDED_INTERSTITIAL);
  }

  /** Pixels, 0 until the banner has loaded. */
  public static int GetBannerHeight() {
    return DesktopHost.ADMOB_BANNER.height();
  }

  public static void HideBannerAd() {
    DesktopHost.ADMOB_BANNER.hide();
  }

  public static void ShowBannerAd() {
    DesktopHost.ADMOB_BANNER.request();
  }

  public static void HideRectBannerAd() {
    DesktopHost.overlay(DesktopHost.RECTANGLE_BANNER_HIDE);
  }

  public static void ShowRectBannerAd() {
    DesktopHost.overlay(DesktopHost.RECTANGLE_BANNER);
  }
}
