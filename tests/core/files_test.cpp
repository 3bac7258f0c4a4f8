/*
 * Checks the file helpers the schedule store writes through. WriteAtomic replaces a file's content
 * whole or not at all, gives a new file mode 0600 and keeps an existing file's mode, follows
 * symbolic links to the real file, and removes its own stale temporaries. TAtomicFile offers the
 * same steps in pieces: Open, any number of Write calls, then Commit or Discard. Failures come
 * back as the path, ": " and ErrnoText of the error. Each test works inside its own TempDir, and
 * ModeOf reads back the permission bits.
 */
#include "core/files.h"
#include "core/sjis.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "support/testutil.h"
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace {

// Masks with 0777 so comparisons see only permission bits, not the file-type bits.
mode_t ModeOf(const std::string& p)
{
    // Zero-initialised, so a failed stat yields mode 0 rather than whatever was on the stack.
    struct stat st
    {
    };
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
}

} // namespace

TEST(Files, AtomicWriteCreatesAndReplaces)
{
    TempDir dir;
    const std::string f = dir.path + "a.sch";
    std::string err;
    // The length 10 is given explicitly because the content holds CR LF and an embedded NUL, where
    // the literal alone would stop.
    ASSERT_TRUE(files::WriteAtomic(f, std::string("one\r\n\0two", 10), &err)) << err;
    // A file that did not exist is created with owner-only read and write.
    EXPECT_EQ(ModeOf(f), 0600u);
    std::string back;
    ASSERT_TRUE(files::ReadAll(f, back));
    EXPECT_EQ(back, std::string("one\r\n\0two", 10));

    // An existing file keeps its mode.
    ::chmod(f.c_str(), 0640);
    // After the chmod to 0640, a rewrite must carry 0640 over to the new content.
    ASSERT_TRUE(files::WriteAtomic(f, "new", &err));
    EXPECT_EQ(ModeOf(f), 0640u);
    ASSERT_TRUE(files::ReadAll(f, back));
    EXPECT_EQ(back, "new");
    // A file nobody may write is left alone, by root too.
    ::chmod(f.c_str(), 0444);
    // Mode 0444 makes MayReplace refuse, and WriteAtomic must then fail with the path, ": " and
    // the EACCES text, leaving the earlier content in place.
    EXPECT_FALSE(files::MayReplace(f));
    EXPECT_FALSE(files::WriteAtomic(f, "newer", &err));
    EXPECT_EQ(err, f + ": " + files::ErrnoText(EACCES));
    EXPECT_EQ(ReadFile(f), "new");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(Files, PiecesAreInPlaceOnlyOnceCommittedAndADiscardedFileLeavesNothing)
{
    TempDir dir;
    const std::string f = dir.path + "out.vcs";
    files::TAtomicFile file;
    // The && chain runs Write only if Open succeeded.
    ASSERT_TRUE(file.Open(f) && file.Write("x"));
    // Discarding after a write must leave the folder empty: no temporary and no target.
    file.Discard();
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
    ASSERT_TRUE(file.Open(f) && file.Write("one") && file.Write("two"));
    // Before Commit the target does not exist, so readers never see a partly written file.
    EXPECT_FALSE(files::Exists(f));
    ASSERT_TRUE(file.Commit());
    // Both pieces appear in the order they were written.
    EXPECT_EQ(ReadFile(f), "onetwo");
}

TEST(Files, LinksAreFollowedAndLeftoversOfOurOwnRemoved)
{
    TempDir dir;
    namespace fs = std::filesystem;
    fs::create_directory(dir.path + "real");
    const std::string real = dir.path + "real/Kalvero.sch";
    // The real file's mode is then set to 0640 so a write through the links can be checked for
    // keeping it.
    ASSERT_TRUE(files::WriteAtomic(real, "old"));
    ::chmod(real.c_str(), 0640);
    // A relative link to a link to the file, and a link whose file is gone.
    fs::create_symlink("real/Kalvero.sch", dir.path + "first.sch");
    // second.sch is an absolute link to first.sch, whose own target is relative and resolves
    // against the folder that holds the link.
    fs::create_symlink(dir.path + "first.sch", dir.path + "second.sch");
    // This link points at a file that does not exist yet.
    fs::create_symlink("real/new.sch", dir.path + "dangling.sch");
    // What writes killed part way left, beside names that only look alike.
    const std::vector<std::string> others = { "Kalvero.sch.tmp", "Kalvero.sch.tmp12x",
                                              "Kalvero.sch.tmp1.bak", "Other.sch.tmp42" };
    // Decoys: only the file's own name plus ".tmp" plus digits counts as a leftover, so a bare
    // ".tmp", trailing letters, a further extension or another base name must all survive.
    for (const std::string& name : others)
        dir.Write("real/" + name, "x");
    // This entry and the next match the leftover pattern and must be gone after the next write
    // into this folder.
    dir.Write("real/Kalvero.sch.tmp123456789", "half");
    dir.Write("real/Kalvero.sch.tmp7", "half");

    std::string back;
    // Writing through two links must change the real file and leave both links as links, not turn
    // them into regular files.
    ASSERT_TRUE(files::WriteAtomic(dir.path + "second.sch", "new"));
    ASSERT_TRUE(files::ReadAll(real, back));
    EXPECT_EQ(back, "new");
    EXPECT_TRUE(fs::is_symlink(dir.path + "first.sch"));
    EXPECT_TRUE(fs::is_symlink(dir.path + "second.sch"));
    EXPECT_EQ(ModeOf(real), 0640u);
    // A dangling link gets its target created at the path it names.
    ASSERT_TRUE(files::WriteAtomic(dir.path + "dangling.sch", "made"));
    EXPECT_TRUE(fs::is_symlink(dir.path + "dangling.sch"));
    ASSERT_TRUE(files::ReadAll(dir.path + "real/new.sch", back));
    EXPECT_EQ(back, "made");

    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(dir.path + "real"))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    std::vector<std::string> expected = others;
    expected.push_back("Kalvero.sch");
    expected.push_back("new.sch");
    std::sort(expected.begin(), expected.end());
    // Exactly the decoys plus the two real files remain, so both leftovers were removed and no new
    // temporary stayed.
    EXPECT_EQ(left, expected);

    // A loop of links is an error, not a hang.
    fs::create_symlink("loop-b", dir.path + "loop-a");
    fs::create_symlink("loop-a", dir.path + "loop-b");
    std::string err;
    // Two links pointing at each other must end in a failure with a message instead of endless
    // resolving.
    EXPECT_FALSE(files::WriteAtomic(dir.path + "loop-a", "x", &err));
    EXPECT_FALSE(err.empty());
}

TEST(Files, FailedWriteLeavesTheOldFileWhole)
{
    // Skipped under uid 0, since the folder's missing write bit would not stop the write.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores folder permissions";
    TempDir dir;
    const std::string f = dir.path + "a.sch";
    ASSERT_TRUE(files::WriteAtomic(f, "old"));
    ::chmod(dir.path.c_str(), 0500);
    std::string err;
    EXPECT_FALSE(files::WriteAtomic(f, "new", &err));
    EXPECT_FALSE(err.empty());
    ::chmod(dir.path.c_str(), 0700);
    std::string back;
    ASSERT_TRUE(files::ReadAll(f, back));
    EXPECT_EQ(back, "old");
}

TEST(Files, WritingOverAFolderFailsAndReadingAMissingFileSaysSo)
{
    TempDir dir;
    std::string err;
    std::filesystem::create_directory(dir.path + "sub");
    // Writing at a folder's path fails with the EISDIR text and the folder stays a folder.
    EXPECT_FALSE(files::WriteAtomic(dir.path + "sub", "x", &err));
    EXPECT_EQ(err, dir.path + "sub: " + files::ErrnoText(EISDIR));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path + "sub"));
    // A parent folder that does not exist also fails.
    EXPECT_FALSE(files::WriteAtomic(dir.path + "missing/x.ini", "x", &err));

    std::string data;
    bool exists = true;
    // exists starts as true so the assertion shows ReadAll really cleared it for a missing file.
    EXPECT_FALSE(files::ReadAll(dir.path + "none", data, &err, &exists));
    EXPECT_FALSE(exists);
}

TEST(Files, ErrorTextsNameTheCommonCausesInJapaneseAndKeepTheSystemsForTheRest)
{
    // Each listed errno maps to its own text converted to Shift JIS; EIO has no entry and keeps
    // the system's text.
    for (const auto& [error, text] : std::initializer_list<std::pair<int, const char*>> {
             { EACCES, "アクセス権がありません" },
             { EROFS, "読み取り専用のファイルシステムです" },
             { ENOSPC, "ディスクの空き容量が足りません" },
             { EISDIR, "ファイルではなくフォルダです" },
             { ENOENT, "ファイルまたはフォルダが見つかりません" },
             { EIO, "Input/output error" } })
        EXPECT_EQ(files::ErrnoText(error), sjis::FromUtf8(text)) << error;
}

TEST(Files, PathHelpers)
{
    // DirName keeps the trailing slash, BaseName drops both folder and extension, and ChangeExt
    // replaces only the final extension, so a dot in a folder name is left alone and a name
    // without one gets the extension appended.
    EXPECT_EQ(files::DirName("/a/b/Kalvero.sch"), "/a/b/");
    EXPECT_EQ(files::BaseName("/a/b/Kalvero.so"), "Kalvero");
    EXPECT_EQ(files::ChangeExt("/a/b/Kalvero.sch", ".phd"), "/a/b/Kalvero.phd");
    EXPECT_EQ(files::ChangeExt("/a.b/Kalvero", ".ini"), "/a.b/Kalvero.ini");
}
