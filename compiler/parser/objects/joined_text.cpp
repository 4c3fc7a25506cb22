#include "parser/objects/joined_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <ostream>
#include <vector>

// A part is a leaf (its characters follow it in the same block), a join of
// two parts, or a join of a part and a few characters kept in the join
// itself. Parts are counted references: a text, and every join that holds a
// part, owns one.
enum class EPartKind : std::uint8_t { kLeaf, kJoin, kShortTailJoin };

struct CJoinedText::SPart {
  std::size_t length;
  std::uint32_t refs;
  EPartKind kind;
  std::uint8_t tailLength;  // a short-tail join's own characters; 0 for the other kinds
};

namespace {

using SPart = CJoinedText::SPart;

// The first characters of a text, found from every join without walking
// down its heads: the shortened name of an object's record reads them, and
// a left-nested sum has as many heads as operators. A join whose head is
// at least this long shares the head's front; a join with a shorter head
// keeps a copy of its own after it in its block.
constexpr std::size_t kFrontLength = 32;

struct SJoin {
  SPart part;
  SPart* head;
  SPart* tail;
  const char* front;
};

// A tail this short is copied into the join, in the room of the tail
// pointer: each level of a sum of short operands ("+a") then costs one
// block instead of a join and a leaf.
constexpr std::size_t kShortTail = sizeof(SPart*);

struct SShortTailJoin {
  SPart part;
  SPart* head;
  char tail[kShortTail];
  const char* front;
};

static_assert(sizeof(SShortTailJoin) == sizeof(SJoin), "both joins take blocks of one size");

// Two leaves that together are this short become one leaf: the
// punctuation a level adds ("(", ",", "=") then costs no join of its own.
constexpr std::size_t kSmallLeaf = 24;

// Parts alive, and the characters held by leaves and short tails (the
// fronts are copies and are not counted).
std::size_t gPartCount = 0;
std::size_t gCharacterCount = 0;

char* Characters(SPart* leaf) { return reinterpret_cast<char*>(leaf + 1); }
const char* Characters(const SPart* leaf) { return reinterpret_cast<const char*>(leaf + 1); }
SJoin* AsJoin(SPart* part) { return reinterpret_cast<SJoin*>(part); }
const SJoin* AsJoin(const SPart* part) { return reinterpret_cast<const SJoin*>(part); }
SShortTailJoin* AsShortTailJoin(SPart* part) { return reinterpret_cast<SShortTailJoin*>(part); }
const SShortTailJoin* AsShortTailJoin(const SPart* part) { return reinterpret_cast<const SShortTailJoin*>(part); }

SPart* NewLeaf(const char* first, std::size_t length) {
  void* block = ::operator new(sizeof(SPart) + length);
  SPart* leaf = new (block) SPart{length, 1, EPartKind::kLeaf, 0};
  if (length != 0) std::memcpy(Characters(leaf), first, length);
  ++gPartCount;
  gCharacterCount += length;
  return leaf;
}

// The first min(length, kFrontLength) characters of `part`.
const char* Front(const SPart* part) {
  switch (part->kind) {
    case EPartKind::kJoin:
      return AsJoin(part)->front;
    case EPartKind::kShortTailJoin:
      return AsShortTailJoin(part)->front;
    case EPartKind::kLeaf:
      break;
  }
  return Characters(part);
}

// A block for a join (both kinds are of one size) whose head is `head`,
// with room for a front of its own when the head is shorter than one.
void* JoinBlock(const SPart* head) {
  return ::operator new(sizeof(SJoin) + (head->length < kFrontLength ? kFrontLength : 0));
}

// The front of a join made in `block` of `head` followed by `tail`: the
// head's own, or the first characters of both copied after the join.
const char* JoinFront(void* block, const SPart* head, const char* tail, std::size_t tailLength) {
  if (head->length >= kFrontLength) return Front(head);
  char* front = static_cast<char*>(block) + sizeof(SJoin);
  std::memcpy(front, Front(head), head->length);
  std::memcpy(front + head->length, tail, std::min(tailLength, kFrontLength - head->length));
  return front;
}

SPart* NewJoin(SPart* head, SPart* tail) {
  void* block = JoinBlock(head);
  const char* front = JoinFront(block, head, Front(tail), tail->length);
  SJoin* join = new (block) SJoin{SPart{head->length + tail->length, 1, EPartKind::kJoin, 0}, head, tail, front};
  ++head->refs;
  ++tail->refs;
  ++gPartCount;
  return &join->part;
}

// `head` followed by `length` (at most kShortTail) characters.
SPart* NewShortTailJoin(SPart* head, const char* tail, std::size_t length) {
  void* block = JoinBlock(head);
  const char* front = JoinFront(block, head, tail, length);
  SShortTailJoin* join = new (block) SShortTailJoin{
      SPart{head->length + length, 1, EPartKind::kShortTailJoin, static_cast<std::uint8_t>(length)}, head, {}, front};
  std::memcpy(join->tail, tail, length);
  ++head->refs;
  ++gPartCount;
  gCharacterCount += length;
  return &join->part;
}

void Free(SPart* part) {
  --gPartCount;
  switch (part->kind) {
    case EPartKind::kJoin:
      AsJoin(part)->~SJoin();
      break;
    case EPartKind::kShortTailJoin:
      gCharacterCount -= part->tailLength;
      AsShortTailJoin(part)->~SShortTailJoin();
      break;
    case EPartKind::kLeaf:
      gCharacterCount -= part->length;
      part->~SPart();
      break;
  }
  ::operator delete(part);
}

// Drops one reference to `part` and frees what no one holds any more. A
// short-tail join holds only its head, which is dropped next; the joins of
// two parts freed on the way hold the tails still to be dropped, so a chain
// of any length is released without a stack.
void Release(SPart* part) {
  SJoin* pending = nullptr;  // freed joins: head = the tail still to drop, tail = next
  for (;;) {
    while (part != nullptr) {
      if (--part->refs != 0) break;
      if (part->kind == EPartKind::kLeaf) {
        Free(part);
        break;
      }
      if (part->kind == EPartKind::kShortTailJoin) {
        SPart* head = AsShortTailJoin(part)->head;
        Free(part);
        part = head;
        continue;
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

// Calls visit(characters, length) for the leaves and short tails of `root`
// in order, until a visit returns false; returns whether every visit
// returned true.
template <typename VisitT>
bool VisitLeaves(const SPart* root, VisitT visit) {
  if (root == nullptr) return true;
  // Most texts are one leaf: no stack for them.
  if (root->kind == EPartKind::kLeaf) return root->length == 0 || visit(Characters(root), root->length);
  // A part still to be read whole, or the short tail of a join whose head
  // has been read.
  struct SStep {
    const SPart* part;
    bool shortTail;
  };
  std::vector<SStep> stack;
  stack.reserve(16);
  stack.push_back({root, false});
  while (!stack.empty()) {
    const SStep step = stack.back();
    stack.pop_back();
    const SPart* part = step.part;
    if (step.shortTail) {
      if (!visit(AsShortTailJoin(part)->tail, part->tailLength)) return false;
      continue;
    }
    for (;;) {
      if (part->kind == EPartKind::kJoin) {
        stack.push_back({AsJoin(part)->tail, false});
        part = AsJoin(part)->head;
      } else if (part->kind == EPartKind::kShortTailJoin) {
        stack.push_back({part, true});
        part = AsShortTailJoin(part)->head;
      } else {
        break;
      }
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
  const SPart* last = tail.part_;
  SPart* joined = nullptr;
  if (part_->kind == EPartKind::kLeaf && last->kind == EPartKind::kLeaf && part_->length + last->length <= kSmallLeaf) {
    char buffer[kSmallLeaf];
    std::memcpy(buffer, Characters(part_), part_->length);
    std::memcpy(buffer + part_->length, Characters(last), last->length);
    joined = NewLeaf(buffer, part_->length + last->length);
  } else if (last->kind == EPartKind::kLeaf && last->length <= kShortTail) {
    joined = NewShortTailJoin(part_, Characters(last), last->length);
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
