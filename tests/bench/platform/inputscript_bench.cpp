// A program of the chain taking up the playthrough's input script
// (tests/playthrough/road.script): the first program, which finds no
// position handed on, and a later one, which goes on from the position the
// first handed on after its own start line. Each run is one program's
// start: the script named by the environment, InputScriptStart and the
// first poll.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/inputscript.h"
#include "platform/keyboard.h"
#include "tests/support/testsupport.h"

namespace {

const std::string& RoadScript() {
  static const std::string path = std::string(SOURCE_DIR) + "/tests/playthrough/road.script";
  return path;
}

// A program's start: the script loaded as RunProgram has it loaded.
void StartProgram(const char* name) {
  InputResetForTest(true);
  InputScriptStart(name);
  BiosKeyWaiting();
}

void BM_ScriptStart(benchmark::State& state) {
  const bool later = state.range(0) != 0;
  ResetMachineForTest();
  setenv("MIREL_INPUT_SCRIPT", RoadScript().c_str(), 1);
  unsetenv("MIREL_INPUT_SCRIPT_POS");
  std::string pos;
  if (later) {
    // What the launcher hands on once it has passed its start line.
    StartProgram("MIREL.bin");
    const char* p = getenv("MIREL_INPUT_SCRIPT_POS");
    if (!p) {
      state.SkipWithError("the first program handed on no position");
      return;
    }
    pos = p;
  }
  for (auto _ : state) {
    if (later) {
      setenv("MIREL_INPUT_SCRIPT_POS", pos.c_str(), 1);
    } else {
      unsetenv("MIREL_INPUT_SCRIPT_POS");
    }
    StartProgram(later ? "VUNA.bin" : "MIREL.bin");
  }
  state.SetLabel(later ? "a later program" : "the first program");
  unsetenv("MIREL_INPUT_SCRIPT");
  unsetenv("MIREL_INPUT_SCRIPT_POS");
  InputResetForTest();
}
BENCHMARK(BM_ScriptStart)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
