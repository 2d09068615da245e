/*
 * Drives AdOverlays directly, with times passed in as plain numbers, so no step waits on a clock.
 * Each test keeps one object throughout, so a step starts from the ads and key state left by the
 * one before, and reordering steps changes what must be expected. Changes in cover come back from
 * show() or through the pointer given to backKey() and click().
 */
#include "host/desktop/ad_overlays.h"

#include <gtest/gtest.h>

#include "host/desktop/java_side.h"

TEST(AdOverlays, TheBackKeyClosesAFullScreenAdAndNothingElse) {
  namespace d = ::desktop;
  using desktop::AdOverlays;
  using Cover = AdOverlays::Cover;
  AdOverlays o;
  Cover c = Cover::Same;
  EXPECT_FALSE(o.backKey(true, &c)) << "no ad: the key is the game's";
  EXPECT_FALSE(o.backKey(false, &c));

  EXPECT_EQ(o.show(d::kInterstitial, 1.0, true), Cover::Covered);
  EXPECT_TRUE(o.backKey(true, &c));
  EXPECT_EQ(c, Cover::Uncovered);
  EXPECT_TRUE(o.fullScreen().empty());
  EXPECT_TRUE(o.backKey(false, &c)) << "the release of that press stays with the ad too";
  EXPECT_FALSE(o.backKey(true, &c)) << "the next press is the game's again";
  EXPECT_FALSE(o.backKey(false, &c));

  // The more-games page is closed by the key as well, but never covered the game.
  EXPECT_EQ(o.show(d::kMoreApps, 2.0, true), Cover::Same);
  EXPECT_TRUE(o.backKey(true, &c));
  // c was Uncovered when last checked and is not reset here, so Same depends on backKey() having
  // written it.
  EXPECT_EQ(c, Cover::Same);
  EXPECT_TRUE(o.backKey(false, &c));

  // Banners are not full-screen ads: the key passes them.
  EXPECT_EQ(o.show(d::kRectangleBanner, 3.0, true), Cover::Same);
  EXPECT_FALSE(o.backKey(true, &c));
  EXPECT_TRUE(o.rectangleBanner());
}

TEST(AdOverlays, ClicksCloseAdsAndScriptedSessionsNeverSeeThem) {
  namespace d = ::desktop;
  using desktop::AdOverlays;
  using Cover = AdOverlays::Cover;
  AdOverlays o;
  Cover c = Cover::Same;
  EXPECT_EQ(o.show(d::kRewardedVideo, 0.0, false), Cover::Same);
  EXPECT_TRUE(o.fullScreen().empty()) << "closed at once without a person to close it";

  EXPECT_EQ(o.show(d::kTopBanner, 1.0, true), Cover::Same);
  EXPECT_EQ(o.show(d::kTopBanner, 5.0, true), Cover::Same);
  EXPECT_EQ(o.topBannerSince(), 1.0) << "asking again keeps the first request";
  o.show(d::kRectangleBanner, 1.0, true);
  // The same point closes the full-screen ad further down, so position matters only for the
  // banner.
  EXPECT_FALSE(o.click({10, 10}, &c)) << "a click beside the banner is the game's";
  EXPECT_TRUE(o.click(AdOverlays::kRectBanner.center(), &c));
  EXPECT_FALSE(o.rectangleBanner());

  EXPECT_EQ(o.show(d::kInterstitial, 2.0, true), Cover::Covered);
  EXPECT_EQ(o.show(d::kRewardedVideo, 2.0, true), Cover::Same) << "already covered";
  // Two full-screen requests were made, yet one click must uncover the game.
  EXPECT_TRUE(o.click({10, 10}, &c));
  EXPECT_EQ(c, Cover::Uncovered);
  // Hiding is also a request made through show().
  o.show(d::kTopBannerHide, 3.0, true);
  EXPECT_FALSE(o.topBannerSince());
}
