// Page files: their names, where each page goes, and the faults met on the way.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "app/live_views.h"
#include "app/options.h"
#include "app/page_files.h"
#include "platform/png.h"

namespace penscope {

// True when every pixel value is 0, which also holds for a surface with no pixels at all.
// plot_finished uses it to drop a blank closing page, and written() uses it to tell whether any
// page with drawing was written.
bool is_blank(const Surface& surface) {
  const std::vector<uint8_t>& p = surface.pixels();
  return std::all_of(p.begin(), p.end(), [](uint8_t v) { return v == 0; });
}

namespace {

// Scans left to right and replaces matches that do not overlap: after a match, i jumps past the
// rest of it. For example, replaced("r%d", "%", "%%") gives "r%%d".
std::string replaced(const std::string& text, std::string_view what, const std::string& by) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, what.size(), what) == 0) {
      out += by;
      i += what.size() - 1;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Only regular files get an identity, the device and inode pair, so pipes, devices and directories
// are never matched against the plot files.
std::optional<FileIdentity> identity_of(const struct stat& st) {
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace

// Drops the directory and the last extension: "dir/a.b.hpgl" gives "a.b". A leading dot is kept
// (".plot" stays ".plot"), and a name ending in '/' gives "plot".
std::string plot_stem(const std::string& plot_file_name) {
  const size_t slash = plot_file_name.find_last_of('/');
  std::string base = slash == std::string::npos ? plot_file_name : plot_file_name.substr(slash + 1);
  if (base.empty()) return "plot";
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base.erase(dot);
  return base;
}

namespace {

// The stem as it stands in a page name's pattern: a % of its own is %%, so that a plot
// named "r%d.hpgl" is not taken for one whose pages are numbered.
std::string stem_in_pattern(const std::string& plot_file_name) { return replaced(plot_stem(plot_file_name), "%", "%%"); }

}  // namespace

// "%%" becomes "%", and "%d" becomes the number only when one is given; without one "%d" stays as
// written. So "p-%d.png" gives "p-3.png" for 3 but "p-%d.png" for none, and "%%d" gives "%d"
// either way.
std::string page_file_name(const std::string& pattern, std::optional<int> number) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char next = i + 1 < pattern.size() ? pattern[i + 1] : 0;
    if (pattern[i] == '%' && next == '%') {
      out += '%';
      ++i;
    } else if (pattern[i] == '%' && next == 'd' && number) {
      out += std::to_string(*number);
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

namespace {

std::string page_name(const std::string& pattern, std::optional<int> number) { return page_file_name(pattern, number); }

// The names for pages 0 and 1 differ only when the pattern holds a "%d" that no "%" escapes.
bool numbers_pages(const std::string& pattern) { return page_name(pattern, 0) != page_name(pattern, 1); }

// Compares the path's tail with the extension case-insensitively, so "A.SVG" counts as ".svg".
bool ends_with_extension(const std::string& path, const char* extension) {
  const size_t n = std::strlen(extension);
  return path.size() >= n && strcasecmp(path.c_str() + path.size() - n, extension) == 0;
}

}  // namespace

PageFormat page_format_of(const std::string& path) {
  if (ends_with_extension(path, ".svg")) return PageFormat::svg;
  if (ends_with_extension(path, ".pdf")) return PageFormat::pdf;
  return PageFormat::png;
}

std::optional<PageFormat> page_format_from_name(std::string_view name) {
  if (name == "png") return PageFormat::png;
  if (name == "svg") return PageFormat::svg;
  if (name == "pdf") return PageFormat::pdf;
  return std::nullopt;
}

const char* page_extension(PageFormat format) {
  switch (format) {
    case PageFormat::svg: return ".svg";
    case PageFormat::pdf: return ".pdf";
    case PageFormat::png: break;
  }
  return ".png";
}

std::string default_png_path(const std::string& plot_file_name) { return stem_in_pattern(plot_file_name) + ".png"; }

std::string default_page_path(const std::string& plot_file_name, PageFormat format) {
  return stem_in_pattern(plot_file_name) + page_extension(format);
}

// Each "%s" in --output becomes the escaped stem. With "out/%s-%d.png" and plot "r%d.hpgl" this
// gives "out/r%%d-%d.png", and page_file_name later turns that into "out/r%d-3.png" for page 3.
std::string output_path_for(const std::string& output, const std::string& plot_file_name) {
  return replaced(output, "%s", stem_in_pattern(plot_file_name));
}

// Returns nullopt when stat fails or the path is not a regular file.
std::optional<FileIdentity> regular_file_identity(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return identity_of(st);
}

std::optional<FileIdentity> regular_file_identity(int descriptor) {
  struct stat st {};
  if (fstat(descriptor, &st) != 0) return std::nullopt;
  return identity_of(st);
}

namespace {

// The first bytes of a PNG file: a file that begins so is a picture penscope may have made.
constexpr std::string_view kPngSignature{"\x89PNG\r\n\x1a\n", 8};

// Whether a file's first bytes (up to 64) are those of `format` as penscope writes it, or as
// another program would: an SVG may begin with its XML declaration or the svg tag itself,
// after a byte-order mark or blanks.
bool begins_as(std::string_view head, PageFormat format) {
  // The switch covers every format, so the false after it is reached only for a value outside the
  // enum.
  switch (format) {
    case PageFormat::png:
      return head.starts_with(kPngSignature);
    case PageFormat::pdf:
      return head.starts_with("%PDF-");
    case PageFormat::svg:
      if (head.starts_with("\xef\xbb\xbf")) head.remove_prefix(3);
      while (!head.empty() && (head[0] == ' ' || head[0] == '\t' || head[0] == '\r' || head[0] == '\n'))
        head.remove_prefix(1);
      return head.starts_with("<?xml") || head.starts_with("<svg");
  }
  return false;
}

const char* format_noun(PageFormat format) {
  switch (format) {
    case PageFormat::svg: return "an SVG picture";
    case PageFormat::pdf: return "a PDF document";
    case PageFormat::png: break;
  }
  return "a PNG picture";
}

std::string refusal(const std::string& shown, const std::string& why) {
  return "cannot write " + shown + ": " + why + "; not overwriting it";
}

}  // namespace

// An empty result means the file may be written. A missing file, a device or a directory is let
// through; identity_of cannot be empty here because the file was just found to be regular. A plot
// file being read is always refused. An empty file is let through, and any other file must begin
// as the format does, judged from its first 64 bytes.
std::string overwrite_refusal(const std::string& path, const std::vector<FileIdentity>& plot_files,
                              PageFormat format) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (std::find(plot_files.begin(), plot_files.end(), *identity_of(st)) != plot_files.end())
    return refusal(path, "is a plot file being read");
  if (st.st_size == 0) return {};
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return refusal(path, std::string("cannot tell what it holds (") + std::strerror(errno) + ")");
  char head[64] = {};
  const size_t n = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  if (!begins_as(std::string_view(head, n), format))
    return refusal(path, std::string("the file exists and is not ") + format_noun(format) +
                             " (choose another --output, or remove it)");
  return {};
}

// "-" is standard output, which is never refused here. The check is on the name the first page
// would get: numbered as page 1 when the pattern numbers pages, otherwise the plain name.
std::string first_page_refusal(const std::string& pattern, const std::vector<FileIdentity>& plot_files,
                               PageFormat format) {
  if (pattern == "-") return {};
  // A PDF is one file, whatever its name holds.
  const bool numbered = format != PageFormat::pdf && numbers_pages(pattern);
  return overwrite_refusal(page_name(pattern, numbered ? std::optional<int>(1) : std::nullopt), plot_files, format);
}

// path_ is the pattern with "%%" collapsed and any "%d" left as written. An existing name that is
// neither a regular file nor a directory, such as a FIFO, becomes a device target, and every page
// is written under that one name.
PngPages::PngPages(std::string pattern, std::string plot_name, int max_pages, std::FILE* err)
    : pattern_(std::move(pattern)), path_(page_name(pattern_, std::nullopt)), plot_name_(std::move(plot_name)),
      max_pages_(max_pages), err_(err) {
  struct stat st {};
  if (pattern_ == "-")
    target_ = Target::standard_output;
  else if (numbers_pages(pattern_))
    target_ = Target::numbered;
  else if (stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
    target_ = Target::device;
}

// With one document for the whole plot, the earlier target is kept in stream_target_ for finish().
// A numbered pattern is kept as a plain file, because the document is one file whatever its name
// holds.
void PngPages::write_documents(PageDocuments& documents) {
  documents_ = &documents;
  format_ = documents.format();
  if (documents.one_document()) {
    stream_target_ = target_ == Target::numbered ? Target::file : target_;
    target_ = Target::document;
  }
}

std::string PngPages::page_path(int number) const {
  switch (target_) {
    case Target::numbered: return page_name(pattern_, number);
    case Target::file: return numbered_path(number);
    default: return path_;
  }
}

bool PngPages::page_finished(const Surface& surface, uint8_t bios_mode) {
  if (stopped_) return false;
  return take(surface, bios_mode, false);
}

bool PngPages::plot_finished(const Surface& surface, uint8_t bios_mode) {
  if (stopped_) return false;
  // A blank closing page after at least one page is not kept. A first page still held is then
  // written under the plain name, as the plot's only page.
  if (pages_ > 0 && is_blank(surface)) return release_held(true);
  return take(surface, bios_mode, true);
}

bool PngPages::plot_abandoned() {
  if (stopped_) return false;
  return release_held(true);
}

// Only a document target writes at the end; the other targets wrote each page as it came.
bool PngPages::finish() {
  if (stopped_) return false;
  if (target_ != Target::document) return true;
  const bool to_stdout = stream_target_ == Target::standard_output;
  if (!may_write(path_, to_stdout)) return false;
  const std::string reason = documents_->finish(path_, to_stdout);
  if (!reason.empty())
    return stop("cannot write " + (to_stdout ? std::string("standard output") : path_) + ": " + reason);
  return true;
}

// pages_ counts every page, those outside --pages too, so the limit and the page numbers follow
// the plot. When the limit is passed, a held first page is written before stopping, so it is not
// lost.
bool PngPages::take(const Surface& surface, uint8_t bios_mode, bool last) {
  if (++pages_ > max_pages_) {
    if (!release_held(false)) return false;
    return stop(plot_name_ + ": more pages than the limit of " + std::to_string(max_pages_) +
                "; stopped (--max-pages=N changes the limit)");
  }
  const bool wanted = selected_.contains(pages_);
  switch (target_) {
    case Target::numbered:
      return !wanted ? skipped() : write(numbered_path(pages_), surface, bios_mode);
    case Target::device:
    case Target::receiver:
    case Target::document:
      return !wanted ? skipped() : write(path_, surface, bios_mode);
    case Target::standard_output:
      if (!wanted) return skipped();
      if (written_ > 0)
        return stop(plot_name_ +
                    (selected_.every_page() ? ": the plot has more than one page"
                                            : ": --pages=" + selected_.text() + " gives more than one page") +
                    " and standard output takes one; name the pages with --output=NAME-%d" + page_extension(format_));
      return write(path_, surface, bios_mode);
    case Target::file:
      break;
  }
  // A file target holds its first page until it is known whether another follows. If the plot ends
  // there, the page takes the plain name ("out.png"). If a second page comes, the first is written
  // as "out-1.png" and the second as "out-2.png".
  if (pages_ == 1) {
    if (!wanted) return skipped();
    if (last) return write(path_, surface, bios_mode);
    held_ = surface;
    held_mode_ = bios_mode;
    holding_ = true;
    return true;
  }
  return release_held(false) && (!wanted ? skipped() : write(numbered_path(pages_), surface, bios_mode));
}

// An unselected page still counts, but the documents are told to drop it.
bool PngPages::skipped() {
  if (documents_) documents_->drop();
  return true;
}

// only_page picks the plain name for a plot that turned out to have one page; otherwise the held
// page becomes page 1.
bool PngPages::release_held(bool only_page) {
  if (!holding_) return true;
  holding_ = false;
  return write(only_page ? path_ : numbered_path(1), held_, held_mode_);
}

// Cuts a four-character tail matching the format's extension, in any case, then appends "-N" and
// the extension. "Out.PNG" gives "Out-2.png" for page 2, and "out" gives "out-2.png".
std::string PngPages::numbered_path(int number) const {
  const std::string n = std::to_string(number);
  if (target_ == Target::numbered) return page_name(pattern_, number);
  const char* extension = page_extension(format_);
  std::string stem = path_;
  if (stem.size() >= 4 && strcasecmp(stem.c_str() + stem.size() - 4, extension) == 0) stem.resize(stem.size() - 4);
  return stem + "-" + n + extension;
}

// Standard output is refused only when it is a regular file that is one of the plot files being
// read.
bool PngPages::may_write(const std::string& path, bool to_stdout) {
  if (to_stdout) {
    // Standard output was opened by the shell, for writing: only a plot being read is kept.
    const std::optional<FileIdentity> target = regular_file_identity(STDOUT_FILENO);
    if (target && std::find(guarded_.begin(), guarded_.end(), *target) != guarded_.end())
      return stop(refusal("standard output", "is a plot file being read"));
  } else if (std::string refused = overwrite_refusal(path, guarded_, format_); !refused.empty()) {
    return stop(refused);
  }
  return true;
}

// Receiver and document targets skip may_write: pages for a document are only placed, and the file
// is checked in finish().
bool PngPages::write(const std::string& path, const Surface& surface, uint8_t bios_mode) {
  const BiosModeInfo mode = light_ ? with_light_palette(bios_mode_info(bios_mode)) : bios_mode_info(bios_mode);
  if (target_ == Target::receiver) {
    receiver_->take_page(surface, mode);
    return written(surface);
  }
  if (target_ == Target::document) {
    // Into the one document, which is written out whole at the end.
    documents_->place(path, false);
    return written(surface);
  }
  const bool to_stdout = target_ == Target::standard_output;
  const std::string shown = to_stdout ? "standard output" : path;
  if (!may_write(path, to_stdout)) return false;
  const std::string reason = documents_     ? documents_->place(path, to_stdout)
                             : to_stdout ? write_png(stdout, surface, mode)
                                         : write_png(path, surface, mode);
  if (!reason.empty()) return stop("cannot write " + shown + ": " + reason);
  return written(surface);
}

// written_ lets take() reject a second page sent to standard output.
bool PngPages::written(const Surface& surface) {
  ++written_;
  if (!is_blank(surface)) drawn_page_written_ = true;
  return true;
}

// Clears the progress line first so the message does not share its line. Once stopped_ is set,
// every sink call returns false.
bool PngPages::stop(const std::string& message) {
  if (progress_) progress_->clear();
  std::fprintf(err_, "penscope: %s\n", message.c_str());
  stopped_ = true;
  return false;
}

}  // namespace penscope
