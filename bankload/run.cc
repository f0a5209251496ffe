#include "bankload/run.h"

#include <cstdint>

#include "bankload/bank_csv.h"
#include "bankload/bank_plan.h"
#include "bankload/input_files.h"
#include "bankload/options.h"
#include "base/message_text.h"
#include "cli/tool_files.h"
#include "formats/bank_diff.h"
#include "formats/bank_file.h"
#include "formats/channel_text.h"

namespace bankload {
namespace {

// How messages name standard input, and where it is.
constexpr char kStandardInputShown[] = "(standard input)";
constexpr char kStandardInputPath[] = "/dev/stdin";

std::string Count(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

BankPlan Plan(const Options& options, const CsvReading& reading,
              const common::BankImage& old, const std::string& csv_name,
              RunOutput& output) {
  if (!options.merge) return ReplacedBank(reading.channels);
  BankPlan plan =
      MergedBank(reading.channels, RecordsOfBank(old, options.bank), csv_name);
  for (std::size_t i = 0; i + 1 < plan.notes.size(); ++i) {
    output.err += plan.notes[i] + "\n";
  }
  output.err +=
      common::ToolLine(kProgramName, "bank " + std::to_string(options.bank) +
                                         ": " + plan.notes.back());
  return plan;
}

void Load(const Options& options, RunOutput& output) {
  const bool standard_input = options.csv_file == kStandardInputName;
  const CsvInput csv{
      .file = standard_input
                  ? common::ToolFile{kStandardInputShown, kStandardInputPath}
                  : common::FindToolFile(options.csv_file),
      .standard_input = standard_input};
  const std::string csv_name =
      standard_input ? csv.file.name : common::MessageName(csv.file.name);
  // Found as chanload finds ar3000.frr, in the file system's bytes.
  const common::ToolFile bank_file = common::FindToolFile(options.bank_file);
  const common::ToolFile backup{common::BackupPathOf(options.bank_file),
                                common::BackupPathOf(bank_file.path)};
  common::CheckOutputsAreNotInputs({bank_file, backup}, {csv.file});
  const CsvReading reading =
      ReadBankCsv(ReadCsvFile(csv), csv_name, options.bank, options.layout);
  for (const CsvMessage& message : reading.messages) {
    output.err += message.text + "\n";
  }
  if (reading.other_bank_rows > 0) {
    output.err += common::ToolLine(
        kProgramName, csv_name + ": " +
                          Count(reading.other_bank_rows, "row", "rows") +
                          " of other banks passed over");
  }
  if (reading.unshown > 0) {
    output.err += common::ToolLine(
        kProgramName, Count(reading.unshown, "more message", "more messages") +
                          " about " + csv_name + " not shown");
  }
  const std::size_t errors = reading.ErrorCount();
  if (errors > 0) {
    output.err += common::ToolLine(
        kProgramName, Count(errors, "error", "errors") + " in " + csv_name +
                          "; nothing written");
    output.status = kExitCsvErrors;
    return;
  }
  if (options.dry_run) {
    const common::BankImage old = ReadBankFileIfAny(bank_file);
    const BankPlan plan = Plan(options, reading, old, csv_name, output);
    output.out =
        common::DiffImages(old, WithBank(old, options.bank, plan.records),
                           options.bank)
            .text;
    return;
  }
  common::PrepareBankFile(bank_file.path);
  common::RewriteBankFile(bank_file.path, [&](common::BankFile& file) {
    const std::span<const uint8_t> bytes = file.old_contents();
    if (bytes.size() > common::kWholeFileLimit) {
      throw common::Failure(common::MessageName(options.bank_file) +
                            ": larger than " + common::kWholeFileLimitText);
    }
    const common::BankImage old = common::ImageOfBytes(
        options.bank_file,
        std::string_view(reinterpret_cast<const char*>(bytes.data()),
                         bytes.size()));
    const BankPlan plan = Plan(options, reading, old, csv_name, output);
    for (int c = 1; c <= common::kChannelsPerBank; ++c) {
      file.WriteChannel(
          static_cast<int32_t>(common::RecordNumber(options.bank, c)),
          plan.records[static_cast<std::size_t>(c - 1)]);
    }
  });
}

}  // namespace

RunOutput RunBankload(const std::vector<std::string>& arguments) {
  // The shared file code only ever writes the bank file here: its error
  // names the bank file, "not written".
  return common::RunTool(
      kProgramName,
      [&](RunOutput& output) {
        const Options options = ParseOptions(arguments);
        if (options.asked == common::Asked::kWork) {
          Load(options, output);
        } else {
          output.out = options.asked == common::Asked::kHelp
                           ? HelpText()
                           : common::VersionText(kProgramName);
        }
      },
      " not written");
}

}  // namespace bankload
