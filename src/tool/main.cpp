// quorvante-tool: the companion command beside the workstation.
#include <iostream>
#include <string>
#include <vector>

#include "tool/tool_cli.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const int status = qv::runTool(args, std::cout, std::cerr);
  std::cout.flush();
  return status;
}
