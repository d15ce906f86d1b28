// Standard output through the file services, a piece at a time.
#include "tool/files/standard_output.h"

#include "platform/files/file_probe.h"
#include "platform/files/file_services.h"

namespace qv {

bool StandardOutputBuffer::writeOut(std::string_view bytes) {
  // Once a write has failed nothing more is sent, so output never resumes after a gap and failure_
  // keeps the first reason.
  if (!failure_.empty()) return false;
  try {
    writeStandardOutput(bytes);
    return true;
  } catch (const FileError& e) {
    failure_ = e.systemError != 0 ? systemErrorText(e.systemError) : e.message;
    return false;
  }
}

StandardOutputBuffer::int_type StandardOutputBuffer::overflow(int_type c) {
  // The emptied buffer has room for c; an eof argument asks only for the flush, and not_eof
  // reports that as success.
  if (sync() != 0) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize StandardOutputBuffer::xsputn(const char* s, std::streamsize n) {
  // Text that fits is only copied, so n is at most 4096 here and the cast for pbump loses nothing.
  if (n <= epptr() - pptr()) {
    traits_type::copy(pptr(), s, static_cast<size_t>(n));
    pbump(static_cast<int>(n));
    return n;
  }
  // A long text (a whole series) goes out in one piece, after what waits.
  if (sync() != 0 || !writeOut(std::string_view(s, static_cast<size_t>(n)))) return 0;
  return n;
}

int StandardOutputBuffer::sync() {
  const std::string_view waiting(pbase(), static_cast<size_t>(pptr() - pbase()));
  // Resetting the pointers leaves the bytes in place, so waiting stays valid for the write; after
  // a failure they are dropped, not tried again.
  setp(buffer_.data(), buffer_.data() + buffer_.size());
  return waiting.empty() || writeOut(waiting) ? 0 : -1;
}

std::string standardOutputFailure(const std::ostream& out) {
  const auto* buffer = dynamic_cast<const StandardOutputBuffer*>(out.rdbuf());
  return buffer != nullptr && !buffer->failure().empty() ? buffer->failure() : "the write failed";
}

}  // namespace qv
