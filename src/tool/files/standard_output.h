// The companion command's standard output as a stream, for what its
// commands print, keeping the system's reason when a write fails.
#pragma once
#include <array>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace qv {

// The process's standard output as a stream (for what the commands print:
// a series, a chart, --list, --help), written through the file services so
// that a failed write keeps the system's reason for the message.
class StandardOutputBuffer : public std::streambuf {
 public:
  StandardOutputBuffer() { setp(buffer_.data(), buffer_.data() + buffer_.size()); }
  ~StandardOutputBuffer() override { sync(); }
  StandardOutputBuffer(const StandardOutputBuffer&) = delete;
  StandardOutputBuffer& operator=(const StandardOutputBuffer&) = delete;
  // The system's words for the first failed write; empty while none failed.
  const std::string& failure() const { return failure_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;
  int sync() override;

 private:
  bool writeOut(std::string_view bytes);
  std::array<char, 4096> buffer_{};
  std::string failure_;
};

// The system's reason a stream's writes to standard output failed: the
// buffer's own where the stream is the process's standard output, else a
// plain "the write failed".
std::string standardOutputFailure(const std::ostream& out);

}  // namespace qv
