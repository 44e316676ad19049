// Page files and their names: where each page of a plot is written, and what may be written over.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "platform/page_sink.h"
#include "platform/pc.h"
#include "platform/surface.h"

namespace penscope {

// ---- Page files ----

// The plot's base name without its extension; "plot" for standard input (empty name).
std::string plot_stem(const std::string& plot_file_name);
// The PNG name for a plot without --output: its stem with .png, in the current directory.
std::string default_png_path(const std::string& plot_file_name);
// ... with the extension of `format`.
std::string default_page_path(const std::string& plot_file_name, PageFormat format);
// A page's name from PATH: %d becomes `number` (none: kept as it is), %% one %.
std::string page_file_name(const std::string& pattern, std::optional<int> number);
// --output's PATH for one plot: every %s replaced by the plot's stem.
std::string output_path_for(const std::string& output, const std::string& plot_file_name);
// Nothing drawn: every pixel is the background. A plot's last page that is blank after
// pages already finished (a closing PG) is neither written nor shown.
bool is_blank(const Surface& surface);

// A file as the system knows it, whatever name it is reached by.
struct FileIdentity {
  uint64_t device;
  uint64_t inode;
  bool operator==(const FileIdentity&) const = default;
};
// The identity of a regular file, by name or by open descriptor; none for anything else
// (a pipe, a device, a missing file), which a page cannot overwrite.
std::optional<FileIdentity> regular_file_identity(const std::string& path);
std::optional<FileIdentity> regular_file_identity(int descriptor);

// A program that embeds penscope (the web build) takes the pages itself in place of PNG
// files: each page that would be written, in order, with the colours it shows in.
class PageReceiver {
 public:
  virtual ~PageReceiver() = default;
  virtual void take_page(const Surface& surface, const BiosModeInfo& mode) = 0;
};

// Why a page may not be written to `path`, or empty when it may: penscope never writes
// over a file it did not make. A plot being read is never written over; any other existing
// regular file only when it is empty or already a file of the format written (by its first
// bytes: a PNG's signature, an SVG's XML or svg tag, a PDF's header). Anything else (a
// folder, a device, a pipe, a missing file) is left to the write itself. The message names
// the file and says why.
std::string overwrite_refusal(const std::string& path, const std::vector<FileIdentity>& plot_files,
                              PageFormat format = PageFormat::png);
// The same test for the first page a plot would write through `pattern` (PngPages' PATH),
// made before anything is read or written; "-" (standard output) is never refused.
std::string first_page_refusal(const std::string& pattern, const std::vector<FileIdentity>& plot_files,
                               PageFormat format = PageFormat::png);

// Pages drawn as vector documents while the plot is read (vector_pages.cpp): a page is
// complete when it ends, and PngPages only decides its name, in the order pages end.
class PageDocuments {
 public:
  virtual ~PageDocuments() = default;
  virtual PageFormat format() const = 0;
  // All pages go into one document (PDF) rather than a file each (SVG).
  virtual bool one_document() const = 0;
  // The oldest page finished and not yet placed: into the one document, or to its own file
  // `path` (standard output when `to_stdout`). Returns the reason it failed, or empty.
  virtual std::string place(const std::string& path, bool to_stdout) = 0;
  // ... is left out.
  virtual void drop() = 0;
  // The one document, complete, goes to `path`; the reason it failed, or empty.
  virtual std::string finish(const std::string& path, bool to_stdout) = 0;
};

class ProgressLine;

// The pages of one plot as PNG files, or SVG or PDF (write_documents). Where they go, by PATH:
// - holding %d: every page numbered, the number in place of %d;
// - "-": standard output, which takes a single page;
// - an existing file that is not a regular one (/dev/null, a pipe): every page, as is;
// - otherwise PATH itself for a plot of one page, STEM-1.png, STEM-2.png, ... for more.
// A blank last page after pages already finished is not written: a plot that ends with PG
// keeps one page. The first page waits in memory until the next shows whether it needs
// a number. The first failure (a write, the page limit) is said once and ends the run.
// A PDF holds every page in the one file PATH names.
class PngPages final : public PageSink {
 public:
  // pattern: PATH, where %% stands for a % (default_png_path and output_path_for write a
  // plot's own % so); plot_name names the plot in messages; max_pages is the page limit.
  PngPages(std::string pattern, std::string plot_name, int max_pages, std::FILE* err);

  // No page is ever written onto this file (a plot being read), nor onto a file that is
  // not a picture penscope could have made (overwrite_refusal).
  void guard(const FileIdentity& plot_file) { guarded_.push_back(plot_file); }

  bool page_finished(const Surface& surface, uint8_t bios_mode) override;
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override;
  // The plot ended before its last page was finished (it could not be read to its end):
  // pages finished so far are kept, the unfinished one is dropped.
  bool plot_abandoned();
  // After plot_finished: the one document (PDF) of every page is written; false when it
  // could not be (said).
  bool finish();

  // Pages are shown for paper and light screens (--light): the palette changes, not the pixels.
  void show_light() { light_ = true; }
  // Only these pages are written (--pages); the others are counted and dropped, so a page
  // keeps the name it has without a range.
  void select(const PageRange& pages) { selected_ = pages; }
  // Every page goes to `receiver` as it is finished, none to a file.
  void hand_to(PageReceiver& receiver) {
    receiver_ = &receiver;
    target_ = Target::receiver;
  }
  // A line that shows on the terminal while pages are written, wiped before a message.
  void say_beside(ProgressLine* progress) { progress_ = progress; }
  // The pages are `documents`' vector pages in place of PNG pictures of the screen.
  void write_documents(PageDocuments& documents);
  // Where page `number`'s file will be (for a temporary file beside it), and whether pages
  // go to a stream (standard output, a device) rather than to files of their own.
  std::string page_path(int number) const;
  bool streamed() const {
    const Target t = target_ == Target::document ? stream_target_ : target_;
    return t == Target::standard_output || t == Target::device;
  }

  int pages_written() const { return written_; }
  bool all_blank() const { return !drawn_page_written_; }  // no page written shows anything
  bool stopped() const { return stopped_; }

 private:
  enum class Target { file, numbered, standard_output, device, receiver, document };

  bool take(const Surface& surface, uint8_t bios_mode, bool last);
  bool release_held(bool only_page);
  bool write(const std::string& path, const Surface& surface, uint8_t bios_mode);
  bool written(const Surface& surface);
  bool skipped();  // a page not wanted
  bool stop(const std::string& message);
  // Whether `path` may be written; said and stopped when not.
  bool may_write(const std::string& path, bool to_stdout);
  std::string numbered_path(int number) const;

  std::string pattern_;
  std::string path_;  // the pattern as a name of its own: PATH as it is written
  std::string plot_name_;
  int max_pages_;
  std::FILE* err_;
  Target target_ = Target::file;
  std::vector<FileIdentity> guarded_;
  PageRange selected_;
  PageReceiver* receiver_ = nullptr;
  PageDocuments* documents_ = nullptr;
  PageFormat format_ = PageFormat::png;
  Target stream_target_ = Target::file;  // a document's own target: file, standard output, device

  int pages_ = 0;  // pages finished and kept, the held one included
  int written_ = 0;
  bool drawn_page_written_ = false;
  bool stopped_ = false;
  bool holding_ = false;
  bool light_ = false;
  ProgressLine* progress_ = nullptr;
  Surface held_;
  uint8_t held_mode_ = 0;
};

// --thumbnail's sink: the first page asked for that draws anything goes to `png` as the
// plot's only page, and the run stops there: the rest of the plot is never read.
class ThumbnailPage final : public PageSink {
 public:
  ThumbnailPage(PngPages& png, const PageRange& pages) : png_(png), pages_(pages) {}
  bool page_finished(const Surface& surface, uint8_t bios_mode) override { return !take(surface, bios_mode); }
  bool plot_finished(const Surface& surface, uint8_t bios_mode) override;
  bool taken() const { return taken_; }

 private:
  bool take(const Surface& surface, uint8_t bios_mode);  // true once the page is taken

  PngPages& png_;
  const PageRange& pages_;
  int page_ = 0;
  bool taken_ = false;
};

}  // namespace penscope
