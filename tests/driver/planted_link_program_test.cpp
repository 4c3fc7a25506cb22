// The program file named by a symbolic link in a folder that everyone may
// write in and that keeps its files to their owners (the sticky bit, as
// /tmp): the real binary follows the link only where the system would.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "kelcomp_run.h"

namespace {

struct SCompile {
  int status = -1;
  std::string out;
  std::string victim;  // the file the link leads to, after the run
};

// Runs kelcomp in a new sticky folder open to all whose program file
// prog.txt is a link, owned by `linkOwner`, to a file in a folder of its own.
SCompile CompileThroughLink(uid_t linkOwner, bool& skipped) {
  SCompile run;
  skipped = false;
  const std::string dir = kelcomp_run::MakeWorkDirectory("kelcomp_link_");
  if (dir.empty() || chmod(dir.c_str(), 01777) != 0) return run;
  std::ofstream(dir + "/cfg.txt", std::ios::binary) << "[Kelbox]\n[Output]\nprog.txt\n";
  if (mkdir((dir + "/home").c_str(), 0755) != 0) return run;
  std::ofstream(dir + "/home/victim.txt", std::ios::binary) << "previous\n";
  if (symlink((dir + "/home/victim.txt").c_str(), (dir + "/prog.txt").c_str()) != 0) return run;
  if (lchown((dir + "/prog.txt").c_str(), linkOwner, static_cast<gid_t>(-1)) != 0) {
    skipped = true;
    return run;
  }
  run.status = kelcomp_run::RunKelcomp(dir, "--config cfg.txt");
  run.out = kelcomp_run::ReadFile(dir + "/out.txt");
  run.victim = kelcomp_run::ReadFile(dir + "/home/victim.txt");
  std::system(("rm -rf '" + dir + "'").c_str());
  return run;
}

const char kRefused[] = "Datei: prog.txt konnte nicht angelegt werden\n\nEC:8\n Kelcomp wurde mit Fehler beendet.\n";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(PlantedLinkProgram, AnotherUsersLinkIsNotFollowedTheUsersOwnIs) {
  if (geteuid() != 0) GTEST_SKIP() << "a link of another user needs root";
  bool skipped = false;
  const SCompile planted = CompileThroughLink(65534, skipped);
  if (skipped) GTEST_SKIP() << "no lchown here";
  EXPECT_EQ(planted.status, 8);
  EXPECT_TRUE(EndsWith(planted.out, kRefused)) << planted.out;
  EXPECT_EQ(planted.victim, "previous\n");

  const SCompile own = CompileThroughLink(geteuid(), skipped);
  EXPECT_EQ(own.status, 0) << own.out;
  EXPECT_EQ(own.victim.rfind("#\n# Eib-Configuration by ", 0), 0u) << own.victim;
}

}  // namespace
