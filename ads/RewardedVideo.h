#pragma once
// Items offered for a rewarded video: the video is asked for and the item granted in the same
// reaction. Nothing comes back from the Java side, so the grant never waits for the video.
#include <functional>

void GrantRewardedItem(const std::function<void()>& grant);
