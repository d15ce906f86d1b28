// The bytes of a file read whole, kept as one value that reads like a
// string. A long file is read into memory of its own, in huge pages where
// the system offers them, since a fresh small page costs a page fault and
// one for every 4 KiB is most of what reading a long history into memory
// costs; bytes made or changed in memory are an ordinary string.
#pragma once
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace qv {

// Marks the whole 2 MiB blocks of [memory, memory + size), memory about to
// be filled throughout (a long vector's storage), for huge pages as
// FileBytes marks its own: one fault for each block instead of 512. Only a
// hint, without effect where the system has no huge pages.
void preferHugePages(void* memory, size_t size);

class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::string text) : text_(std::move(text)) {}
  FileBytes(const FileBytes& other) : text_(other.view()) {}
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(const FileBytes& other);
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes& operator=(std::string text);
  FileBytes& operator=(const char* text) { return *this = std::string(text); }
  ~FileBytes();

  // Room for `size` bytes, still to be filled through room() and then cut
  // to what was put there with keep(): in pages of their own (huge pages
  // for each whole 2 MiB) when `size` is large, else in a string.
  static FileBytes withRoom(size_t size);
  char* room() { return pages_ != nullptr ? pages_ : text_.data(); }
  // Keeps the first `size` bytes.
  void keep(size_t size);

  std::string_view view() const { return pages_ != nullptr ? std::string_view(pages_, size_) : std::string_view(text_); }
  operator std::string_view() const { return view(); }
  // A copy, as a string.
  operator std::string() const { return std::string(view()); }
  const char* data() const { return view().data(); }
  size_t size() const { return view().size(); }
  bool empty() const { return size() == 0; }

  void assign(std::string_view text);
  // Adds bytes at the end; pages of its own grow where they are (their
  // contents are never copied), so a long file's bytes are held once.
  // std::bad_alloc when there is no room.
  void append(std::string_view more);
  // The bytes as a string, moved out where they are one.
  std::string take() &&;

  friend bool operator==(const FileBytes& a, const FileBytes& b) { return a.view() == b.view(); }
  friend bool operator==(const FileBytes& a, std::string_view b) { return a.view() == b; }
  friend std::string operator+(const FileBytes& a, std::string_view b) { return std::string(a.view()).append(b); }
  friend std::string operator+(std::string a, const FileBytes& b) { return a.append(b.view()); }
  friend std::ostream& operator<<(std::ostream& out, const FileBytes& b);

 private:
  void release();

  std::string text_;
  char* pages_ = nullptr;  // mapped for a file read, or none: the bytes are text_
  size_t size_ = 0;        // of the bytes in pages_
  size_t mapped_ = 0;      // bytes mapped at pages_
};

}  // namespace qv
