// Fields show what a Shift_JIS file will hold: the rule of the replacement,
// and the guard on the three kinds of field.
#include "gui/savablefield.h"

#include "gui/qtext.h"
#include "support/dialog_script.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

TEST(Savable, CharactersShiftJisCannotHoldBecomeQuestionMarks)
{
    const QString keptBytes = qtext::ToQTextKeepingBytes("a\x85\x40");
    ASSERT_EQ(keptBytes.size(), 3); // "a" and one stand-in, a pair of surrogates
    const struct
    {
        QString text, savable;
        int replaced;
    } cases[] = {
        { u"abc 予定〜～ｶﾅ\n"_qs, u"abc 予定〜～ｶﾅ\n"_qs, 0 },
        { u"絵文字😀テスト한글𠮷"_qs, u"絵文字?テスト???"_qs, 4 },
        { QString(QChar(0xD83D)) + u"a"_qs, u"?a"_qs, 1 }, // a lone surrogate
        { keptBytes, keptBytes, 0 }, // the memo pad's kept bytes stay
    };
    for (const auto& c : cases) {
        int replaced = -1;
        EXPECT_EQ(qtext::Savable(c.text, &replaced), c.savable) << c.text.toStdString();
        EXPECT_EQ(replaced, c.replaced) << c.text.toStdString();
        // What the field shows is what will be saved.
        EXPECT_EQ(qtext::FromQTextKeepingBytes(c.savable), qtext::FromQTextKeepingBytes(c.text));
    }
}

TEST(Savable, GuardedFieldsReplaceAsTypedOrPastedAndSaySoOncePerChange)
{
    QLineEdit line;
    QComboBox box;
    box.setEditable(true);
    QPlainTextEdit text;
    savable::Guard(&line);
    savable::Guard(&box);
    savable::Guard(&text);
    DialogScript script;
    QApplication::clipboard()->setText(u"件名😀と😀"_qs);
    line.setText(u"ab"_qs);
    line.setCursorPosition(1);
    line.paste();
    box.lineEdit()->paste();
    text.setPlainText(u"一行目\n二行目"_qs);
    text.moveCursor(QTextCursor::End);
    text.insertPlainText(u"\n한글"_qs);
    const QString typed = text.toPlainText();
    text.undo(); // one step takes back the typing and its replacement
    const QString undone = text.toPlainText();
    text.setPlainText(u"変更なし"_qs);

    EXPECT_EQ(line.text(), u"a件名?と?b"_qs);
    EXPECT_EQ(line.cursorPosition(), 6); // behind what was pasted
    EXPECT_TRUE(line.isModified());
    EXPECT_EQ(box.currentText(), u"件名?と?"_qs);
    EXPECT_EQ(typed, u"一行目\n二行目\n??"_qs);
    EXPECT_EQ(undone, u"一行目\n二行目"_qs);
    ASSERT_EQ(script.shown().size(), 3u);
    for (const msgdlg::test::Shown& shown : script.shown()) {
        EXPECT_EQ(shown.call, msgdlg::test::Call::Notice);
        EXPECT_EQ(shown.text, savable::NoticeText());
    }
}
