// quorvante-tool: the companion command beside the workstation.
#include <iostream>
#include <string>
#include <vector>

#include "tool/cli/tool_cli.h"
#include "tool/files/standard_output.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  qv::StandardOutputBuffer standardOutput;
  std::ostream out(&standardOutput);
  const int status = qv::runTool(args, out, std::cerr);
  out.flush();
  // A command that printed (--help, --list) and found nothing wrong itself
  // still fails when its text did not get out.
  if (status == 0 && !standardOutput.failure().empty()) {
    std::cerr << "quorvante-tool: standard output: " << standardOutput.failure() << '\n';
    return 1;
  }
  return status;
}
