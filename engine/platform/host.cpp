/*
 * Default places for saved games and assets, which a platform may override, and a fresh recording
 * engine as the windowless host's sound.
 */
#include "platform/host.h"

#include "audio/recording_audio.h"
#include "render/texture.h"
#include "store/key_value_store.h"

namespace eng::platform {

std::string Host::dataFolder(const std::string& name) const { return defaultDataDir(name); }

std::string Host::assetRoot() const { return defaultAssetRoot("pack"); }

std::unique_ptr<AudioEngine> HeadlessHost::makeAudio() {
  return std::make_unique<RecordingAudio>();
}

}  // namespace eng::platform
