#include "preproc/local_renaming.h"

#include <functional>
#include <memory>
#include <queue>
#include <unordered_map>
#include <utility>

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

 private:
  const SMacroDefinition& macro_;
  const int64_t counter_;
  std::unordered_map<size_t, std::string> names_;
};

// All locals of one line at once. Each "@" of the line is the end of at
// most one local at any time: the one whose name the text before it ends
// with. The line is kept as a list of pieces (text and the "@" still there),
// and the replacements are made in the order of the local-by-local search:
// by local, then from left to right. A replacement changes what ends at the
// next "@" only, which is looked at again then.
class CLineRenaming {
 public:
  CLineRenaming(const SLocalTrie& trie, const std::vector<std::string>& locals, CRenamedLocals& renamed)
      : trie_(trie), locals_(locals), renamed_(renamed) {}

  // False when the line would grow by more than `room`.
  bool Run(std::string& line, uint64_t& room) {
    pieces_.clear();
    atPiece_.clear();
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '@') continue;
      if (i > start) Append(line.data() + start, i - start, -1);
      atPiece_.push_back(Append(line.data() + i, 1, static_cast<int32_t>(atPiece_.size())));
      start = i + 1;
    }
    if (start < line.size()) Append(line.data() + start, line.size() - start, -1);
    const size_t ats = atPiece_.size();
    if (ats == 0) return true;
    nextAlive_.resize(ats + 1);
    for (size_t k = 0; k <= ats; ++k) nextAlive_[k] = k;
    ending_.assign(ats, -1);
    using Event = std::pair<int32_t, size_t>;  // local, "@"
    std::priority_queue<Event, std::vector<Event>, std::greater<Event>> events;
    for (size_t k = 0; k < ats; ++k) {
      ending_[k] = LocalEndingAt(k);
      if (ending_[k] >= 0) events.emplace(ending_[k], k);
    }
    uint64_t grown = 0;
    while (!events.empty()) {
      const auto [local, at] = events.top();
      events.pop();
      if (NextAlive(at) != at || ending_[at] != local) continue;
      const std::string& name = renamed_.Get(static_cast<size_t>(local));
      grown += name.size() - locals_[static_cast<size_t>(local)].size();
      if (grown > room) return false;
      Replace(at, locals_[static_cast<size_t>(local)].size() - 1, name);
      const size_t next = NextAlive(at + 1);
      if (next >= ats) continue;
      ending_[next] = LocalEndingAt(next);
      if (ending_[next] >= local) events.emplace(ending_[next], next);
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
    int32_t at;  // the index of the "@" this piece is, or -1 for text
    int32_t previous;
    int32_t next;
  };

  int32_t Append(const char* text, size_t length, int32_t at) {
    const int32_t index = static_cast<int32_t>(pieces_.size());
    const int32_t previous = index - 1;
    pieces_.push_back({text, length, at, previous, -1});
    if (previous >= 0) pieces_[static_cast<size_t>(previous)].next = index;
    first_ = 0;
    return index;
  }

  // The first "@" from `k` on that is still there (the number of "@" when
  // none is).
  size_t NextAlive(size_t k) {
    size_t root = k;
    while (nextAlive_[root] != root) root = nextAlive_[root];
    while (nextAlive_[k] != root) {
      const size_t up = nextAlive_[k];
      nextAlive_[k] = root;
      k = up;
    }
    return root;
  }

  // The local whose name the text before "@" number `k` ends with, or -1.
  int32_t LocalEndingAt(size_t k) const {
    int32_t node = 0;
    for (int32_t p = pieces_[static_cast<size_t>(atPiece_[k])].previous; p >= 0;
         p = pieces_[static_cast<size_t>(p)].previous) {
      const SPiece& piece = pieces_[static_cast<size_t>(p)];
      if (piece.at >= 0) return -1;
      for (size_t i = piece.length; i-- > 0;) {
        node = trie_.Child(node, static_cast<unsigned char>(piece.text[i]));
        if (node < 0) return -1;
        const int32_t local = trie_.local[static_cast<size_t>(node)];
        if (local >= 0) return local;
      }
    }
    return -1;
  }

  // Replaces the `nameLength` characters before "@" number `k` and the "@"
  // by `name`.
  void Replace(size_t k, size_t nameLength, const std::string& name) {
    const int32_t atIndex = atPiece_[k];
    SPiece& at = pieces_[static_cast<size_t>(atIndex)];
    size_t left = nameLength;
    while (left > 0) {
      const int32_t p = at.previous;
      SPiece& piece = pieces_[static_cast<size_t>(p)];
      if (piece.length > left) {
        piece.length -= left;
        break;
      }
      left -= piece.length;
      at.previous = piece.previous;
      if (piece.previous >= 0) {
        pieces_[static_cast<size_t>(piece.previous)].next = atIndex;
      } else {
        first_ = atIndex;
      }
    }
    at.text = name.data();
    at.length = name.size();
    at.at = -1;
    nextAlive_[k] = k + 1;
  }

  const SLocalTrie& trie_;
  const std::vector<std::string>& locals_;
  CRenamedLocals& renamed_;
  std::vector<SPiece> pieces_;
  int32_t first_ = -1;
  std::vector<int32_t> atPiece_;
  std::vector<size_t> nextAlive_;
  std::vector<int32_t> ending_;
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

// One local in one line, for the macros whose locals the trie cannot take
// (a local that ends at an "@" of the macro's name): the leftmost occurrence first, and the
// text of each new name read again as part of the line unless it holds the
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
  if (trie.apart && trie.nameInert) {
    // No local ends at an "@" of a new name: the locals of one line never
    // meet those of another, and each replacement takes one "@" away.
    CLineRenaming renaming(trie, macro.locals, renamed);
    for (std::string& line : lines) {
      if (line.find('@') != std::string::npos && !renaming.Run(line, room)) return false;
    }
    return true;
  }
  for (size_t i = 0; i < macro.locals.size(); ++i) {
    for (std::string& line : lines) {
      if (!RenameOneLocal(line, macro.locals[i], renamed.Get(i), room)) return false;
    }
  }
  return true;
}
