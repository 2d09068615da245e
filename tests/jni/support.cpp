/*
 * Holds the table that ties each ads and analytics operation to the Java class, method, signature
 * and arguments it must produce, and the helpers that turn an entry into comparable text. A test
 * runs an entry's C++ call, then checks the Java double's record against doubleLine() and the
 * trace line, stripped by withoutTime(), against the entry's fields. The expected arguments are
 * written out as Java must receive them, after any conversion in C++. The icon rectangle holds
 * just for the frame size declared in the header, which the caller has to set before running the
 * entries.
 */
#include "support.h"

#include "ads/AdmobManager.h"
#include "ads/Vellora.h"
#include "app/JavaClasses.h"

namespace jnitest {

// Builds a fresh table on each call. Names differ between the two sides and two operations can
// share a Java method: hideIconAd goes to showIconAd with four zeros. The bridge's height and
// loaded queries return Java strings, while AdMob's height returns an int.
std::vector<Operation> allOperations() {
  using nlohmann::json;
  const std::string bridge = java_classes::kAdsBridge;
  const std::string admob = java_classes::kAdmobManager;
  const std::string activity = java_classes::kActivity;
  const json none = json::array();
  const std::string str = "()Ljava/lang/String;";
  return {
      {"showBannerAdsTop", [] { Vellora::showBannerAdsTop(); }, bridge, "bannerAdTop", "()V", none},
      {"showBannerAdsBottom", [] { Vellora::showBannerAdsBottom(); }, bridge, "bannerAdBottom",
       "()V", none},
      {"hideBannerAds", [] { Vellora::hideBannerAds(); }, bridge, "hideBanner", "()V", none},
      {"getBannerHeight", [] { Vellora::getBannerHeight(); }, bridge, "bannerHeight", str, none},
      {"showRectangleBanner",
       [] { Vellora::showRectangleBanner(static_cast<rectangleBannerPostion>(1)); }, bridge,
       "showRectangleBanner", "(I)V", json::array({1})},
      {"hideRectangleBanner", [] { Vellora::hideRectangleBanner(); }, bridge, "rectangleBannerHide",
       "()V", none},
      {"showInterstitialAds", [] { Vellora::showInterstitialAds(); }, bridge, "interstitialAd",
       "()V", none},
      {"showMoreApps", [] { Vellora::showMoreApps(); }, bridge, "moreApps", "()V", none},
      {"ShowAlertAD", [] { Vellora::ShowAlertAD(); }, bridge, "ShowAlertAD", "()V", none},
      {"isAlertADLoaded", [] { Vellora::isAlertADLoaded(); }, bridge, "isAlertLoaded", str, none},
      {"ShowIconAD", [] { Vellora::ShowIconAD(); }, bridge, "IconAdShow", "()V", none},
      {"isIconADLoaded", [] { Vellora::isIconADLoaded(); }, bridge, "isIconLoaded", str, none},
      // 100.5 * 1.40625 = 141.3, 200.3 * 1.875 = 375.56, 50.1 * 1.40625 = 70.45,
      // 60.7 * 1.875 = 113.81: truncated, not rounded.
      {"showIconAd", [] { Vellora::showIconAd(100.5f, 200.3f, 50.1f, 60.7f); }, bridge,
       "showIconAd", "(IIII)V", json::array({141, 375, 70, 113})},
      {"hideIconAd", [] { Vellora::hideIconAd(); }, bridge, "showIconAd", "(IIII)V",
       json::array({0, 0, 0, 0})},
      {"firebase_event", [] { Vellora::firebase_event("LevelScreen"); }, activity, "firebase_event",
       "(Ljava/lang/String;)V", json::array({"LevelScreen"})},
      {"ShowInterstitialAd", [] { AdmobManager::ShowInterstitialAd(); }, admob,
       "ShowInterstitialAd", "()V", none},
      {"ShowRewardedVideo", [] { AdmobManager::ShowRewardedVideo(); }, admob, "ShowRewardedVideo",
       "()V", none},
      {"ShowRewardedInterstitial", [] { AdmobManager::ShowRewardedInterstitial(); }, admob,
       "ShowRewardedInterstitial", "()V", none},
      {"GetBannerHeight", [] { AdmobManager::GetBannerHeight(); }, admob, "GetBannerHeight", "()I",
       none},
      {"HideBannerAd", [] { AdmobManager::HideBannerAd(); }, admob, "HideBannerAd", "()V", none},
      {"ShowBannerAd", [] { AdmobManager::ShowBannerAd(); }, admob, "ShowBannerAd", "()V", none},
      {"HideRectBannerAd", [] { AdmobManager::HideRectBannerAd(); }, admob, "HideRectBannerAd",
       "()V", none},
      {"ShowRectBannerAd", [] { AdmobManager::ShowRectBannerAd(); }, admob, "ShowRectBannerAd",
       "()V", none},
  };
}

// The icon entry becomes VelloraBridge.showIconAd(141,375,70,113): the package is cut off after
// the last slash, arguments are joined by commas without blanks, and an empty list leaves "()".
std::string doubleLine(const Operation& op) {
  std::string line = op.cls.substr(op.cls.rfind('/') + 1) + "." + op.method + "(";
  for (size_t i = 0; i < op.args.size(); ++i) {
    if (i > 0) line += ",";
    const auto& a = op.args[i];
    // Strings are quoted but not escaped, so this fits arguments without quotes or backslashes;
    // numbers use their JSON text.
    line += a.is_string() ? "\"" + a.get<std::string>() + "\"" : a.dump();
  }
  return line + ")";
}

// Takes the line by value, so the caller's trace keeps its time stamp.
nlohmann::json withoutTime(nlohmann::json line) {
  line.erase("t");
  return line;
}

}  // namespace jnitest
