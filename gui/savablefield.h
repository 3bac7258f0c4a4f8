#pragma once

// Fields whose text goes to a Shift_JIS file show what will be saved: a
// character that Shift_JIS cannot hold becomes "?" in the field as it is
// typed or pasted (qtext::Savable), and a notice beside the field says so,
// once per change (msgdlg::Notice, so it waits for nobody). Text set by the
// program comes from the files and holds nothing to replace.

#include <QString>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace savable {

void Guard(QLineEdit* edit);
// An editable box: its line edit.
void Guard(QComboBox* box);
void Guard(QPlainTextEdit* edit);

// "保存できない文字（絵文字など）を「?」に置き換えました。"
QString NoticeText();

} // namespace savable
