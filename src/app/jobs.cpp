// --jobs=N: several plots previewed at once, each in a thread with a machine, kernel and
// pages of its own. What a plot says is kept aside in an unnamed temporary file, not in
// memory, and given out whole in the order of the files, so the output reads as it does
// one plot after another. A plot is begun only a few places ahead of the one given out
// next: a long plot early in the list does not leave thousands of others waiting with their
// files open.
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "app/app.h"
#include "app/live_views.h"
#include "app/temporary_files.h"

namespace penscope {
namespace {

// How many plots may be begun or waiting ahead of the one given out next, a job.
constexpr size_t kAheadPerJob = 4;

struct Job {
  std::FILE* out = nullptr;  // what the plot writes to standard output and error, kept aside
  std::FILE* err = nullptr;
  std::string failure;  // why its messages could not be kept (the plot is then not read)
  int status = 0;
  bool done = false;
};

// The plotter's options for one file: every field of `common` but the input.
ViewerOptions options_for(const ViewerOptions& common, const std::string& file) {
  ViewerOptions options = options_without_input(common);
  options.file_name = file;
  errno = 0;
  options.plotter_input = open_plot_file(file);  // errno says why when it could not
  return options;
}

void run_job(Job& job, const std::string& file, const ViewerOptions& common, const PreviewSettings& settings) {
  job.out = anonymous_temporary_file();
  job.err = job.out ? anonymous_temporary_file() : nullptr;
  if (!job.err) {
    job.failure = "penscope: --jobs: cannot keep the messages of " + file + " aside: " + std::strerror(errno) + "\n";
    job.status = 1;
    return;
  }
  ViewerOptions options = options_for(common, file);
  const int open_error = errno;
  PreviewSettings own = settings;
  own.console = {job.out, job.err};
  own.progress = false;  // the messages are kept aside, and plots run side by side
  SystemClock clock;
  job.status = preview_plot(options, own, clock);
  if (!options.plotter_input) say_why_not_opened(job.err, file, open_error);
}

// Copies what `kept` holds to `to`, and closes it.
void give_out(std::FILE* kept, std::FILE* to) {
  if (!kept) return;
  char buffer[1 << 14];
  std::rewind(kept);
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, kept)) > 0;) std::fwrite(buffer, 1, n, to);
  std::fclose(kept);
}

}  // namespace

int preview_at_once(const std::vector<std::string>& files, const ViewerOptions& common,
                    const PreviewSettings& settings, int jobs) {
  std::vector<Job> done(files.size());
  std::mutex mutex;
  std::condition_variable changed;  // a plot was finished, or given out
  size_t next = 0;                  // the next plot to begin
  size_t given_out = 0;             // plots given out so far
  const size_t ahead = kAheadPerJob * static_cast<size_t>(jobs);
  const auto work = [&] {
    for (;;) {
      size_t i;
      {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return next >= files.size() || next < given_out + ahead; });
        if (next >= files.size()) return;
        i = next++;
      }
      Job job;
      run_job(job, files[i], common, settings);
      job.done = true;
      {
        const std::lock_guard<std::mutex> lock(mutex);
        done[i] = job;
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> workers;
  for (int j = 0; j < jobs && static_cast<size_t>(j) < files.size(); ++j) workers.emplace_back(work);

  int status = 0;
  for (Job& slot : done) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex);
      changed.wait(lock, [&slot] { return slot.done; });
      job = slot;
    }
    give_out(job.out, stdout);
    std::fflush(stdout);
    give_out(job.err, stderr);
    std::fputs(job.failure.c_str(), stderr);
    status = std::max(status, job.status);
    {
      const std::lock_guard<std::mutex> lock(mutex);
      ++given_out;
    }
    changed.notify_all();
  }
  for (std::thread& worker : workers) worker.join();
  return status;
}

}  // namespace penscope
