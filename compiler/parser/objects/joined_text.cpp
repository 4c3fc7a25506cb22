#include "parser/objects/joined_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <ostream>
#include <vector>

// A part is a leaf (its characters follow it in the same block) or a join
// of two parts. Parts are counted references: a text, and every join that
// holds a part, owns one.
struct CJoinedText::SPart {
  std::size_t length;
  std::uint32_t refs;
  bool joined;
};

namespace {

using SPart = CJoinedText::SPart;

// The first characters of a text, kept in every join: the shortened name
// of an object's record reads them without walking down the join's heads,
// which in a left-nested sum are as many as its operators.
constexpr std::size_t kFrontLength = 32;

struct SJoin {
  SPart part;
  SPart* head;
  SPart* tail;
  char front[kFrontLength];
};

// Two leaves that together are this short become one leaf: the
// punctuation a level adds ("(", ",", "=") then costs no join of its own.
constexpr std::size_t kSmallLeaf = 24;

std::size_t gPartCount = 0;
std::size_t gCharacterCount = 0;

char* Characters(SPart* leaf) { return reinterpret_cast<char*>(leaf + 1); }
const char* Characters(const SPart* leaf) { return reinterpret_cast<const char*>(leaf + 1); }
SJoin* AsJoin(SPart* part) { return reinterpret_cast<SJoin*>(part); }
const SJoin* AsJoin(const SPart* part) { return reinterpret_cast<const SJoin*>(part); }

SPart* NewLeaf(const char* first, std::size_t length) {
  void* block = ::operator new(sizeof(SPart) + length);
  SPart* leaf = new (block) SPart{length, 1, false};
  if (length != 0) std::memcpy(Characters(leaf), first, length);
  ++gPartCount;
  gCharacterCount += length;
  return leaf;
}

// The first min(length, kFrontLength) characters of `part`.
const char* Front(const SPart* part) { return part->joined ? AsJoin(part)->front : Characters(part); }

SPart* NewJoin(SPart* head, SPart* tail) {
  SJoin* join = new SJoin{SPart{head->length + tail->length, 1, true}, head, tail, {}};
  const std::size_t fromHead = std::min(head->length, kFrontLength);
  std::memcpy(join->front, Front(head), fromHead);
  std::memcpy(join->front + fromHead, Front(tail), std::min(tail->length, kFrontLength - fromHead));
  ++head->refs;
  ++tail->refs;
  ++gPartCount;
  return &join->part;
}

void Free(SPart* part) {
  --gPartCount;
  if (part->joined) {
    delete AsJoin(part);
  } else {
    gCharacterCount -= part->length;
    part->~SPart();
    ::operator delete(part);
  }
}

// Drops one reference to `part` and frees what no one holds any more. The
// joins freed on the way hold the parts still to be dropped, so a chain of
// any length is released without a stack.
void Release(SPart* part) {
  SJoin* pending = nullptr;  // freed joins: head = the tail still to drop, tail = next
  for (;;) {
    while (part != nullptr) {
      if (--part->refs != 0) break;
      if (!part->joined) {
        Free(part);
        break;
      }
      SJoin* join = AsJoin(part);
      part = join->head;
      join->head = join->tail;
      join->tail = reinterpret_cast<SPart*>(pending);
      pending = join;
    }
    if (pending == nullptr) return;
    SJoin* next = pending;
    pending = reinterpret_cast<SJoin*>(next->tail);
    part = next->head;
    Free(&next->part);
  }
}

// Calls visit(characters, length) for the leaves of `root` in order, until a
// visit returns false; returns whether every visit returned true.
template <typename VisitT>
bool VisitLeaves(const SPart* root, VisitT visit) {
  if (root == nullptr) return true;
  // Most texts are one leaf: no stack for them.
  if (!root->joined) return root->length == 0 || visit(Characters(root), root->length);
  std::vector<const SPart*> stack;
  stack.reserve(16);
  stack.push_back(root);
  while (!stack.empty()) {
    const SPart* part = stack.back();
    stack.pop_back();
    while (part->joined) {
      stack.push_back(AsJoin(part)->tail);
      part = AsJoin(part)->head;
    }
    if (part->length != 0 && !visit(Characters(part), part->length)) return false;
  }
  return true;
}

}  // namespace

CJoinedText::CJoinedText(const std::string& text) : CJoinedText(text.data(), text.data() + text.size()) {}

CJoinedText::CJoinedText(const char* text) : CJoinedText(text, text + std::strlen(text)) {}

CJoinedText::CJoinedText(const char* first, const char* last) {
  if (last > first) part_ = NewLeaf(first, static_cast<std::size_t>(last - first));
}

CJoinedText::CJoinedText(const CJoinedText& other) noexcept : part_(other.part_) {
  if (part_ != nullptr) ++part_->refs;
}

CJoinedText::CJoinedText(CJoinedText&& other) noexcept : part_(other.part_) { other.part_ = nullptr; }

CJoinedText& CJoinedText::operator=(const CJoinedText& other) noexcept {
  if (other.part_ != nullptr) ++other.part_->refs;
  if (part_ != nullptr) Release(part_);
  part_ = other.part_;
  return *this;
}

CJoinedText& CJoinedText::operator=(CJoinedText&& other) noexcept {
  if (this != &other) {
    if (part_ != nullptr) Release(part_);
    part_ = other.part_;
    other.part_ = nullptr;
  }
  return *this;
}

CJoinedText::~CJoinedText() {
  if (part_ != nullptr) Release(part_);
}

std::size_t CJoinedText::size() const noexcept { return part_ == nullptr ? 0 : part_->length; }

CJoinedText& CJoinedText::operator+=(const CJoinedText& tail) {
  if (tail.part_ == nullptr) return *this;
  if (part_ == nullptr) return *this = tail;
  SPart* joined = nullptr;
  if (!part_->joined && !tail.part_->joined && part_->length + tail.part_->length <= kSmallLeaf) {
    char buffer[kSmallLeaf];
    std::memcpy(buffer, Characters(part_), part_->length);
    std::memcpy(buffer + part_->length, Characters(tail.part_), tail.part_->length);
    joined = NewLeaf(buffer, part_->length + tail.part_->length);
  } else {
    joined = NewJoin(part_, tail.part_);
  }
  Release(part_);
  part_ = joined;
  return *this;
}

CJoinedText operator+(CJoinedText head, const CJoinedText& tail) {
  head += tail;
  return head;
}

std::string CJoinedText::str() const {
  std::string text;
  AppendTo(text);
  return text;
}

std::string CJoinedText::Prefix(std::size_t count) const {
  std::string text;
  if (count > size()) count = size();
  if (count <= kFrontLength) return count == 0 ? text : std::string(Front(part_), count);
  text.reserve(count);
  VisitLeaves(part_, [&](const char* characters, std::size_t length) {
    const std::size_t take = std::min(length, count - text.size());
    text.append(characters, take);
    return text.size() < count;
  });
  return text;
}

void CJoinedText::AppendTo(std::string& out) const {
  out.reserve(out.size() + size());
  VisitLeaves(part_, [&](const char* characters, std::size_t length) {
    out.append(characters, length);
    return true;
  });
}

bool CJoinedText::Equals(const char* text, std::size_t length) const {
  if (length != size()) return false;
  std::size_t at = 0;
  return VisitLeaves(part_, [&](const char* characters, std::size_t count) {
    const bool same = std::memcmp(characters, text + at, count) == 0;
    at += count;
    return same;
  });
}

void CJoinedText::WriteTo(std::ostream& out) const {
  VisitLeaves(part_, [&](const char* characters, std::size_t length) {
    out.write(characters, static_cast<std::streamsize>(length));
    return true;
  });
}

std::ostream& operator<<(std::ostream& out, const CJoinedText& text) {
  text.WriteTo(out);
  return out;
}

std::size_t JoinedTextPartCount() { return gPartCount; }
std::size_t JoinedTextCharacterCount() { return gCharacterCount; }
