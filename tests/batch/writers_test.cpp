#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "batch/csv_writer.h"
#include "batch/json_writer.h"
#include "batch/result_text.h"
#include "batch/text_writer.h"

namespace wks {
namespace {

FileResult Budget() {
  FileResult result;
  result.path = "BUDGET.WKS";
  result.format = "WKS";
  result.names = {{"SALES", "A1", "C12"}, {"EXACTLY16CHARSXX", "B5", "AA100"}, {"NOWHERE", std::nullopt, std::nullopt}};
  return result;
}

TEST(TextWriterTest, PadsNamesTo16ColumnsAndNamesTheFileWhenAsked) {
  FileResult result = Budget();
  result.names.push_back(
      {"\xE2\x98\xBA"
       "FACE",
       "A:A1", "B:C12"});
  std::string out;
  WriteTextLines(result, false, out);
  EXPECT_EQ(out,
            "SALES              A1..C12\n"
            "EXACTLY16CHARSXX   B5..AA100\n"
            "NOWHERE            (no range)\n"
            "\xE2\x98\xBA"
            "FACE              A:A1..B:C12\n");
  out.clear();
  result.path = "odd\ndir/B.WKS";
  result.names.resize(1);
  WriteTextLines(result, true, out);
  EXPECT_EQ(out, "odd\\x0Adir/B.WKS: SALES              A1..C12\n");
}

TEST(CsvWriterTest, QuotesOnlyTheFieldsThatNeedIt) {
  FileResult result = Budget();
  result.path = "a,\"b\".wks";
  result.names.push_back({"X\"Y", "A1", "A1"});
  std::string out;
  WriteCsvHeader(out);
  WriteCsvRows(result, out);
  EXPECT_EQ(out,
            "file,format,name,first,last\r\n"
            "\"a,\"\"b\"\".wks\",WKS,SALES,A1,C12\r\n"
            "\"a,\"\"b\"\".wks\",WKS,EXACTLY16CHARSXX,B5,AA100\r\n"
            "\"a,\"\"b\"\".wks\",WKS,NOWHERE,,\r\n"
            "\"a,\"\"b\"\".wks\",WKS,\"X\"\"Y\",A1,A1\r\n");
}

nlohmann::json JsonOf(const FileResult& result) {
  std::string out;
  WriteJsonLine(result, out);
  EXPECT_TRUE(out.ends_with("}\n"));
  EXPECT_EQ(out.find('\n'), out.size() - 1);
  return nlohmann::json::parse(out);
}

TEST(JsonWriterTest, OneObjectPerFileOfEachOutcome) {
  EXPECT_EQ(JsonOf(Budget()), nlohmann::json::parse(R"({"file":"BUDGET.WKS","format":"WKS","names":[
      {"name":"SALES","first":"A1","last":"C12"},{"name":"EXACTLY16CHARSXX","first":"B5","last":"AA100"},
      {"name":"NOWHERE","first":null,"last":null}]})"));

  FileResult damaged = Budget();
  damaged.outcome = FileResult::Outcome::Damaged;
  damaged.names.resize(1);
  damaged.error = "damaged at byte 90: a record runs past the end of the file";
  EXPECT_EQ(JsonOf(damaged), nlohmann::json::parse(R"({"file":"BUDGET.WKS","format":"WKS",
      "names":[{"name":"SALES","first":"A1","last":"C12"}],
      "error":"damaged at byte 90: a record runs past the end of the file"})"));

  FileResult missing;
  missing.path = "X";
  missing.outcome = FileResult::Outcome::Failed;
  missing.error = "No such file or directory";
  EXPECT_EQ(JsonOf(missing), nlohmann::json::parse(R"({"file":"X","error":"No such file or directory"})"));
}

TEST(JsonWriterTest, APathThatIsNoUtf8KeepsItsBytes) {
  FileResult result = Budget();
  result.path = std::string("d\xE9j\xE0\x00\n.wks", 10);
  const nlohmann::json object = JsonOf(result);
  EXPECT_EQ(object["file"], "d\xEF\xBF\xBDj\xEF\xBF\xBD" + std::string(1, '\0') + "\n.wks");
  EXPECT_EQ(object["file_bytes"], "ZOlq4AAKLndrcw==");

  result.path = "caf\xC3\xA9\x01.wks";
  const nlohmann::json plain = JsonOf(result);
  EXPECT_EQ(plain["file"], result.path);
  EXPECT_FALSE(plain.contains("file_bytes"));
}

TEST(ResultTextTest, TheJobGivesTheOutputAndTheMessageOfEachOutcome) {
  FileResult damaged = Budget();
  damaged.path = "dir/\x1B.wks";
  damaged.outcome = FileResult::Outcome::Damaged;
  damaged.names.resize(1);
  damaged.error = "damaged at byte 90: a record runs past the end of the file";
  const JobResult text = RenderResult(damaged, OutputFormat::Text, true);
  EXPECT_EQ(text.output, "dir/\\x1B.wks: SALES              A1..C12\n");
  EXPECT_EQ(text.message, "wksnames: dir/\\x1B.wks: damaged at byte 90: a record runs past the end of the file\n");
  EXPECT_TRUE(text.failed);

  const JobResult read = RenderResult(Budget(), OutputFormat::Csv, false);
  EXPECT_TRUE(read.output.starts_with("BUDGET.WKS,WKS,SALES,A1,C12\r\n"));
  EXPECT_EQ(read.message, "");
  EXPECT_FALSE(read.failed);

  FileResult skipped = Budget();
  skipped.outcome = FileResult::Outcome::Skipped;
  const JobResult nothing = RenderResult(skipped, OutputFormat::Json, true);
  EXPECT_EQ(nothing.output + nothing.message, "");
  EXPECT_FALSE(nothing.failed);
}

}  // namespace
}  // namespace wks
