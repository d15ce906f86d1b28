// Memory for a long file's bytes. A fresh anonymous mapping gets a page at
// its first touch of each 4 KiB; marked for huge pages, each whole 2 MiB of
// it gets one, so reading a 40,000-day history (2 MiB) costs one fault
// instead of 512 (about a millisecond where a fault costs two microseconds).
// Where the system has no huge pages the mapping works as before.
#include "platform/files/file_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <cstdint>
#include <ostream>
#include <utility>

namespace qv {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kSmallPage = 4096;

size_t roundUp(size_t n, size_t unit) { return (n + unit - 1) / unit * unit; }

// `size` bytes of fresh pages starting on a huge-page boundary, the whole
// 2 MiB blocks among them marked for huge pages; nullptr when no mapping
// can be made. Mapped one huge page larger, then the ends cut off.
char* mapPages(size_t size, size_t& mapped) {
  mapped = roundUp(size, kSmallPage);
  const size_t wide = mapped + kHugePage;
  void* at = ::mmap(nullptr, wide, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  const auto start = reinterpret_cast<uintptr_t>(at);
  const uintptr_t aligned = roundUp(start, kHugePage);
  if (aligned > start) ::munmap(at, aligned - start);
  if (const uintptr_t end = aligned + mapped; end < start + wide) ::munmap(reinterpret_cast<void*>(end), start + wide - end);
  char* pages = reinterpret_cast<char*>(aligned);
  // Only a hint: without huge pages the mapping is used as it is.
  if (const size_t whole = size / kHugePage * kHugePage; whole > 0) ::madvise(pages, whole, MADV_HUGEPAGE);
  return pages;
}

}  // namespace

void preferHugePages(void* memory, size_t size) {
  const auto start = reinterpret_cast<uintptr_t>(memory);
  const uintptr_t first = roundUp(start, kHugePage);
  const uintptr_t end = (start + size) / kHugePage * kHugePage;
  if (first < end) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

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
  if (pages_ != nullptr) ::munmap(pages_, mapped_);
  pages_ = nullptr;
  size_ = mapped_ = 0;
}

FileBytes FileBytes::withRoom(size_t size) {
  FileBytes b;
  // Below one huge page a string is as good: its pages cost what these would.
  if (size >= kHugePage) b.pages_ = mapPages(size, b.mapped_);
  if (b.pages_ != nullptr) b.size_ = size;
  else b.text_.resize(size);
  return b;
}

void FileBytes::keep(size_t size) {
  if (pages_ != nullptr) size_ = std::min(size, size_);
  else if (size < text_.size()) text_.resize(size);
}

void FileBytes::assign(std::string_view text) { *this = std::string(text); }

void FileBytes::append(std::string_view more) {
  if (more.empty()) return;
  if (pages_ == nullptr) {
    text_.append(more);
    return;
  }
  if (more.size() > mapped_ - size_) {
    const size_t grown = roundUp(size_ + more.size(), kSmallPage);
    void* at = ::mremap(pages_, mapped_, grown, MREMAP_MAYMOVE);
    if (at == MAP_FAILED) throw std::bad_alloc();
    pages_ = static_cast<char*>(at);
    mapped_ = grown;
  }
  std::memcpy(pages_ + size_, more.data(), more.size());
  size_ += more.size();
}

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
