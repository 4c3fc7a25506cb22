// Runs kelnet as an ordinary user, for the rules that root passes by.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fake_controller.h"
#include "file_kelbox.h"

namespace kelnet_test {

// Root runs kelnet as user and group 65534 through setpriv, from a copy of
// the binary in a directory that user can reach (the build tree may not
// be); anyone else runs it as it is.
class OrdinaryUser {
 public:
  OrdinaryUser() : binaryDir_("/tmp"), binary_(KELNET_BINARY) {
    if (::geteuid() != 0) return;
    binary_ = binaryDir_.File("kelnet");
    std::filesystem::copy_file(KELNET_BINARY, binary_);
    ::chmod(binaryDir_.path().c_str(), 0755);
    ::chmod(binary_.c_str(), 0755);
    options_.prefix = {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
  }
  // pipeDescriptor as in RunOptions.
  KelnetRun Run(const std::vector<std::string>& args, const std::string& dir, const std::string& address,
                int pipeDescriptor = -1) const {
    RunOptions options = options_;
    options.pipeDescriptor = pipeDescriptor;
    return RunProgram(binary_, args, dir, address, options);
  }

 private:
  TempDir binaryDir_;
  std::string binary_;
  RunOptions options_;
};

}  // namespace kelnet_test
