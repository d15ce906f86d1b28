// Test support: the companion command run in this process, as its main runs
// it, with its exit status and both output streams; and a text's lines.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "tool/cli/tool_cli.h"

namespace qv::test {

struct ToolRun {
  int status = -1;
  std::string out;
  std::string err;
};

inline ToolRun tool(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  ToolRun r;
  r.status = runTool(args, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> v;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) v.push_back(l);
  return v;
}

}  // namespace qv::test
