// penscope's own long options, then the plotter's options and the run.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interp/interp.h"
#include "platform/platform.h"

namespace {

using namespace penscope;

constexpr const char* kVersion = "penscope 0.1.0";

void print_help(const std::string& program) {
  std::printf("usage: %s  [-%s]  <file>\n", program.c_str(), option_names_text);
  std::printf("  --output=PATH   write the screen as PNG to PATH (default: the plot's name with .png)\n");
  std::printf("  --adapter=NAME  the emulated display adapter: %s (default vga)\n", adapter_kind_names());
  std::printf("  --no-pause      skip the pauses of BP, PG and NR\n");
  std::printf("  --help          show this text\n");
  std::printf("  --version       show the version\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string argv0 = argc > 0 && argv[0] ? argv[0] : "penscope";

  // Our long options may stand anywhere; they are taken out before the plotter's options
  // are parsed. Any other "--" argument stays and meets that parsing.
  std::vector<std::string> args{argv0};
  bool no_pause = false;
  std::optional<std::string> output;
  AdapterKind adapter = AdapterKind::vga;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help") {
      print_help(program_name(argv0));
      return 0;
    }
    if (arg == "--version") {
      std::printf("%s\n", kVersion);
      return 0;
    }
    if (arg == "--no-pause") {
      no_pause = true;
    } else if (arg.starts_with("--output=")) {
      output = std::string(arg.substr(9));
      if (output->empty()) {
        std::fprintf(stderr, "penscope: --output= needs a file name\n");
        return 2;
      }
    } else if (arg.starts_with("--adapter=")) {
      const std::string_view name = arg.substr(10);
      const std::optional<AdapterKind> kind = adapter_kind_from_name(name);
      if (!kind) {
        std::fprintf(stderr, "penscope: unknown adapter '%.*s'; known adapters: %s\n",
                     static_cast<int>(name.size()), name.data(), adapter_kind_names());
        return 2;
      }
      adapter = *kind;
    } else {
      args.emplace_back(arg);
    }
  }

  ParsedOptions parsed = parse_options(args, std::getenv("HPGL"), stdout);
  if (!parsed.ok) return parsed.exit_status;
  ViewerOptions& options = parsed.options;

  PcPlatform pc(adapter);
  SystemClock clock;
  PageWriter pages(output ? *output : default_png_path(options.file_name));
  pages.protect_input(options.file_name);  // a page never overwrites the plot
  RunEnvironment env{&pc, &clock, &pages, Console{}, !no_pause};
  return run_plot(options, env);
}
