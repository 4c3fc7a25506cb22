#include "preproc/local_renaming.h"

#include <algorithm>

#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <utility>

#include "preproc/ordered_list.h"

// The locals of a macro read backwards from their "@": a trie of the names
// without "@", reversed. No local ends another (the definition refuses
// that), so a name's last node has no name below it and at most one local
// ends where an "@" stands.
struct SLocalTrie {
  std::unordered_map<uint64_t, int32_t> edges;  // node * 256 + byte -> node
  std::vector<int32_t> local;                   // per node: the local ending there, or -1
  bool apart = true;                            // no local ends another
  bool nameInert = true;                        // no local can end at an "@" of a new name

  int32_t Child(int32_t node, unsigned char c) const {
    const auto found = edges.find(static_cast<uint64_t>(node) * 256 + c);
    return found == edges.end() ? -1 : found->second;
  }
};

namespace {

SLocalTrie BuildTrie(const std::vector<std::string>& locals) {
  SLocalTrie trie;
  trie.local.push_back(-1);
  for (size_t i = 0; i < locals.size(); ++i) {
    const std::string& text = locals[i];
    if (text.size() < 2 || text.back() != '@' || text.find('@') != text.size() - 1) {
      trie.apart = false;
      continue;
    }
    int32_t node = 0;
    for (size_t k = text.size() - 1; k-- > 0;) {
      if (trie.local[static_cast<size_t>(node)] >= 0) trie.apart = false;
      const uint64_t key = static_cast<uint64_t>(node) * 256 + static_cast<unsigned char>(text[k]);
      const auto found = trie.edges.find(key);
      if (found != trie.edges.end()) {
        node = found->second;
      } else {
        const int32_t next = static_cast<int32_t>(trie.local.size());
        trie.edges.emplace(key, next);
        trie.local.push_back(-1);
        node = next;
      }
    }
    if (trie.local[static_cast<size_t>(node)] >= 0) trie.apart = false;
    // A node with a child is where a longer name goes on.
    if (static_cast<size_t>(node) + 1 < trie.local.size()) {
      for (int c = 0; c < 256 && trie.apart; ++c) {
        if (trie.Child(node, static_cast<unsigned char>(c)) >= 0) trie.apart = false;
      }
    }
    trie.local[static_cast<size_t>(node)] = static_cast<int32_t>(i);
  }
  return trie;
}

// Whether no local can end at an "@" of the macro's name inside a new name
// ("__" NAME "_" number "__" local): the text before such an "@" within the
// new name, "__" and the name up to it, neither ends with a local's name
// nor is the end of one (a local that would reach into the text before the
// new name). Then the "@"s of the new names are text like any other, as in
// the new names of a macro whose name has none. The walk back from an "@"
// stops at the "@" before it, as no local's name holds one, so the check
// costs the name's length.
bool NameAtsInert(const SLocalTrie& trie, const std::string& name) {
  const std::string text = "__" + name;
  for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    int32_t node = 0;
    for (size_t k = at; k-- > 0;) {
      node = trie.Child(node, static_cast<unsigned char>(text[k]));
      if (node < 0) break;
      if (trie.local[static_cast<size_t>(node)] >= 0) return false;
    }
    // The whole text before the "@" read: a longer local could go on into
    // the text before the new name.
    if (node > 0) return false;
  }
  return true;
}

// The new names of one expansion, made when first needed.
class CRenamedLocals {
 public:
  CRenamedLocals(const SMacroDefinition& macro, int64_t counter) : macro_(macro), counter_(counter) {}
  const std::string& Get(size_t index) {
    auto found = names_.find(index);
    if (found == names_.end()) {
      found = names_.emplace(index, RenamedLocal(macro_, macro_.locals[index],
                                                 counter_ + static_cast<int64_t>(index))).first;
    }
    return found->second;
  }
  // Whether the new name of local `index` holds the local itself: the
  // search then goes on behind each new name.
  bool GoesOnBehind(size_t index) {
    auto found = onBehind_.find(index);
    if (found == onBehind_.end()) {
      found = onBehind_.emplace(index, Get(index).find(macro_.locals[index]) != std::string::npos).first;
    }
    return found->second;
  }

 private:
  const SMacroDefinition& macro_;
  const int64_t counter_;
  std::unordered_map<size_t, std::string> names_;
  std::unordered_map<size_t, bool> onBehind_;
};

// All locals of one line at once. Each "@" of the line is the end of at
// most one local at any time: the one whose name the text before it ends
// with. The line is kept as a list of pieces (text and the "@"s still
// there), and the replacements are made in the order of the local-by-local
// search: by local, then from left to right. A replacement changes what ends
// at the next "@" only, and at the "@"s of the new name, which are looked at
// again then. Where a local can end at an "@" of a new name, those of its
// "@"s that may be renamed are pieces of their own, put in their order among
// the others (MayBeReplaced); the rest of a new name is text like any other.
class CLineRenaming {
 public:
  CLineRenaming(const SLocalTrie& trie, const SMacroDefinition& macro, CRenamedLocals& renamed)
      : trie_(trie), locals_(macro.locals), renamed_(renamed) {
    if (trie.nameInert) return;
    const std::string text = "__" + macro.name;
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) nameAts_.push_back(at);
  }

  // False when the line would grow by more than `room`.
  bool Run(std::string& line, uint64_t& room) {
    pieces_.clear();
    first_ = -1;
    atPiece_.clear();
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '@') continue;
      if (i > start) InsertPiece(Last(), line.data() + start, i - start, -1);
      atPiece_.push_back(InsertPiece(Last(), line.data() + i, 1, static_cast<int32_t>(atPiece_.size())));
      start = i + 1;
    }
    if (start < line.size()) InsertPiece(Last(), line.data() + start, line.size() - start, -1);
    const size_t ats = atPiece_.size();
    if (ats == 0) return true;
    order_.Reset(ats);
    ending_.assign(ats, -1);
    events_ = {};
    for (size_t k = 0; k < ats; ++k) {
      ending_[k] = LocalEndingAt(static_cast<int32_t>(k));
      if (ending_[k] >= 0) events_.emplace(ending_[k], static_cast<int32_t>(k));
    }
    uint64_t grown = 0;
    std::vector<int32_t> due;
    std::vector<int32_t> now;  // this local's "@"s to replace next, the leftmost last
    while (!events_.empty()) {
      const int32_t local = events_.top().first;
      due.clear();
      for (; !events_.empty() && events_.top().first == local; events_.pop()) due.push_back(events_.top().second);
      std::sort(due.begin(), due.end(), [&](int32_t a, int32_t b) { return order_.Label(a) < order_.Label(b); });
      const std::string& name = renamed_.Get(static_cast<size_t>(local));
      const std::string& text = locals_[static_cast<size_t>(local)];
      // Where the new name holds the local, the search goes on behind it:
      // an occurrence that begins within the new name is not replaced.
      const bool goOnBehind = renamed_.GoesOnBehind(static_cast<size_t>(local));
      local_ = local;
      for (const int32_t at : due) {
        now.assign(1, at);
        while (!now.empty()) {
          const int32_t k = now.back();
          now.pop_back();
          // Replaced since it was found; the local ending at an "@" that is
          // still there does not change.
          if (atPiece_[static_cast<size_t>(k)] < 0) continue;
          grown += name.size() - text.size();
          if (grown > room) return false;
          const std::pair<int32_t, int32_t> changed = Replace(k, text.size() - 1, name);
          // The changed "@"s stand before any other of this local's:
          // those of this local among them are replaced first.
          const size_t pushed = now.size();
          for (int32_t c = changed.first; c != COrderedList::kNone; c = c == changed.second ? COrderedList::kNone : order_.Next(c)) {
            const int32_t ending = ending_[static_cast<size_t>(c)] = LocalEndingAt(c);
            if (ending > local) events_.emplace(ending, c);
            if (ending == local && !goOnBehind) now.push_back(c);
          }
          std::reverse(now.begin() + static_cast<std::ptrdiff_t>(pushed), now.end());
        }
      }
    }
    room -= grown;
    std::string out;
    out.reserve(line.size() + grown);
    for (int32_t p = first_; p >= 0; p = pieces_[static_cast<size_t>(p)].next) {
      out.append(pieces_[static_cast<size_t>(p)].text, pieces_[static_cast<size_t>(p)].length);
    }
    line = std::move(out);
    return true;
  }

 private:
  struct SPiece {
    const char* text;
    size_t length;
    int32_t at;  // the number of the "@" this piece is, or -1 for text
    int32_t previous;
    int32_t next;
  };

  int32_t Last() const { return pieces_.empty() ? -1 : static_cast<int32_t>(pieces_.size()) - 1; }

  // Puts a piece behind piece `after` (-1: at the front), and returns its
  // index.
  int32_t InsertPiece(int32_t after, const char* text, size_t length, int32_t at) {
    const int32_t index = static_cast<int32_t>(pieces_.size());
    const int32_t next = after >= 0 ? pieces_[static_cast<size_t>(after)].next : first_;
    pieces_.push_back({text, length, at, after, next});
    if (after >= 0) {
      pieces_[static_cast<size_t>(after)].next = index;
    } else {
      first_ = index;
    }
    if (next >= 0) pieces_[static_cast<size_t>(next)].previous = index;
    return index;
  }

  // Reads the text backwards through the trie, from the first `length`
  // characters of piece `p` on to the pieces before it: the local found
  // first, or -1. `stoppedAt` is the "@" still there at which the reading
  // stopped with a name still possible (-1 where it ended otherwise), and
  // `node` where in the trie it stopped.
  int32_t ReadBack(int32_t p, size_t length, int32_t& stoppedAt, int32_t& node) const {
    node = 0;
    stoppedAt = -1;
    for (; p >= 0; p = pieces_[static_cast<size_t>(p)].previous) {
      const SPiece& piece = pieces_[static_cast<size_t>(p)];
      if (piece.at >= 0) {
        stoppedAt = piece.at;
        return -1;
      }
      for (size_t i = length; i-- > 0;) {
        node = trie_.Child(node, static_cast<unsigned char>(piece.text[i]));
        if (node < 0) return -1;
        const int32_t local = trie_.local[static_cast<size_t>(node)];
        if (local >= 0) return local;
      }
      if (piece.previous >= 0) length = pieces_[static_cast<size_t>(piece.previous)].length;
    }
    return -1;
  }

  // The local whose name the text before "@" number `k` ends with, or -1.
  int32_t LocalEndingAt(int32_t k) const {
    const int32_t p = pieces_[static_cast<size_t>(atPiece_[static_cast<size_t>(k)])].previous;
    int32_t stoppedAt = -1;
    int32_t node = 0;
    return p < 0 ? -1 : ReadBack(p, pieces_[static_cast<size_t>(p)].length, stoppedAt, node);
  }

  // Whether an "@" at which `ending` ends is replaced in its turn: a later
  // local's, or the one being replaced where the search does not go on
  // behind its new names.
  bool ReplacedLater(int32_t ending, int32_t phase) {
    return ending > phase || (ending == phase && !renamed_.GoesOnBehind(static_cast<size_t>(phase)));
  }

  // Whether the "@" at `offset` of a new name, the text before it up to the
  // end of piece `p`, may ever be replaced, and so must be an "@" of its own
  // in the line. Elsewhere it stays text, where the trie stops as it stops
  // at any "@". An "@" at which a local ends now keeps it. One at which none
  // does may get one only where reading back stopped at an "@" that is
  // replaced later: where that "@" has a local, its new name is known, and
  // the local that will end then is read on through the new name's end.
  bool MayBeReplaced(int32_t p, size_t length, int32_t& ending) {
    int32_t stoppedAt = -1;
    int32_t node = 0;
    ending = ReadBack(p, length, stoppedAt, node);
    if (ending >= 0) return ReplacedLater(ending, local_);
    if (stoppedAt < 0) return false;
    const int32_t before = ending_[static_cast<size_t>(stoppedAt)];
    if (before < 0) return true;  // an "@" that may get a local in turn
    if (!ReplacedLater(before, local_)) return false;
    const std::string& name = renamed_.Get(static_cast<size_t>(before));
    for (size_t i = name.size(); i-- > nameAts_.back() + 1;) {
      node = trie_.Child(node, static_cast<unsigned char>(name[i]));
      if (node < 0) return false;
      const int32_t then = trie_.local[static_cast<size_t>(node)];
      if (then >= 0) return ReplacedLater(then, before);
    }
    return true;  // read up to an "@" of that name: it may be replaced too
  }

  // Replaces the `nameLength` characters before "@" number `k` and the "@"
  // by `name`. Returns the first and the last "@" whose local may have
  // changed: those of the new name made "@"s of the line, and the next one
  // (none: -1).
  std::pair<int32_t, int32_t> Replace(int32_t k, size_t nameLength, const std::string& name) {
    const int32_t atIndex = atPiece_[static_cast<size_t>(k)];
    size_t left = nameLength;
    while (left > 0) {
      const int32_t p = pieces_[static_cast<size_t>(atIndex)].previous;
      SPiece& piece = pieces_[static_cast<size_t>(p)];
      if (piece.length > left) {
        piece.length -= left;
        break;
      }
      left -= piece.length;
      pieces_[static_cast<size_t>(atIndex)].previous = piece.previous;
      if (piece.previous >= 0) {
        pieces_[static_cast<size_t>(piece.previous)].next = atIndex;
      } else {
        first_ = atIndex;
      }
    }
    const int32_t after = order_.Next(k);
    atPiece_[static_cast<size_t>(k)] = -1;
    SPiece& at = pieces_[static_cast<size_t>(atIndex)];
    at.text = name.data();
    at.length = name.size();
    at.at = -1;
    // The "@"s of the new name that may be replaced, each a piece, with the
    // text up to the next one behind it.
    int32_t piece = atIndex;
    size_t pieceStart = 0;  // where in the name piece `piece` begins
    int32_t previousAt = k;
    int32_t firstNew = COrderedList::kNone;
    for (const size_t offset : nameAts_) {
      int32_t ending = -1;
      if (!MayBeReplaced(piece, offset - pieceStart, ending)) continue;
      pieces_[static_cast<size_t>(piece)].length = offset - pieceStart;
      const int32_t id = order_.InsertAfter(previousAt);
      piece = InsertPiece(piece, name.data() + offset, 1, id);
      atPiece_.push_back(piece);
      ending_.push_back(ending);
      piece = InsertPiece(piece, name.data() + offset + 1, name.size() - offset - 1, -1);
      pieceStart = offset + 1;
      if (firstNew == COrderedList::kNone) firstNew = id;
      previousAt = id;
    }
    order_.Remove(k);
    if (firstNew == COrderedList::kNone) return {after, after};
    return {firstNew, after != COrderedList::kNone ? after : previousAt};
  }

  const SLocalTrie& trie_;
  const std::vector<std::string>& locals_;
  CRenamedLocals& renamed_;
  std::vector<size_t> nameAts_;  // the "@"s of a new name, where a local can end at them
  std::vector<SPiece> pieces_;
  int32_t first_ = -1;
  std::vector<int32_t> atPiece_;  // per "@": its piece, or -1 once replaced
  std::vector<int32_t> ending_;
  int32_t local_ = -1;  // the local being replaced
  COrderedList order_;
  using Event = std::pair<int32_t, int32_t>;  // local, "@"
  std::priority_queue<Event, std::vector<Event>, std::greater<Event>> events_;
};

// Failure function of `pattern` for the search below.
std::vector<size_t> Borders(const std::string& pattern) {
  std::vector<size_t> border(pattern.size(), 0);
  for (size_t i = 1, k = 0; i < pattern.size(); ++i) {
    while (k > 0 && pattern[i] != pattern[k]) k = border[k - 1];
    if (pattern[i] == pattern[k]) ++k;
    border[i] = k;
  }
  return border;
}

// One local in one line, for lists of locals that the trie cannot take
// (one local ends another): the leftmost occurrence first, and the text of
// each new name read again as part of the line unless it holds the
// local itself. False when the line would grow by more than `room`.
bool RenameOneLocal(std::string& line, const std::string& local, const std::string& name, uint64_t& room) {
  if (local.empty() || line.find(local) == std::string::npos) return true;
  const bool resumeAfter = name.find(local) != std::string::npos;
  const std::vector<size_t> border = Borders(local);
  std::string out;
  std::vector<size_t> states;  // the search state after each character of `out`
  std::vector<size_t> frames;  // read positions in `name` of the new names being read
  size_t linePos = 0;
  size_t state = 0;
  uint64_t grown = 0;
  for (;;) {
    char c;
    while (!frames.empty() && frames.back() >= name.size()) frames.pop_back();
    if (!frames.empty()) {
      c = name[frames.back()++];
    } else if (linePos < line.size()) {
      c = line[linePos++];
    } else {
      break;
    }
    while (state > 0 && local[state] != c) state = border[state - 1];
    if (local[state] == c) ++state;
    out.push_back(c);
    if (!resumeAfter) states.push_back(state);
    if (state < local.size()) continue;
    grown += name.size() - local.size();
    if (grown > room) return false;
    out.resize(out.size() - local.size());
    if (resumeAfter) {
      out += name;
      state = 0;
    } else {
      states.resize(out.size());
      state = states.empty() ? 0 : states.back();
      frames.push_back(0);
    }
  }
  room -= grown;
  line = std::move(out);
  return true;
}

}  // namespace

std::string RenamedLocal(const SMacroDefinition& macro, const std::string& local, int64_t number) {
  return "__" + macro.name + "_" + std::to_string(number) + "__" + local.substr(0, local.size() - 1);
}

bool RenameMacroLocals(const SMacroDefinition& macro, int64_t counter, std::vector<std::string>& lines,
                       uint64_t room) {
  if (macro.locals.empty()) return true;
  // Every local ends in "@": a line without one keeps its text.
  bool anyAt = false;
  for (const std::string& line : lines) anyAt = anyAt || line.find('@') != std::string::npos;
  if (!anyAt) return true;
  CRenamedLocals renamed(macro, counter);
  if (!macro.localTrie) {
    SLocalTrie trie = BuildTrie(macro.locals);
    trie.nameInert = NameAtsInert(trie, macro.name);
    macro.localTrie = std::make_shared<const SLocalTrie>(std::move(trie));
  }
  const SLocalTrie& trie = *macro.localTrie;
  if (trie.apart) {
    // The lines are renamed one by one: a replacement changes only the
    // line it is made in.
    CLineRenaming renaming(trie, macro, renamed);
    for (std::string& line : lines) {
      if (line.find('@') != std::string::npos && !renaming.Run(line, room)) return false;
    }
    return true;
  }
  // Locals of which one ends another, which the definition refuses: the
  // search local by local.
  for (size_t i = 0; i < macro.locals.size(); ++i) {
    for (std::string& line : lines) {
      if (!RenameOneLocal(line, macro.locals[i], renamed.Get(i), room)) return false;
    }
  }
  return true;
}
