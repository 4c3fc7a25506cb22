// A text made of parts that are joined without being copied: the text of an
// expression is its operands' texts with the operator between them, and each
// level of the walk adds a join of constant size instead of a copy of
// everything below it. The parts are shared and never change; the whole
// text is spelt out only where it is printed or compared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

class CJoinedText {
 public:
  CJoinedText() noexcept = default;
  CJoinedText(const std::string& text);  // NOLINT: a plain text is a text of one part
  CJoinedText(const char* text);         // NOLINT
  CJoinedText(const char* first, const char* last);
  CJoinedText(const CJoinedText& other) noexcept;
  CJoinedText(CJoinedText&& other) noexcept;
  CJoinedText& operator=(const CJoinedText& other) noexcept;
  CJoinedText& operator=(CJoinedText&& other) noexcept;
  ~CJoinedText();

  std::size_t size() const noexcept;
  bool empty() const noexcept { return size() == 0; }

  // Appends `tail`: one join, whatever the lengths.
  CJoinedText& operator+=(const CJoinedText& tail);

  // The whole text.
  std::string str() const;
  // The first `count` characters (all of them when the text is shorter).
  std::string Prefix(std::size_t count) const;
  // Appends the whole text to `out`.
  void AppendTo(std::string& out) const;
  // Writes the whole text a leaf at a time, never spelt out at once.
  void WriteTo(std::ostream& out) const;
  // Whether the text reads exactly `text`.
  bool Equals(const char* text, std::size_t length) const;
  bool Equals(const std::string& text) const { return Equals(text.data(), text.size()); }

  struct SPart;

 private:
  explicit CJoinedText(SPart* part) noexcept : part_(part) {}

  SPart* part_ = nullptr;  // null: the empty text
};

CJoinedText operator+(CJoinedText head, const CJoinedText& tail);

inline bool operator==(const CJoinedText& a, const std::string& b) { return a.Equals(b); }
inline bool operator==(const std::string& a, const CJoinedText& b) { return b.Equals(a); }
inline bool operator==(const CJoinedText& a, const char* b) { return a.Equals(b, std::char_traits<char>::length(b)); }
inline bool operator==(const char* a, const CJoinedText& b) { return b == a; }
inline bool operator!=(const CJoinedText& a, const std::string& b) { return !a.Equals(b); }
inline bool operator!=(const CJoinedText& a, const char* b) { return !(a == b); }

std::ostream& operator<<(std::ostream& out, const CJoinedText& text);

// The number of parts alive now (leaves and joins) and the characters their
// leaves hold, with the few characters a join keeps in place of a short
// tail; for tests of what a compile keeps.
std::size_t JoinedTextPartCount();
std::size_t JoinedTextCharacterCount();
