#pragma once
// Whole sessions of the pellmore command: a script run headless on a data directory, its exit
// code, its trace and what it printed. The includer defines PELLMORE_BIN.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/launch.h"

#ifndef PELLMORE_BIN
#error "session tests need PELLMORE_BIN"
#endif

namespace testsupport {

struct Session {
  int code = -1;
  std::vector<nlohmann::json> trace;
  std::string output;
};

// The script, trace and output files go beside the data directory; `launch` runs the binary
// with `mode` ("--headless", or "--window" under a launcher such as xvfb-run).
inline Session runPellmoreAs(const std::string& launch, const std::string& mode,
                             const std::string& script, const std::filesystem::path& dataDir,
                             const std::string& extra) {
  const std::filesystem::path dir = dataDir.parent_path();
  const std::filesystem::path scriptFile = dir / "script.txt", traceFile = dir / "trace.jsonl",
                              outFile = dir / "out.txt";
  std::ofstream(scriptFile) << script;
  const std::string cmd = launch + launchCommand(PELLMORE_BIN) + " " + mode + " --script " +
                          scriptFile.string() + " --trace " + traceFile.string() + " --data-dir " +
                          dataDir.string() + " " + extra + " >" + outFile.string() + " 2>&1";
  Session r;
  const int status = std::system(cmd.c_str());
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream t(traceFile);
  for (std::string line; std::getline(t, line);)
    if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line));
  std::ifstream o(outFile);
  r.output.assign(std::istreambuf_iterator<char>(o), {});
  return r;
}

inline Session runPellmore(const std::string& script, const std::filesystem::path& dataDir,
                           const std::string& extra = "") {
  return runPellmoreAs("", "--headless", script, dataDir, extra);
}

inline std::vector<nlohmann::json> ofKind(const Session& r, const std::string& kind) {
  std::vector<nlohmann::json> out;
  for (const auto& e : r.trace)
    if (e["kind"] == kind) out.push_back(e);
  return out;
}

// The text of a file, empty when it cannot be read.
inline std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

#ifdef PELLMORE_SOURCE_DIR
// A script of tools/scripts played with its shots in DIR/shots; a script that cannot be read
// gives exit code -2 and says so in the output.
inline Session runSessionScript(const std::string& name, const std::filesystem::path& dir) {
  const std::filesystem::path script =
      std::filesystem::path(PELLMORE_SOURCE_DIR) / "tools/scripts" / name;
  const std::string text = readText(script);
  if (text.empty()) return Session{-2, {}, "cannot read " + script.string()};
  return runPellmore(text, dir / "data", "--shots " + (dir / "shots").string());
}
#endif

}  // namespace testsupport
