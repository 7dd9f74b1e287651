#include "batch/batch_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wks {
namespace {

std::variant<BatchOptions, EarlyExit> Parse(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "wksnames");
  std::vector<const char*> argv;
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ParseBatchOptions(static_cast<int>(argv.size()), argv.data(), 6);
}

TEST(BatchOptionsTest, ReadsEveryOption) {
  const auto parsed = Parse({"-f", "json", "--scan=bytes", "-r", "-j3", "--no-progress", "a", "-", "--", "-b"});
  ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
  const BatchOptions& options = std::get<BatchOptions>(parsed);
  EXPECT_EQ(options.format, OutputFormat::Json);
  EXPECT_EQ(options.scan, ScanMode::Bytes);
  EXPECT_TRUE(options.recursive);
  EXPECT_EQ(options.jobs, 3u);
  EXPECT_FALSE(options.progress);
  EXPECT_EQ(options.files, (std::vector<std::string>{"a", "-", "-b"}));
  EXPECT_FALSE(options.files_from);
}

TEST(BatchOptionsTest, DefaultsAndTheListOfFiles) {
  const auto parsed = Parse({"-0", "--files-from=-"});
  ASSERT_TRUE(std::holds_alternative<BatchOptions>(parsed));
  const BatchOptions& options = std::get<BatchOptions>(parsed);
  EXPECT_EQ(options.format, OutputFormat::Text);
  EXPECT_EQ(options.scan, ScanMode::Records);
  EXPECT_EQ(options.jobs, 6u);
  EXPECT_TRUE(options.progress);
  EXPECT_TRUE(options.null_separated);
  EXPECT_EQ(options.files_from, "-");
}

TEST(BatchOptionsTest, HelpAndVersionGoToStandardOutput) {
  for (const char* flag : {"--help", "-h", "--version"}) {
    const auto parsed = Parse({flag});
    ASSERT_TRUE(std::holds_alternative<EarlyExit>(parsed)) << flag;
    const EarlyExit& early = std::get<EarlyExit>(parsed);
    EXPECT_EQ(early.status, 0);
    EXPECT_FALSE(early.to_stderr);
    EXPECT_NE(early.text.find("wksnames"), std::string::npos);
  }
  EXPECT_NE(std::get<EarlyExit>(Parse({"--help"})).text.find("--files-from"), std::string::npos);
}

TEST(BatchOptionsTest, UsageErrorsEndWithTheHintAndStatus2) {
  const std::vector<std::vector<std::string>> wrong{
      {"--bogus", "a"},  {"-f", "xml", "a"},      {"--scan=words", "a"}, {"-j", "0", "a"}, {"-j", "many", "a"},  {"-r"},
      {"--no-progress"}, {"--files-from=l", "a"}, {"-0", "a"},           {"--files-from"}, {"--\x1b[2J\n", "a"},
  };
  for (const std::vector<std::string>& arguments : wrong) {
    const auto parsed = Parse(arguments);
    ASSERT_TRUE(std::holds_alternative<EarlyExit>(parsed)) << arguments[0];
    const EarlyExit& early = std::get<EarlyExit>(parsed);
    EXPECT_EQ(early.status, 2) << arguments[0];
    EXPECT_TRUE(early.to_stderr);
    EXPECT_EQ(early.text.rfind("wksnames: ", 0), 0u) << early.text;
    EXPECT_TRUE(early.text.ends_with("\nTry 'wksnames --help' for more information.\n")) << early.text;
    EXPECT_EQ(std::count(early.text.begin(), early.text.end(), '\n'), 2) << early.text;
    EXPECT_EQ(early.text.find('\x1b'), std::string::npos) << early.text;
  }
}

}  // namespace
}  // namespace wks
