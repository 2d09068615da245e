/*
 * Asks AdmobManager for the video, then runs the callback unless it is empty.
 */
#include "ads/RewardedVideo.h"

#include "ads/AdmobManager.h"

void GrantRewardedItem(const std::function<void()>& grant) {
  AdmobManager::ShowRewardedVideo();
  if (grant) grant();
}
