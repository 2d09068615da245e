/*
 * Passes each ad operation to a Java static method of the same name. The method is looked up anew
 * on every call and no result is kept, so a name that no longer matches the Java side goes
 * unnoticed here.
 */
#include "ads/AdmobManager.h"

#include "app/JavaClasses.h"
#include "jni/jni_helper.h"

namespace {

using java_classes::kAdmobManager;

// Fits only methods without arguments or result. The method info is released only after a
// successful lookup.
void callVoid(const char* method) {
  eng::jni::MethodInfo info;
  if (!eng::jni::getStaticMethodInfo(info, kAdmobManager, method, "()V")) return;
  eng::jni::callStaticVoid(info);
  eng::jni::release(info);
}

}  // namespace

void AdmobManager::ShowInterstitialAd() { callVoid("ShowInterstitialAd"); }

void AdmobManager::ShowRewardedVideo() { callVoid("ShowRewardedVideo"); }

void AdmobManager::ShowRewardedInterstitial() { callVoid("ShowRewardedInterstitial"); }

int AdmobManager::GetBannerHeight() {
  eng::jni::MethodInfo info;
  if (!eng::jni::getStaticMethodInfo(info, kAdmobManager, "GetBannerHeight", "()I")) return 0;
  const int height = eng::jni::callStaticInt(info);
  eng::jni::release(info);
  return height;
}

void AdmobManager::HideBannerAd() { callVoid("HideBannerAd"); }

void AdmobManager::ShowBannerAd() { callVoid("ShowBannerAd"); }

void AdmobManager::HideRectBannerAd() { callVoid("HideRectBannerAd"); }

void AdmobManager::ShowRectBannerAd() { callVoid("ShowRectBannerAd"); }
