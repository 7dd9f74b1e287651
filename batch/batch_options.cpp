#include "batch/batch_options.h"

#include <CLI/CLI.hpp>
#include <map>

#include "batch/path_text.h"

namespace wks {
namespace {

constexpr const char* kUsage =
    "Usage: wksnames [OPTION]... FILE...\n"
    "       wksnames [OPTION]... --files-from=LIST\n"
    "       wksnames [OPTION]... -r DIR...\n";

constexpr const char* kDescription =
    "Lists the range names stored in Lotus worksheets: WKS, WRK, WK1, WQ1, WQ2, WK3, WK4, 123.\n"
    "Without any argument, wksnames is the interactive program.";

/// CLI11's help with the three forms of the command first, then what it does.
class HelpFormatter : public CLI::Formatter {
 public:
  std::string make_usage(const CLI::App*, std::string) const override {
    return std::string(kUsage) + kDescription + "\n";
  }
  std::string make_description(const CLI::App*) const override { return ""; }
};

constexpr const char* kFooter =
    "A FILE of - is standard input. Exit status: 0 when every file was read, 1 when any file\n"
    "could not be read or was damaged, 2 for a wrong command line. See wksnames(1).";

/// The message names what was typed, which may hold any byte: it is escaped as paths are.
std::string UsageError(const std::string& what) {
  return "wksnames: " + EscapedPath(what) + "\nTry 'wksnames --help' for more information.\n";
}

}  // namespace

std::variant<BatchOptions, EarlyExit> ParseBatchOptions(int argc, const char* const* argv, unsigned default_jobs) {
  BatchOptions options;
  options.jobs = default_jobs;
  CLI::App app{"", "wksnames"};
  app.formatter(std::make_shared<HelpFormatter>());
  app.footer(kFooter);
  app.set_version_flag("--version", "wksnames " WKSNAMES_VERSION);

  const std::map<std::string, OutputFormat> formats{
      {"text", OutputFormat::Text}, {"csv", OutputFormat::Csv}, {"json", OutputFormat::Json}};
  const std::map<std::string, ScanMode> scans{{"records", ScanMode::Records}, {"bytes", ScanMode::Bytes}};
  app.add_option("-f,--format", options.format, "text (the default), csv or json (JSON Lines)")
      ->transform(CLI::CheckedTransformer(formats))
      ->option_text("FORMAT");
  app.add_option("--scan", options.scan, "records (the default) or bytes: as the interactive program lists")
      ->transform(CLI::CheckedTransformer(scans))
      ->option_text("HOW");
  app.add_flag("-r,--recursive", options.recursive, "read the worksheets under the directories");
  app.add_option("--files-from", options.files_from, "read the names of the files from LIST (- is stdin)")
      ->option_text("LIST");
  app.add_flag("-0,--null", options.null_separated, "the names in LIST end with NUL, not line feed");
  app.add_option("-j,--jobs", options.jobs, "read N files at a time (default: the CPUs)")
      ->check(CLI::Range(1u, 1024u))
      ->option_text("N");
  bool no_progress = false;
  app.add_flag("--no-progress", no_progress, "never show the progress line");
  app.add_option("FILE", options.files, "the worksheets to read (- is stdin)")->option_text(" ");

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    return EarlyExit{app.help(), false, 0};
  } catch (const CLI::CallForVersion& version) {
    return EarlyExit{std::string(version.what()) + "\n", false, 0};
  } catch (const CLI::ParseError& error) {
    return EarlyExit{UsageError(error.what()), true, 2};
  }

  options.progress = !no_progress;
  if (options.files_from && !options.files.empty()) {
    return EarlyExit{UsageError("FILE operands and --files-from cannot be used together"), true, 2};
  }
  if (!options.files_from && options.files.empty()) {
    return EarlyExit{UsageError(options.recursive ? "no DIR given" : "no FILE given"), true, 2};
  }
  if (options.null_separated && !options.files_from) {
    return EarlyExit{UsageError("-0 is for the list of --files-from"), true, 2};
  }
  return options;
}

}  // namespace wks
