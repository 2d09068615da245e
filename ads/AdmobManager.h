#pragma once
// The app's own AdMob manager: each operation is one call of a static method on the Java side;
// a method that cannot be found makes it do nothing.
class AdmobManager {
 public:
  static void ShowInterstitialAd();
  static void ShowRewardedVideo();
  static void ShowRewardedInterstitial();
  // Pixels; 0 if the method cannot be found.
  static int GetBannerHeight();
  static void HideBannerAd();
  static void ShowBannerAd();
  static void HideRectBannerAd();
  static void ShowRectBannerAd();
};
