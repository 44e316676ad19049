// Hands the command line to penscope's own layer.
#include <cstdlib>
#include <string>
#include <vector>

#include "app/app.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv, argv + argc);
  if (args.empty()) args.emplace_back("penscope");
  return penscope::penscope_main(args, std::getenv("HPGL"));
}
