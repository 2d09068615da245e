/*
 * Builds the record of one audio call and writes it as a "sound" trace event. The builders stack
 * on one another, effect on music and music on plain, so fields they do not set keep the struct's
 * defaults. traceSound picks the fields to write by op; pitch, pan, gain, found and t stay in the
 * record and are not written.
 */
#include "audio/sound_trace.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "core/trace.h"

namespace eng {

const char* soundOpName(SoundOp op) {
  switch (op) {
    case SoundOp::Music:
      return "music";
    case SoundOp::MusicVolume:
      return "music-volume";
    case SoundOp::MusicPause:
      return "music-pause";
    case SoundOp::MusicResume:
      return "music-resume";
    case SoundOp::MusicStop:
      return "music-stop";
    case SoundOp::Effect:
      return "effect";
    case SoundOp::Stop:
      return "stop";
    case SoundOp::PauseAll:
      return "pause-all";
    case SoundOp::ResumeAll:
      return "resume-all";
    case SoundOp::StopAll:
      return "stop-all";
    case SoundOp::EffectsVolume:
      return "effects-volume";
    case SoundOp::Background:
      return "background";
    case SoundOp::Foreground:
      return "foreground";
  }
  // Reached only by a value outside the enum. Without a default case, compilers can warn when a
  // new op has no name.
  return "?";
}

SoundCall SoundCall::plain(SoundOp op) {
  SoundCall c;
  c.op = op;
  return c;
}

SoundCall SoundCall::music(const std::string& file, bool loop, bool found) {
  SoundCall c = plain(SoundOp::Music);
  c.file = file;
  c.loop = loop;
  c.found = found;
  return c;
}

SoundCall SoundCall::effect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                            float gain, bool found) {
  // Borrows file, loop and found from music; op must then be replaced, or the effect would be
  // traced as music.
  SoundCall c = music(file, loop, found);
  c.op = SoundOp::Effect;
  c.id = id;
  c.pitch = pitch;
  c.pan = pan;
  c.gain = gain;
  return c;
}

SoundCall SoundCall::stop(unsigned id) {
  SoundCall c = plain(SoundOp::Stop);
  c.id = id;
  return c;
}

SoundCall SoundCall::volume(SoundOp op, float value) {
  SoundCall c = plain(op);
  c.value = value;
  return c;
}

void traceSound(const SoundCall& call) {
  // Leaves before any JSON is built, so calls cost little while tracing is off.
  if (!trace::enabled()) return;
  nlohmann::json fields = {{"op", soundOpName(call.op)}};
  switch (call.op) {
    case SoundOp::Music:
      fields["file"] = call.file;
      fields["loop"] = call.loop;
      break;
    case SoundOp::Effect:
      fields["file"] = call.file;
      fields["loop"] = call.loop;
      fields["id"] = call.id;
      break;
    case SoundOp::Stop:
      fields["id"] = call.id;
      break;
    case SoundOp::MusicVolume:
    case SoundOp::EffectsVolume:
      // Three decimals, so 0.7f reads 0.7 and not 0.699999988.
      fields["value"] = std::round(static_cast<double>(call.value) * 1000.0) / 1000.0;
      break;
    // The remaining ops carry nothing but their name.
    default:
      break;
  }
  trace::emit("sound", fields);
}

}  // namespace eng
