/*
 * Sets the tail size and runs LauncherMain through RunProgram for the exit code.
 */
#include "launcher/launcher.h"
#include "platform/program.h"

int main(int argc, char** argv) {
  InitStgTailSize();
  return RunProgram(LauncherMain, argc, argv);
}
