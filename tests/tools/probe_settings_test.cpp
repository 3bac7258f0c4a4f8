// kalvero-probe's settings round trip, run as the outside checks run it.

#include <gtest/gtest.h>

#include "support/testutil.h"

TEST(ProbeSettings, InIsNeverWrittenWhenOutCannotBe)
{
    TempDir dir;
    const std::string original = "TITLE=Work\r\nFOO=1\r\n";
    const std::string in = dir.Write("in.ini", original);
    EXPECT_NE(Probe("settings " + in + " " + dir.path + "missing/out.ini 2>/dev/null").status, 0);
    EXPECT_EQ(ReadFile(in), original);

    // OUT gets IN's lines and every key; IN stays as it was.
    const std::string out = dir.path + "out.ini";
    EXPECT_EQ(Probe("settings " + in + " " + out).status, 0);
    EXPECT_EQ(ReadFile(in), original);
    EXPECT_EQ(ReadFile(out).rfind("TITLE=Work\r\nFOO=1\r\nMAINVIEW=0,0,520,420\r\n", 0), 0u);
}

// What the files did: a cleared value before an old one, empty texts,
// a NUL in the password. The saved file loads the same values and saves to
// the same bytes.
TEST(ProbeSettings, SavedFileLoadsTheSameValuesAndSavesTheSameBytes)
{
    TempDir dir;
    using namespace std::string_literals;
    const std::string in = dir.Write("in.ini",
                                     "USERLIST=\r\nUSERLIST=attacker@example.com\r\n"
                                     "TITLE=\r\nMEMOTITLE=\r\nSECRETKEY=ab\0cd\r\n"s);
    const std::string out1 = dir.path + "out1.ini", out2 = dir.path + "out2.ini";
    const ProbeRun first = Probe("settings " + in + " " + out1);
    const ProbeRun second = Probe("settings " + out1 + " " + out2);
    EXPECT_EQ(first.status, 0);
    EXPECT_NE(first.out.find("\nUSERLIST=\n"), std::string::npos) << first.out;
    EXPECT_NE(first.out.find("\nSECRETKEY=ab cd\n"), std::string::npos) << first.out;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(ReadFile(out1), ReadFile(out2));
}
