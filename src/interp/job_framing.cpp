// Jobs as drivers write them (--hpgl2): PJL job-control lines, PCL escape sequences and
// their data around the HP-GL/2 parts, and the page ends of PCL jobs.
//
// A PCL escape sequence is ESC and one character from '0' to '~' (ESC E), or a
// parameterised one: ESC, a character from '!' to '/', an optional group character from
// '`' to '~', then values (sign, digits, point), each followed by a parameter character:
// lower case ('`' to '~') when another value follows, upper case ('@' to '^') at the end,
// as in ESC*p100x100Y. W (and V of ESC*b, X of ESC&p) carries as many bytes of data as its
// value says.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "commands/commands.h"
#include "coord/coord.h"
#include "interp/interp.h"
#include "platform/page_sink.h"

namespace penscope {
namespace {

constexpr int kEsc = 0x1B;
constexpr int kFormFeed = 0x0C;
constexpr int kEnd = PlotInput::end_of_input;
// No data block is longer than this; a larger count is read as running to the file's end.
constexpr double kMaxDataLength = 1e15;

// One parameter of an escape sequence: ESC&l1o2A holds two, (&, l, 1, O) and (&, l, 2, A).
// A sequence of ESC and one character is one with no group, value 0 and `letter` 0.
struct EscapeParameter {
  int first = 0;   // the character after ESC
  int group = 0;   // a parameterised sequence's group character, 0 if none
  double value = 0;
  int letter = 0;  // the parameter character, in upper case
};

bool parameter_character(int c) { return c >= '!' && c <= '/'; }
bool lower_parameter(int c) { return c >= '`' && c <= '~'; }
bool upper_parameter(int c) { return c >= '@' && c <= '^'; }

// A value field: optional sign, digits and one point. Its first character is `c`; returns
// the character after it. Fraction digits past the 18th are dropped, and a value of more
// digits than a double holds stays huge (a data length then runs to the file's end).
int read_value(Run& run, int c, double& value) {
  double sign = 1, v = 0, scale = 0;
  if (c == '+' || c == '-') {
    if (c == '-') sign = -1;
    c = run.input.get();
  }
  for (;; c = run.input.get()) {
    if (c >= '0' && c <= '9') {
      if (scale == 0)
        v = v * 10 + (c - '0');
      else if (scale > 1e-18)
        v += (c - '0') * (scale /= 10);
    } else if (c == '.' && scale == 0) {
      scale = 1;
    } else {
      break;
    }
  }
  value = sign * std::min(v, 1e300);
  return c;
}

bool carries_data(int group, int parameter, int first) {
  const int p = std::toupper(parameter);
  return p == 'W' || (p == 'V' && first == '*' && group == 'b') || (p == 'X' && first == '&' && group == 'p');
}

void skip_data(Run& run, double length) {
  if (!(length > 0)) return;
  const uint64_t count = static_cast<uint64_t>(std::min(length, kMaxDataLength));
  if (run.input.skip_raw(count) < count) diag_print(run, "PCL: data block runs past the end of the file\n", Diag::message);
}

void cut_short(Run& run, int c) {
  if (c == kEnd) {
    diag_print(run, "PCL: escape sequence cut short\n", Diag::message);
    return;
  }
  run.input.unget(c);  // it may begin what comes next
  diag_print(run, "PCL: unknown escape sequence\n", Diag::message);
}

// Reads the rest of an escape sequence whose first character after ESC is c2, with the data
// it carries, and hands each of its parameters to act in turn.
template <class Act>
void read_escape(Run& run, int c2, Act&& act) {
  EscapeParameter p;
  p.first = c2;
  if (!parameter_character(c2)) {
    if (c2 >= '0' && c2 <= '~')
      act(p);
    else
      cut_short(run, c2);
    return;
  }
  int c = run.input.get();
  if (lower_parameter(c)) {
    p.group = c;
    c = run.input.get();
  }
  for (;;) {
    c = read_value(run, c, p.value);
    if (!lower_parameter(c) && !upper_parameter(c)) {
      cut_short(run, c);
      return;
    }
    // Among HP-GL/2 instructions only the sequences that leave HP-GL/2 count, so no data
    // is taken with another: what follows is read as instructions.
    if (carries_data(p.group, c, p.first) && run.hpgl2_state.job.context != JobContext::hpgl2)
      skip_data(run, p.value);
    p.letter = std::toupper(c);
    act(p);
    if (upper_parameter(c)) return;
    c = run.input.get();
  }
}

bool universal_exit(const EscapeParameter& p) {
  return p.first == '%' && p.group == 0 && p.letter == 'X' && p.value == -12345;
}

// Reset (ESC E, and the universal exit): the page is printed and everything takes its
// default.
void reset(Run& run) {
  end_job_page(run);
  plotter_init(run);
  hpgl2_initialise(run);
  run.plotter.label_terminator = 3;
  run.plotter.pen_down = 0;
}

void enter_pcl(JobFraming& job) {
  job.context = JobContext::pcl;
  if (job.kind == JobKind::undecided) job.kind = JobKind::pcl;
}

// What one parameter does to the job; most do nothing here.
void act(Run& run, const EscapeParameter& p) {
  JobFraming& job = run.hpgl2_state.job;
  if (universal_exit(p)) {
    // The job ends; PJL may follow, and another job.
    reset(run);
    job.context = JobContext::pjl;
    job.kind = JobKind::undecided;
    return;
  }
  if (p.first == '%' && p.group == 0 && p.letter == 'A') {
    enter_pcl(job);
    return;
  }
  if (p.first == '%' && p.group == 0 && p.letter == 'B') {
    // HP-GL/2 ignores its own entry; -1 is the stand-alone plotter of one context.
    if (job.context == JobContext::hpgl2) return;
    job.context = JobContext::hpgl2;
    if (job.kind == JobKind::undecided) job.kind = p.value < 0 ? JobKind::stand_alone : JobKind::pcl;
    return;
  }
  if (p.first == 'E' && p.letter == 0) {
    reset(run);
    enter_pcl(job);
    return;
  }
  if (job.context == JobContext::hpgl2) {
    // Start Raster Graphics leaves HP-GL/2 for PCL.
    if (p.first == '*' && p.group == 'r' && p.letter == 'A') enter_pcl(job);
    return;
  }
  // PCL's page ends besides the form feed: a page size, or the paper source 0 (eject).
  if (p.first == '&' && p.group == 'l' && (p.letter == 'A' || (p.letter == 'H' && p.value == 0))) end_job_page(run);
}

void act_on_escape(Run& run, int c2) {
  read_escape(run, c2, [&](const EscapeParameter& p) { act(run, p); });
}

// PCL: text and sequences up to the next change of context. False at the end of input.
bool read_pcl(Run& run) {
  JobFraming& job = run.hpgl2_state.job;
  while (job.context == JobContext::pcl) {
    const int c = run.input.skip_raw_to(kEsc, kFormFeed);
    if (c == kEnd) return false;
    if (c == kFormFeed)
      end_job_page(run);
    else
      act_on_escape(run, run.input.get());
  }
  return true;
}

// The language an ENTER LANGUAGE line names, in upper case, from `line` after "@PJL".
JobContext entered_language(const char* line, JobKind& kind) {
  const char* equals = std::strchr(line, '=');
  if (equals == nullptr) return JobContext::pjl;
  const char* p = equals + 1;
  while (*p == ' ' || *p == '\t') ++p;
  char name[16] = {};
  for (size_t n = 0; n + 1 < sizeof name && std::isalnum(static_cast<unsigned char>(*p)); ++p)
    name[n++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
  if (std::strcmp(name, "HPGL2") == 0 || std::strcmp(name, "HPGL") == 0) {
    kind = JobKind::stand_alone;
    return JobContext::hpgl2;
  }
  if (std::strcmp(name, "PCL") == 0 || std::strcmp(name, "RTL") == 0) {
    kind = JobKind::pcl;
    return JobContext::pcl;
  }
  return JobContext::foreign;
}

// PJL: "@PJL" lines up to ENTER LANGUAGE, or up to data in a language the printer would
// recognise by itself (PCL begins with ESC, HP-GL/2 otherwise).
bool read_pjl(Run& run) {
  JobFraming& job = run.hpgl2_state.job;
  PlotInput& in = run.input;
  while (job.context == JobContext::pjl) {
    const int c = in.get();
    if (c == kEnd) return false;
    if (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '@') {
      char line[96];
      size_t n = 0;
      int d;
      while ((d = in.get()) != '\n' && d != kEnd)
        if (n + 1 < sizeof line) line[n++] = static_cast<char>(std::toupper(d));
      line[n] = '\0';
      const char* words = line;
      if (std::strncmp(words, "PJL", 3) != 0) continue;  // not PJL: passed over all the same
      words += 3;
      while (*words == ' ' || *words == '\t') ++words;
      if (std::strncmp(words, "ENTER", 5) != 0 || std::strstr(words, "LANGUAGE") == nullptr) continue;
      JobKind kind = job.kind;
      job.context = entered_language(words, kind);
      job.kind = kind;
      continue;
    }
    if (c == kEsc) {
      // Any sequence but another universal exit begins PCL.
      read_escape(run, in.get(), [&](const EscapeParameter& p) {
        if (universal_exit(p)) return;
        if (job.context == JobContext::pjl) enter_pcl(job);
        act(run, p);
      });
      continue;
    }
    in.unget(c);
    job.context = JobContext::hpgl2;
    if (job.kind == JobKind::undecided) job.kind = JobKind::stand_alone;
  }
  return true;
}

// Another language's job: everything up to the next universal exit.
bool read_foreign(Run& run) {
  while (run.hpgl2_state.job.context == JobContext::foreign) {
    if (run.input.skip_raw_to(kEsc, kEsc) == kEnd) return false;
    read_escape(run, run.input.get(), [&](const EscapeParameter& p) {
      if (universal_exit(p)) act(run, p);
    });
  }
  return true;
}

// The file's first bytes: an escape sequence other than a plotter's ESC . begins PCL.
bool read_start(Run& run) {
  JobFraming& job = run.hpgl2_state.job;
  PlotInput& in = run.input;
  int c;
  do c = in.get();
  while (c == 0 || c == ' ' || c == '\t' || c == '\r' || c == '\n');
  if (c == kEnd) return false;
  job.context = JobContext::hpgl2;
  if (c != kEsc) {
    in.unget(c);
    job.kind = JobKind::stand_alone;
    return true;
  }
  const int c2 = in.get();
  if (c2 == '.') {
    job.kind = JobKind::stand_alone;
    hpgl2_escape(run, c2);
    return true;
  }
  job.context = JobContext::pcl;
  act_on_escape(run, c2);
  if (job.context == JobContext::pcl && job.kind == JobKind::undecided) job.kind = JobKind::pcl;
  return true;
}

}  // namespace

void hpgl2_escape(Run& run, int c2) {
  if (c2 == '.') {
    device_control(run, c2);
    return;
  }
  act_on_escape(run, c2);
}

bool pcl_job(const Run& run) { return run.hpgl2_state.job.kind == JobKind::pcl; }

void read_job(Run& run) {
  PlotInput& in = run.input;
  const JobFraming& job = run.hpgl2_state.job;
  ScreenLooks looks(run);
  for (;;) {
    if (job.context != JobContext::hpgl2) {
      bool more = true;
      switch (job.context) {
        case JobContext::start: more = read_start(run); break;
        case JobContext::pcl: more = read_pcl(run); break;
        case JobContext::pjl: more = read_pjl(run); break;
        case JobContext::foreign: more = read_foreign(run); break;
        case JobContext::hpgl2: break;
      }
      if (!more) break;
      continue;
    }
    const int c1 = in.get();
    if (c1 == kEnd) break;
    const int c2 = in.get();
    dispatch_hpgl2(run, c1, c2);
    looks.pair_read();
  }
}

}  // namespace penscope
