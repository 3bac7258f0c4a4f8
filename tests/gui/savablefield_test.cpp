// Fields show what a Shift_JIS file will hold (the memo pad: list window tests).
#include "gui/savablefield.h"

#include "gui/qtext.h"
#include "support/dialog_script.h"

#include <QLineEdit>

#include <tuple>

#include <gtest/gtest.h>

TEST(Savable, CharactersShiftJisCannotHoldBecomeWhatTheFileWillHold)
{
    const QString keptBytes = qtext::ToQTextKeepingBytes("a\x85\x40"); // the memo pad's
    for (const auto& [text, savable, replaced] :
         { std::tuple(u"abc 予定〜～ｶﾅ\n"_qs, u"abc 予定〜～ｶﾅ\n"_qs, 0),
           std::tuple(u"絵文字😀テスト한글𠮷"_qs, u"絵文字?テスト???"_qs, 4),
           std::tuple(QString(QChar(0xD83D)) + u"a"_qs, u"?a"_qs, 1), // a lone surrogate
           std::tuple(keptBytes, keptBytes, 0) }) {
        int count = -1;
        EXPECT_EQ(qtext::Savable(text, &count), savable) << text.toStdString();
        EXPECT_EQ(count, replaced) << text.toStdString();
        EXPECT_EQ(qtext::FromQTextKeepingBytes(savable), qtext::FromQTextKeepingBytes(text));
    }
    // A guarded line replaces as it changes, keeps the caret and says so once.
    QLineEdit line(u"ab"_qs);
    savable::Guard(&line);
    DialogScript script;
    line.setCursorPosition(1);
    line.insert(u"件名😀と😀"_qs); // as typed or pasted
    EXPECT_EQ(line.text(), u"a件名?と?b"_qs);
    EXPECT_EQ(line.cursorPosition(), 6);
    ASSERT_EQ(script.shown().size(), 1u);
    EXPECT_EQ(script.shown()[0].text, savable::NoticeText());
}
