#include "batch/batch_options.h"

#include <getopt.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "batch/completion.h"
#include "batch/option_table.h"
#include "report/path_text.h"

namespace wks {
namespace {


constexpr const char* kUsage =
    "Usage: wksnames [OPTION]... FILE...\n"
    "       wksnames [OPTION]... --files-from=LIST\n"
    "       wksnames [OPTION]... -r [DIR]...\n"
    "Lists the range names stored in Lotus worksheets: WKS, WRK, WK1, WQ1, WQ2, WK3, WK4, 123.\n"
    "Without any argument, wksnames is the interactive program.\n";

constexpr const char* kFooter =
    "A FILE of - is standard input. Long options may be shortened to any unique prefix.\n"
    "Exit status: 0 when every file was read, 1 when any file could not be read or was\n"
    "damaged, 2 for a wrong command line. See wksnames(1).\n";



/// The names of an option as the help shows them: "  -f, --format=FORMAT".
std::string HelpNames(const OptionRow& row) {
  std::string names = row.short_name != 0 ? std::string("  -") + row.short_name + ", " : std::string("      ");
  names += std::string("--") + row.long_name;
  if (row.value != nullptr) names += std::string("=") + row.value;
  return names;
}

std::string Help() {
  std::size_t width = 0;
  for (const OptionRow& row : kOptions) width = std::max(width, HelpNames(row).size() + 2);
  std::string help = kUsage;
  const char* group = "";
  for (const OptionRow& row : kOptions) {
    if (row.group == nullptr && group != nullptr) help += '\n';
    if (row.group != nullptr && std::strcmp(row.group, group) != 0) help += std::string("\n") + row.group + ":\n";
    group = row.group;
    std::string names = HelpNames(row);
    names.resize(width, ' ');
    help += names + row.help + "\n";
  }
  return help + "\n" + kFooter;
}

/// A usage error: one line in our words, what was typed escaped as paths are.
EarlyExit UsageError(const std::string& message) { return EarlyExit{"wksnames: " + message + "\n", true, 2}; }

std::string Quoted(std::string_view typed) { return "'" + EscapedPath(typed) + "'"; }

/// The edit distance of two option names (adjacent letters swapped count once).
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

/// Why getopt refused the long option `typed` (with its "--", and its "=value" if any).
EarlyExit LongOptionError(std::string_view typed) {
  const std::string_view name = typed.substr(2, typed.find('=') - 2);  // npos - 2 is still the rest
  std::vector<const OptionRow*> matches;
  for (const OptionRow& row : kOptions) {
    if (std::string_view(row.long_name).starts_with(name)) matches.push_back(&row);
  }
  const std::string typed_name = Quoted(typed.substr(0, name.size() + 2));
  if (matches.size() > 1) {
    std::string names;
    for (const OptionRow* row : matches) names += std::string(names.empty() ? "" : ", ") + "--" + row->long_name;
    return UsageError("option " + typed_name + " is ambiguous (" + names + ")");
  }
  if (matches.size() == 1) {
    const OptionRow& row = *matches.front();
    if (row.value == nullptr) return UsageError(std::string("option --") + row.long_name + " takes no value");
    return UsageError(std::string("option --") + row.long_name + " needs a value (" + row.value + ")");
  }
  const OptionRow* closest = nullptr;
  std::size_t best = 3;
  for (const OptionRow& row : kOptions) {
    const std::size_t distance = Distance(name, row.long_name);
    if (distance < best) best = distance, closest = &row;
  }
  if (closest != nullptr) {
    return UsageError("unknown option " + typed_name + " (did you mean --" + closest->long_name + "?)");
  }
  return UsageError("unknown option " + typed_name + " (wksnames --help lists them)");
}

EarlyExit ShortOptionError(char option, bool missing_value) {
  for (const OptionRow& row : kOptions) {
    if (row.short_name == option && missing_value) {
      return UsageError(std::string("option -") + option + " needs a value (" + row.value + ")");
    }
  }
  return UsageError("unknown option " + Quoted(std::string("-") + option) + " (wksnames --help lists them)");
}

template <class Value>
struct Choice {
  const char* word;
  Value value;
};

/// The value of `row` among `choices`, or the usage error that lists them.
template <class Value, std::size_t N>
std::variant<Value, EarlyExit> Choose(const OptionRow& row, std::string_view typed,
                                      const std::array<Choice<Value>, N>& choices) {
  std::string words;
  for (std::size_t i = 0; i < N; ++i) {
    if (typed == choices[i].word) return choices[i].value;
    words += std::string(i == 0 ? "" : i + 1 == N ? " or " : ", ") + choices[i].word;
  }
  return UsageError(std::string("invalid --") + row.long_name + " " + Quoted(typed) + " (choose " + words + ")");
}

std::variant<unsigned, EarlyExit> Jobs(std::string_view typed) {
  const bool digits = !typed.empty() && typed.size() <= 4 &&
                      std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
  const unsigned jobs = digits ? static_cast<unsigned>(std::stoul(std::string(typed))) : 0;
  if (jobs < 1 || jobs > 1024)
    return UsageError("invalid --jobs " + Quoted(typed) + " (choose a number from 1 to 1024)");
  return jobs;
}

std::variant<std::uint64_t, EarlyExit> Size(std::string_view typed) {
  std::uint64_t unit = 1;
  std::string_view digits = typed;
  if (!digits.empty()) {
    const char last = digits.back();
    const std::string_view units = "KMGT";
    if (const std::size_t at = units.find(last == 'k' ? 'K' : last); at != std::string_view::npos) {
      unit = std::uint64_t{1} << (10 * (at + 1));
      digits.remove_suffix(1);
    }
  }
  const bool number = !digits.empty() && digits.size() <= 12 &&
                      std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!number || std::stoull(std::string(digits)) == 0) {
    return UsageError("invalid --max-member-size " + Quoted(typed) + " (choose a size such as 500M or 2G)");
  }
  return std::stoull(std::string(digits)) * unit;
}

std::variant<std::size_t, EarlyExit> MaxCells(std::string_view typed) {
  const bool digits = !typed.empty() && typed.size() <= 12 &&
                      std::all_of(typed.begin(), typed.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!digits) return UsageError("invalid --max-cells " + Quoted(typed) + " (choose a number, 0 or more)");
  return static_cast<std::size_t>(std::stoull(std::string(typed)));
}

std::variant<std::vector<HashKind>, EarlyExit> Hashes(std::string_view typed) {
  constexpr std::array<Choice<HashKind>, 2> kSums{{{"sha256", HashKind::Sha256}, {"md5", HashKind::Md5}}};
  std::vector<HashKind> kinds;
  for (std::string_view rest = typed;;) {
    const std::string_view word = rest.substr(0, rest.find(','));
    const auto kind = Choose(Row(Id::Hash), word, kSums);
    if (std::holds_alternative<EarlyExit>(kind)) {
      return UsageError("invalid --hash " + Quoted(typed) + " (choose sha256, md5, or both: sha256,md5)");
    }
    if (std::find(kinds.begin(), kinds.end(), std::get<HashKind>(kind)) == kinds.end()) {
      kinds.push_back(std::get<HashKind>(kind));
    }
    if (word.size() == rest.size()) return kinds;
    rest.remove_prefix(word.size() + 1);
  }
}

}  // namespace

std::variant<BatchOptions, EarlyExit> ParseBatchOptions(int argc, const char* const* argv, unsigned default_jobs) {
  BatchOptions options;
  options.jobs = default_jobs;

  std::vector<option> longs;
  std::string shorts = ":";  // a missing value is told apart from an unknown option
  for (const OptionRow& row : kOptions) {
    longs.push_back({row.long_name, row.value != nullptr ? required_argument : no_argument, nullptr,
                     static_cast<int>(row.id) + 256});
    if (row.short_name != 0) {
      shorts += row.short_name;
      if (row.value != nullptr) shorts += ':';
    }
  }
  longs.push_back({nullptr, 0, nullptr, 0});

  // getopt keeps its state in globals: one parse at a time.
  static std::mutex getopt_mutex;
  const std::lock_guard lock(getopt_mutex);
  std::vector<char*> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(const_cast<char*>(argv[i]));
  arguments.push_back(nullptr);
  opterr = 0;
  optind = 0;  // 0 starts a fresh parse in glibc

  constexpr std::array<Choice<OutputFormat>, 4> kFormats{{{"text", OutputFormat::Text},
                                                          {"csv", OutputFormat::Csv},
                                                          {"json", OutputFormat::Json},
                                                          {"files", OutputFormat::Files}}};
  constexpr std::array<Choice<ScanMode>, 2> kScans{{{"records", ScanMode::Records}, {"bytes", ScanMode::Bytes}}};
  bool help = false;
  bool version = false;
  for (;;) {
    const int got = getopt_long(argc, arguments.data(), shorts.c_str(), longs.data(), nullptr);
    if (got == -1) break;
    if (got == '?' || got == ':') {
      // glibc tells a known long option by its value, an unknown one by 0,
      // and has stepped past the word it refused.
      if (optopt >= 256) return LongOptionError(std::string("--") + Row(static_cast<Id>(optopt - 256)).long_name);
      if (optopt == 0) return LongOptionError(arguments[std::min(optind, argc) - 1]);
      return ShortOptionError(static_cast<char>(optopt), got == ':');
    }
    Id id = static_cast<Id>(got - 256);
    if (got < 256) {
      for (const OptionRow& row : kOptions) {
        if (row.short_name == got) id = row.id;
      }
    }
    const std::string_view value = optarg != nullptr ? optarg : "";
    switch (id) {
      case Id::Recursive: options.recursive = true; break;
      case Id::Follow: options.follow = true; break;
      case Id::Archives: options.archives = true; break;
      case Id::MaxMemberSize: {
        const auto size = Size(value);
        if (const auto* early = std::get_if<EarlyExit>(&size)) return *early;
        options.archive_limits.max_member_bytes = std::get<std::uint64_t>(size);
        break;
      }
      case Id::FilesFrom:
        if (value.empty()) return UsageError("option --files-from needs a value (LIST, or - for standard input)");
        options.files_from = std::string(value);
        break;
      case Id::Null: options.null_separated = true; break;
      case Id::Format: {
        const auto format = Choose(Row(id), value, kFormats);
        if (const auto* early = std::get_if<EarlyExit>(&format)) return *early;
        options.format = std::get<OutputFormat>(format);
        break;
      }
      case Id::CsvSafe: options.csv_safe = true; break;
      case Id::Hash: {
        auto hashes = Hashes(value);
        if (const auto* early = std::get_if<EarlyExit>(&hashes)) return *early;
        options.report.hashes = std::move(std::get<std::vector<HashKind>>(hashes));
        break;
      }
      case Id::Quiet: options.verbosity = Verbosity::Quiet; break;
      case Id::Verbose: options.verbosity = Verbosity::Verbose; break;
      case Id::NoProgress: options.progress = false; break;
      case Id::Cells:
        // The command line shows a formula cell with its formula.
        options.report.cells = true;
        options.report.formulas = true;
        break;
      case Id::MaxCells: {
        const auto most = MaxCells(value);
        if (const auto* early = std::get_if<EarlyExit>(&most)) return *early;
        options.report.max_cells = std::get<std::size_t>(most);
        break;
      }
      case Id::Uses: options.report.uses = true; break;
      case Id::Scan: {
        const auto scan = Choose(Row(id), value, kScans);
        if (const auto* early = std::get_if<EarlyExit>(&scan)) return *early;
        options.report.scan = std::get<ScanMode>(scan);
        break;
      }
      case Id::Jobs: {
        const auto jobs = Jobs(value);
        if (const auto* early = std::get_if<EarlyExit>(&jobs)) return *early;
        options.jobs = std::get<unsigned>(jobs);
        break;
      }
      case Id::Help: help = true; break;
      case Id::Version: version = true; break;
      case Id::Completion: {
        constexpr std::array<Choice<int>, 3> kShells{{{"bash", 0}, {"zsh", 1}, {"fish", 2}}};
        const auto shell = Choose(Row(id), value, kShells);
        if (const auto* early = std::get_if<EarlyExit>(&shell)) return *early;
        return EarlyExit{CompletionScript(value), false, 0};
      }
    }
  }
  if (help) return EarlyExit{Help(), false, 0};
  if (version) return EarlyExit{"wksnames " WKSNAMES_VERSION "\n", false, 0};
  for (int i = optind; i < argc; ++i) options.files.emplace_back(arguments[i]);

  if (options.files_from && !options.files.empty()) {
    return UsageError("FILE operands and --files-from cannot be used together (give one or the other)");
  }
  if (options.null_separated && !options.files_from) {
    return UsageError("-0 is for the list of --files-from (add --files-from=LIST)");
  }
  if (std::count(options.files.begin(), options.files.end(), "-") > 1) {
    return UsageError("standard input (-) can be read only once");
  }
  if (!options.files_from && options.files.empty()) {
    if (!options.recursive) return UsageError("no FILE given (name worksheets, --files-from=LIST or -r DIR)");
    options.files.emplace_back(".");
  }
  return options;
}

}  // namespace wks
