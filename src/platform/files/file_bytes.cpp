// A file's bytes in a string or in pages of their own: reading a
// 40,000-day history (2 MiB) into pages of its own costs one page fault
// instead of 512 (page_memory.h).
#include "platform/files/file_bytes.h"

#include <algorithm>
#include <ostream>
#include <utility>

#include "platform/common/page_memory.h"

namespace qv {

FileBytes::FileBytes(FileBytes&& other) noexcept
    : text_(std::move(other.text_)),
      pages_(std::exchange(other.pages_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

FileBytes& FileBytes::operator=(const FileBytes& other) {
  if (this != &other) *this = std::string(other.view());
  return *this;
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    release();
    text_ = std::move(other.text_);
    pages_ = std::exchange(other.pages_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

FileBytes& FileBytes::operator=(std::string text) {
  release();
  text_ = std::move(text);
  return *this;
}

FileBytes::~FileBytes() { release(); }

void FileBytes::release() {
  unmapPages(pages_, mapped_);
  pages_ = nullptr;
  size_ = mapped_ = 0;
}

FileBytes FileBytes::withRoom(size_t size) {
  FileBytes b;
  // Below one huge page a string is as good: its pages cost what these would.
  if (size >= kPageMemoryFrom) b.pages_ = static_cast<char*>(mapPages(size));
  if (b.pages_ != nullptr) b.size_ = b.mapped_ = size;
  else b.text_.resize(size);
  return b;
}

void FileBytes::keep(size_t size) {
  if (pages_ != nullptr) size_ = std::min(size, size_);
  else if (size < text_.size()) text_.resize(size);
}

void FileBytes::assign(std::string_view text) { *this = std::string(text); }

std::string FileBytes::take() && {
  if (pages_ != nullptr) {
    std::string copy(view());
    release();
    return copy;
  }
  return std::move(text_);
}

std::ostream& operator<<(std::ostream& out, const FileBytes& b) { return out << b.view(); }

}  // namespace qv
