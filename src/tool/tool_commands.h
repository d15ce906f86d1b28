// The three conversions of the companion command, each from an input file
// to an output file written all-or-nothing.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

#include "tool/csv_import.h"
#include "platform/encoders/png_encoder.h"

namespace qv {

// A conversion that could not be done; the text names the file at fault.
struct ToolFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where a conversion says things worth knowing that are not errors.
using ToolNote = std::function<void(const std::string&)>;

// Each throws ToolFailure and writes nothing when it fails. Without
// `replace`, an existing output file is a failure and stays as it is.
void importCommand(const std::string& in, const std::string& out, const CsvImportOptions& options, bool replace,
                   const ToolNote& note);
void exportCommand(const std::string& in, const std::string& out, bool replace);
void pngCommand(const std::string& in, const std::string& out, PngScale scale, bool replace);

}  // namespace qv
