#pragma once
// One audio call as the tracing backends see it, and its trace line ("sound" events).
#include <string>

namespace eng {

enum class SoundOp {
  Music,          // "music": file, loop
  MusicVolume,    // "music-volume": value
  MusicPause,     // "music-pause"
  MusicResume,    // "music-resume"
  MusicStop,      // "music-stop"
  Effect,         // "effect": file, loop, id
  Stop,           // "stop": id
  PauseAll,       // "pause-all"
  ResumeAll,      // "resume-all"
  StopAll,        // "stop-all"
  EffectsVolume,  // "effects-volume": value
  Background,     // "background": the app left the screen; music and sounding effects pause
  Foreground,     // "foreground": what the background paused resumes
};

const char* soundOpName(SoundOp op);

struct SoundCall {
  SoundOp op = SoundOp::Music;
  std::string file;    // Music, Effect
  bool loop = false;   // Music, Effect
  unsigned id = 0;     // Effect, Stop
  float value = 0.0f;  // MusicVolume, EffectsVolume
  float pitch = 1.0f;  // Effect
  float pan = 0.0f;    // Effect
  float gain = 1.0f;   // Effect
  bool found = true;   // Music, Effect: false when the file could not be played
  double t = 0.0;      // simulated time of the call

  // Calls without arguments: the pause, resume and stop ops.
  static SoundCall plain(SoundOp op);
  static SoundCall music(const std::string& file, bool loop, bool found);
  static SoundCall effect(unsigned id, const std::string& file, bool loop, float pitch, float pan,
                          float gain, bool found);
  static SoundCall stop(unsigned id);
  // MusicVolume or EffectsVolume.
  static SoundCall volume(SoundOp op, float value);
};

// Emits the call's trace line: {"op": name, ...the fields its op carries}; volumes are
// rounded to three decimals (0.7f is traced as 0.7).
void traceSound(const SoundCall& call);

}  // namespace eng
