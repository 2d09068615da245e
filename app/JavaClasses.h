#pragma once
// Class names of the app's Java side, in JNI's slash form. The ads bridge calls them and the
// host backend's desktop stand-ins answer under the same names, so they live here once.
namespace java_classes {

// The cross-promotion and ads SDK's bridge class.
inline constexpr const char* kAdsBridge = "com/pellmore/ads/VelloraBridge";
// The app's AdMob manager.
inline constexpr const char* kAdmobManager = "com/pellmore/app/AdmobManager";
// The app's activity, which carries the analytics event.
inline constexpr const char* kActivity = "com/pellmore/app/PellmoreActivity";
// Desktop only: where the native side hands simulated time and settings to the Java side and
// collects the overlays it asked for. Absent on a phone, where nothing needs it.
inline constexpr const char* kDesktopHost = "com/pellmore/app/DesktopHost";

}  // namespace java_classes
