// The conversions. Reading and writing go through the workstation's file
// services and its data-file and picture code, so a file the tool writes is
// one the workstation reads, byte for byte, and a fault it finds carries the
// workstation's message.
#include "tool/tool_commands.h"

#include <optional>

#include "chart/picture_file.h"
#include "core/data_file.h"
#include "core/day_table.h"
#include "platform/files/file_lock.h"
#include "platform/files/file_services.h"
#include "platform/common/program_end.h"
#include "tool/csv_error.h"
#include "tool/csv_export.h"

namespace qv {

namespace {

[[noreturn]] void failOn(const std::string& name, const std::string& what) { throw ToolFailure(name + ": " + what); }

std::string readInput(const std::string& name) {
  try {
    std::optional<std::string> bytes = readWholeFile(name);
    if (!bytes) failOn(name, "File not found");
    return std::move(*bytes);
  } catch (const ProgramEnd& e) {
    failOn(name, e.message);
  }
}

void writeOutput(const std::string& name, const std::string& bytes, bool replace) {
  try {
    // A workstation checking and rewriting this file meanwhile waits, and
    // then sees that it changed.
    const FileLock lock(name);
    if (replace) {
      writeFileAtomically(name, bytes);
    } else if (!createFileAtomically(name, bytes)) {
      failOn(name, "already exists (--force replaces it)");
    }
  } catch (const ProgramEnd& e) {
    failOn(name, e.message);
  }
}

}  // namespace

void importCommand(const std::string& in, const std::string& out, const CsvImportOptions& options, bool replace,
                   const ToolNote& note) {
  const std::string csv = readInput(in);
  CsvImport imported;
  try {
    imported = importCsv(csv, options);
  } catch (const CsvError& e) {
    failOn(in, e.what());
  }
  writeOutput(out, encodeDataFile(imported.days), replace);

  if (imported.numbersOutOfOrder && note)
    note("the dates run into the 2000s and are written as YYMMDD numbers, which no longer rise with the "
         "dates (2000-01-03 is 103); --century writes CYYMMDD numbers that do");
  if (imported.days.size() > static_cast<size_t>(kMaxDays) && note)
    note(std::to_string(imported.days.size()) + " days written; the workstation works on the latest " +
         std::to_string(kMaxDays));
}

void exportCommand(const std::string& in, const std::string& out, bool replace) {
  const std::string bytes = readInput(in);
  DataFileDays file;
  try {
    file = readDataFileDays(bytes);
  } catch (const ProgramEnd& e) {
    failOn(in, e.message);
  }
  writeOutput(out, exportCsv(file.days), replace);
}

void pngCommand(const std::string& in, const std::string& out, PngScale scale, bool replace) {
  const std::string name = pictureFileName(in);
  ScreenImage image;
  try {
    // Read no further than the header says, whatever the file is.
    const std::optional<std::string> bytes = readPictureFile(name, false);
    if (!bytes) failOn(name, "File not found");
    decodePicture(*bytes, image);
  } catch (const ProgramEnd& e) {
    failOn(name, e.message);
  }
  writeOutput(out, encodeRasterPng(image, scale), replace);
}

}  // namespace qv
