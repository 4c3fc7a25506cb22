// Kelcomp entry point.
#include <iostream>

#include "driver/settings.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  gSettings.programName = "Kelcomp";
  return 0;
}
