// Build-time generator: fills the option marks of quorvante-tool's man page
// or bash completion from the option table the command itself parses by,
//   qv_tooldocs TEMPLATE OUT
// so the installed page and completion cannot drift from --help.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tool/cli/option_text.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qv_tooldocs TEMPLATE OUT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qv_tooldocs: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  try {
    const std::string filled = qv::fillToolMarks(text);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out << filled;
    out.close();
    if (!out) {
      std::fprintf(stderr, "qv_tooldocs: cannot write %s\n", argv[2]);
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "qv_tooldocs: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
