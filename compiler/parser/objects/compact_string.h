// A string of one machine word, for the value and name of a program object.
// Most objects have an empty value and a name of a few characters (the
// operator's token), so a text of up to seven characters is kept in the
// word itself and a longer one in a std::string of its own; an empty text
// costs nothing more.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

class CCompactString {
 public:
  static constexpr std::size_t kInlineLength = 7;

  CCompactString() noexcept = default;
  explicit CCompactString(std::string_view text) { Set(text); }
  CCompactString(const std::string& text) { Set(text); }  // NOLINT
  CCompactString(const char* text) { Set(text); }         // NOLINT
  CCompactString(const CCompactString& other) { Set(other.view()); }
  CCompactString(CCompactString&& other) noexcept : word_(other.word_) { other.word_ = 0; }
  CCompactString& operator=(const CCompactString& other) {
    if (this != &other) Assign(other.view());
    return *this;
  }
  CCompactString& operator=(CCompactString&& other) noexcept {
    if (this != &other) {
      Release();
      word_ = other.word_;
      other.word_ = 0;
    }
    return *this;
  }
  CCompactString& operator=(const std::string& text) {
    Assign(text);
    return *this;
  }
  CCompactString& operator=(std::string&& text) {
    if (text.size() <= kInlineLength) {
      Assign(text);
    } else {
      Release();
      SetHeap(new std::string(std::move(text)));
    }
    return *this;
  }
  CCompactString& operator=(const char* text) {
    Assign(text);
    return *this;
  }
  ~CCompactString() { Release(); }

  // The characters, valid until the string changes or goes.
  std::string_view view() const noexcept {
    if (IsInline()) return std::string_view(InlineChars(), InlineLength());
    const std::string* heap = Heap();
    return heap != nullptr ? std::string_view(*heap) : std::string_view();
  }
  std::string str() const { return std::string(view()); }

  std::size_t size() const noexcept { return view().size(); }
  bool empty() const noexcept { return word_ == 0; }
  char operator[](std::size_t i) const noexcept { return view()[i]; }
  std::string substr(std::size_t pos, std::size_t count = std::string::npos) const {
    return std::string(view().substr(pos, count));
  }

 private:
  // The low bit of the word tells the kinds apart: set, the word holds the
  // length (bits 1-3) and up to seven characters in its upper bytes; clear,
  // it is the address of a std::string, or 0 for the empty text.
  bool IsInline() const noexcept { return (word_ & 1u) != 0; }
  std::size_t InlineLength() const noexcept { return static_cast<std::size_t>((word_ >> 1) & 7u); }
  const char* InlineChars() const noexcept { return reinterpret_cast<const char*>(&word_) + 1; }
  std::string* Heap() const noexcept { return IsInline() ? nullptr : reinterpret_cast<std::string*>(word_); }
  void SetHeap(std::string* heap) noexcept { word_ = reinterpret_cast<std::uintptr_t>(heap); }

  void Set(std::string_view text) {
    if (text.empty()) {
      word_ = 0;
    } else if (text.size() <= kInlineLength) {
      std::uint64_t word = 1u | (static_cast<std::uint64_t>(text.size()) << 1);
      unsigned char bytes[sizeof word];
      std::memcpy(bytes, &word, sizeof word);
      std::memcpy(bytes + 1, text.data(), text.size());
      std::memcpy(&word_, bytes, sizeof word_);
    } else {
      SetHeap(new std::string(text));
    }
  }
  void Assign(std::string_view text) {
    // `text` may lie in this string's own characters: they are read before
    // the old string goes. A long string keeps its std::string.
    const std::uintptr_t old = word_;
    if (std::string* heap = Heap(); heap != nullptr && text.size() > kInlineLength) {
      heap->assign(text.data(), text.size());
      return;
    }
    Set(text);
    if ((old & 1u) == 0) delete reinterpret_cast<std::string*>(old);
  }
  void Release() noexcept {
    delete Heap();
    word_ = 0;
  }

  static_assert(sizeof(std::uintptr_t) == 8, "the word holds seven characters and a length");
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the length bits are in the word's first byte");
  // Held in the word: nothing (0), or up to seven characters, or the
  // address of a std::string of more than seven.
  std::uintptr_t word_ = 0;
};

inline bool operator==(const CCompactString& a, const CCompactString& b) noexcept { return a.view() == b.view(); }
inline bool operator==(const CCompactString& a, const std::string& b) noexcept { return a.view() == std::string_view(b); }
inline bool operator==(const std::string& a, const CCompactString& b) noexcept { return b == a; }
inline bool operator==(const CCompactString& a, const char* b) noexcept { return a.view() == std::string_view(b); }
inline bool operator==(const char* a, const CCompactString& b) noexcept { return b == a; }
inline bool operator!=(const CCompactString& a, const CCompactString& b) noexcept { return !(a == b); }
inline bool operator!=(const CCompactString& a, const std::string& b) noexcept { return !(a == b); }
inline bool operator!=(const std::string& a, const CCompactString& b) noexcept { return !(a == b); }
inline bool operator!=(const CCompactString& a, const char* b) noexcept { return !(a == b); }
inline bool operator!=(const char* a, const CCompactString& b) noexcept { return !(a == b); }
inline bool operator<(const CCompactString& a, const CCompactString& b) noexcept { return a.view() < b.view(); }

inline std::string operator+(const std::string& a, const CCompactString& b) {
  std::string out = a;
  out += b.view();
  return out;
}
inline std::string operator+(const char* a, const CCompactString& b) { return std::string(a) + b; }
inline std::string operator+(const CCompactString& a, const std::string& b) {
  std::string out = a.str();
  out += b;
  return out;
}
inline std::string operator+(const CCompactString& a, const char* b) { return a + std::string(b); }

inline std::ostream& operator<<(std::ostream& out, const CCompactString& text) { return out << text.view(); }
