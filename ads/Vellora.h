#pragma once
// The cross-promotion and ads SDK, plus the analytics event: each operation is one call of a
// static method on the app's Java side. A method that cannot be found makes the operation do
// nothing (0 / false from the value-returning ones).
#include <string>

// Where the rectangle banner goes; the Java side gives the codes their meaning.
enum rectangleBannerPostion {
  RECTANGLE_BANNER_TOP = 0,
  RECTANGLE_BANNER_CENTER = 1,
  RECTANGLE_BANNER_BOTTOM = 2,
};

class Vellora {
 public:
  static void showBannerAdsTop();
  static void showBannerAdsBottom();
  static void hideBannerAds();
  // Banner height in pixels, 0 while no banner is loaded.
  static int getBannerHeight();
  static void showRectangleBanner(rectangleBannerPostion position);
  static void hideRectangleBanner();
  static void showInterstitialAds();
  static void showMoreApps();
  static void ShowAlertAD();
  static bool isAlertADLoaded();
  static void ShowIconAD();
  static bool isIconADLoaded();
  // The rectangle is in design units; the Java side gets screen pixels.
  static void showIconAd(float x, float y, float width, float height);
  static void hideIconAd();
  // One analytics event, the name of the screen that was built.
  static void firebase_event(const std::string& name);
};
