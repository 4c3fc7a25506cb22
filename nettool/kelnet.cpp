// kelnet: the network tool of the Kelbox.
#include "kelnet.h"

int main(int argc, char** argv) {
  static NKelnet::SRunState state;  // zeroed: both datagram buffers start empty
  NKelnet::RunKelnet(state, argc, argv);
}
