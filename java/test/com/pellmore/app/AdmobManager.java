package com.pellmore.app;

import com.pellmore.testing.CallLog;

/** Test double of the AdMob manager: same names and signatures, every call recorded. */
public final class AdmobManager {
  private static final String C = "AdmobManager.";

  private AdmobManager() {}

  public static void ShowInterstitialAd() {
    CallLog.call(C + "ShowInterstitialAd");
  }

  public static void ShowRewardedVideo() {
    CallLog.call(C + "ShowRewardedVideo");
  }

  public static void ShowRewardedInterstitial() {
    CallLog.call(C + "ShowRewardedInterstitial");
  }

  public static int GetBannerHeight() {
    return CallLog.callInt(C + "GetBannerHeight");
  }

  public static void HideBannerAd() {
    CallLog.call(C + "HideBannerAd");
  }

  public static void ShowBannerAd() {
    CallLog.call(C + "ShowBannerAd");
  }

  public static void HideRectBannerAd() {
    CallLog.call(C + "HideRectBannerAd");
  }

  public static void ShowRectBannerAd() {
    CallLog.call(C + "ShowRectBannerAd");
  }
}
