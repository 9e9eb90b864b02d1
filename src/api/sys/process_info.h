// The process facts a runtime was created with, read by op_process_info.
#pragma once

#include <string>
#include <vector>

namespace zelk::api::sys {

struct ProcessInfo {
  std::vector<std::string> argv;  // process.argv is exec_path followed by these
  std::string exec_path;
};

}  // namespace zelk::api::sys
