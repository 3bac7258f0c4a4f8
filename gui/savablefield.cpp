#include "gui/savablefield.h"

#include "gui/msgdlg.h"
#include "gui/qtext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <utility>
#include <vector>

namespace savable {

namespace {

void Filter(QLineEdit* edit)
{
    const QString text = edit->text();
    int replaced = 0;
    const QString savable = qtext::Savable(text, &replaced);
    if (replaced == 0)
        return;
    // The cursor stays behind the same character; a replaced pair of
    // surrogates is one character less before it.
    const int cursor = static_cast<int>(qtext::Savable(text.left(edit->cursorPosition())).size());
    edit->setText(savable);
    edit->setModified(true);
    edit->setCursorPosition(cursor);
    msgdlg::Notice(NoticeText(), edit);
}

// Replaces, within the characters just added, what the file cannot hold.
// Line ends are the document's paragraph separators, which are no text and
// stay; the last replacement first, so the positions before it hold.
void Filter(QPlainTextEdit* edit, int position, int added)
{
    QTextCursor cursor(edit->document());
    cursor.setPosition(position);
    cursor.setPosition(std::min(position + added, edit->document()->characterCount() - 1),
                       QTextCursor::KeepAnchor);
    // One character of this text for each position of the document.
    const QString text = cursor.selectedText();
    std::vector<std::pair<int, int>> runs; // position, length
    for (qsizetype i = 0; i < text.size();) {
        const qtext::SavableChar c = qtext::SavableAt(text, i);
        if (c.unsavable && text.at(i) != QChar::ParagraphSeparator)
            runs.emplace_back(position + static_cast<int>(i), static_cast<int>(c.length));
        i += c.length;
    }
    if (runs.empty())
        return;
    cursor.joinPreviousEditBlock();
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        cursor.setPosition(run->first);
        cursor.setPosition(run->first + run->second, QTextCursor::KeepAnchor);
        cursor.insertText(u"?"_qs);
    }
    cursor.endEditBlock();
    msgdlg::Notice(NoticeText(), edit);
}

} // namespace

QString NoticeText()
{
    return u"保存できない文字（絵文字など）を「?」に置き換えました。"_qs;
}

void Guard(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { Filter(edit); });
}

void Guard(QComboBox* box)
{
    if (QLineEdit* edit = box->lineEdit())
        Guard(edit);
}

void Guard(QPlainTextEdit* edit)
{
    // Owned by the field; replacing is a change of its own, which must not
    // be looked at again.
    class Watch : public QObject
    {
    public:
        explicit Watch(QPlainTextEdit* edit) : QObject(edit)
        {
            connect(edit->document(), &QTextDocument::contentsChange, this,
                    [this, edit](int position, int, int added) {
                        if (busy_ || added <= 0)
                            return;
                        busy_ = true;
                        Filter(edit, position, added);
                        busy_ = false;
                    });
        }

    private:
        bool busy_ = false;
    };
    new Watch(edit);
}

} // namespace savable
