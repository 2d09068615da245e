/*
 * Carries ad and analytics requests to Java static methods through two helpers, one for calls
 * without a result and one for calls that return text. Numbers and flags come back as strings and
 * are parsed here, so a failed lookup turns into empty text and then into 0 or false.
 */
#include "ads/Vellora.h"

#include <sstream>

#include "app/JavaClasses.h"
#include "core/view.h"
#include "jni/jni_helper.h"

namespace {

using java_classes::kActivity;
using java_classes::kAdsBridge;

// The values in args must match sig in number, order and type, because nothing here compares them.
void callVoid(const char* cls, const char* method, const char* sig,
              const eng::jni::Args& args = {}) {
  eng::jni::MethodInfo info;
  if (!eng::jni::getStaticMethodInfo(info, cls, method, sig)) return;
  eng::jni::callStaticVoid(info, args);
  eng::jni::release(info);
}

std::string callString(const char* method) {
  eng::jni::MethodInfo info;
  if (!eng::jni::getStaticMethodInfo(info, kAdsBridge, method, "()Ljava/lang/String;")) return {};
  std::string text = eng::jni::callStaticString(info);
  eng::jni::release(info);
  return text;
}

}  // namespace

void Vellora::showBannerAdsTop() { callVoid(kAdsBridge, "bannerAdTop", "()V"); }

void Vellora::showBannerAdsBottom() { callVoid(kAdsBridge, "bannerAdBottom", "()V"); }

void Vellora::hideBannerAds() { callVoid(kAdsBridge, "hideBanner", "()V"); }

int Vellora::getBannerHeight() {
  // Stream extraction: leading blanks are skipped, digits after the number are ignored, and text
  // that does not start with a number leaves 0.
  int height = 0;
  std::istringstream(callString("bannerHeight")) >> height;
  return height;
}

void Vellora::showRectangleBanner(rectangleBannerPostion position) {
  // The enum's number goes over as a plain int, so RECTANGLE_BANNER_CENTER arrives as 1.
  callVoid(kAdsBridge, "showRectangleBanner", "(I)V", {static_cast<int>(position)});
}

void Vellora::hideRectangleBanner() { callVoid(kAdsBridge, "rectangleBannerHide", "()V"); }

void Vellora::showInterstitialAds() { callVoid(kAdsBridge, "interstitialAd", "()V"); }

void Vellora::showMoreApps() { callVoid(kAdsBridge, "moreApps", "()V"); }

void Vellora::ShowAlertAD() { callVoid(kAdsBridge, "ShowAlertAD", "()V"); }

// Only the exact text YES counts as loaded; an empty answer or another spelling gives false.
bool Vellora::isAlertADLoaded() { return callString("isAlertLoaded") == "YES"; }

void Vellora::ShowIconAD() { callVoid(kAdsBridge, "IconAdShow", "()V"); }

bool Vellora::isIconADLoaded() { return callString("isIconLoaded") == "YES"; }

void Vellora::showIconAd(float x, float y, float width, float height) {
  const eng::PixelRect px = eng::designToPixels(x, y, width, height);
  // The casts drop the fraction, so a pixel width of 120.9 is sent as 120.
  callVoid(kAdsBridge, "showIconAd", "(IIII)V",
           {static_cast<int>(px.x), static_cast<int>(px.y), static_cast<int>(px.width),
            static_cast<int>(px.height)});
}

// Hiding has no Java method of its own here: it is showIconAd with an empty rectangle, which needs
// no conversion to pixels.
void Vellora::hideIconAd() { callVoid(kAdsBridge, "showIconAd", "(IIII)V", {0, 0, 0, 0}); }

void Vellora::firebase_event(const std::string& name) {
  // The backend makes the Java string from the UTF-8 text and releases it after the call.
  callVoid(kActivity, "firebase_event", "(Ljava/lang/String;)V", {name});
}
