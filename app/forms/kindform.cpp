/*
 * Dialog that edits a list of kinds. Each list entry is text of the form name:fontHex:backHex, and
 * the back part is empty for a transparent background. SetKinds loads the entries and Kinds reads
 * them back. In between, the name edit adds an entry at the top or replaces one with the same
 * name. Selecting an entry copies its parsed colours into the Sample label. The colour and
 * transparency buttons change Sample and then, through WriteEntry, rewrite the selected entry from
 * Sample's colours.
 */
#include "app/forms/kindform.h"

#include "app/forms/formutil.h"
#include "app/forms/kindview.h"
#include "controls/bevlabel.h"
#include "core/eventdata.h"
#include "gui/msgdlg.h"
#include "gui/qtext.h"
#include "gui/savablefield.h"
#include "platform/dialogframe.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Upper-case hex with no leading zeros: a colour of 255 gives "FF".
QString Hex(TColor color)
{
    return QString::number(static_cast<std::uint32_t>(color), 16).toUpper();
}

} // namespace

TKindForm::TKindForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(u"KindForm"_qs);
    dialogframe::WithoutBorderIcons(this);
    setWindowTitle(u"分類の追加・削除"_qs);

    KindText = new QLineEdit(this);
    KindText->setObjectName(u"KindText"_qs);
    savable::Guard(KindText);
    AddBtn = forms::Button(this, u"追加"_qs, u"AddBtn"_qs);

    KindList = new QListWidget(this);
    KindList->setObjectName(u"KindList"_qs);
    KindList->setUniformItemSizes(true);
    delegate_ = new TKindDelegate(this);
    // Each row is the font height plus 4 pixels. setUniformItemSizes lets the list use that height
    // for every row without measuring each one.
    delegate_->SetItemHeight(KindList->fontMetrics().height() + 4);
    KindList->setItemDelegate(delegate_);

    Sample = new TBevelLabel(this);
    Sample->setObjectName(u"Sample"_qs);
    Sample->SetCaption(u"サンプル"_qs);
    Sample->SetAlignment(taCenter);
    Sample->SetLayout(tlCenter);
    Sample->SetFontColor(colors::clWindowText);
    Sample->SetColor(colors::clBtnFace);
    Sample->setMinimumHeight(28);

    FontColor = forms::Button(this, u"文字色"_qs, u"FontColor"_qs);
    BackColor = forms::Button(this, u"背景色"_qs, u"BackColor"_qs);
    Label1 = new QLabel(u"背景は透過色"_qs, this);
    Label1->setObjectName(u"Label1"_qs);
    TransBtn = new QToolButton(this);
    TransBtn->setObjectName(u"TransBtn"_qs);
    TransBtn->setText(u"透"_qs);
    DelBtn = forms::Button(this, u"削除"_qs, u"DelBtn"_qs);
    // None of these buttons is a default button, because forms::Button turns autoDefault off.
    // Return in the name edit is therefore handled only by the connection below.
    SetBtn = forms::Button(this, u"OK"_qs, u"SetBtn"_qs);
    CancelBtn = forms::Button(this, u"キャンセル"_qs, u"CancelBtn"_qs);

    auto* top = new QHBoxLayout;
    top->addWidget(KindText, 1);
    top->addWidget(AddBtn);
    auto* trans = new QHBoxLayout;
    trans->addWidget(Label1);
    trans->addWidget(TransBtn);
    trans->addStretch(1);
    auto* side = new QVBoxLayout;
    side->addWidget(Sample);
    side->addWidget(FontColor);
    side->addWidget(BackColor);
    side->addLayout(trans);
    side->addWidget(DelBtn);
    side->addStretch(1);
    side->addWidget(SetBtn);
    side->addWidget(CancelBtn);
    auto* grid = new QGridLayout(this);
    grid->addLayout(top, 0, 0);
    grid->addWidget(KindList, 1, 0);
    grid->addLayout(side, 0, 1, 2, 1);
    // The size is fixed, so the layout above must fit in 340x300.
    setFixedSize(340, 300);

    // Return in the name edit adds the name; it never closes the dialog.
    connect(KindText, &QLineEdit::returnPressed, this, [this] { AddBtnClick(); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(KindList, &QListWidget::itemSelectionChanged, this, [this] { KindListClick(); });
    connect(FontColor, &QPushButton::clicked, this, [this] { FontColorClick(); });
    connect(BackColor, &QPushButton::clicked, this, [this] { BackColorClick(); });
    connect(TransBtn, &QToolButton::clicked, this, [this] { TransBtnClick(); });
    connect(DelBtn, &QPushButton::clicked, this, [this] { DelBtnClick(); });
    connect(SetBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Brings the transparency controls in line with Sample's starting background before the first
    // show.
    UpdateTransparency();
}

void TKindForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centring runs on every show, after the base class has handled the event.
    forms::CenterOnScreen(this);
    KindText->setFocus();
}

void TKindForm::SetKinds(const QStringList& kinds)
{
    // The strings are taken as given, with no check of their names or format.
    KindList->clear();
    KindList->addItems(kinds);
}

QStringList TKindForm::Kinds() const
{
    QStringList out;
    for (int i = 0; i < KindList->count(); ++i)
        out << KindList->item(i)->text();
    return out;
}

QString TKindForm::EntryText(const QString& name, TColor font, TColor back)
{
    // A back of -1 means transparent and leaves the third field empty. For example, name "Work",
    // font 0 and back 0xFFFF give "Work:0:FFFF", and back -1 gives "Work:0:".
    return name + u':' + Hex(font) + u':' + (back == -1 ? QString() : Hex(back));
}

bool TKindForm::IsValidName(const QString& name)
{
    for (QChar c : name) {
        // Refuses every code unit up to 0x20, DEL, the quote, the comma and the colon, which
        // separates the fields in EntryText. An empty name passes, so callers rule out empty names
        // first.
        if (c.unicode() <= 0x20 || c == u'"' || c == u':' || c == u',' || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

QString TKindForm::EntryName(const QString& entry)
{
    // Only the name is wanted; the colours ParseKind fills in are dropped.
    std::string name;
    TColor font = 0, back = 0;
    ParseKind(qtext::FromQ(entry), name, font, back);
    return qtext::ToQ(name);
}

void TKindForm::WriteEntry(int index, const QString& name)
{
    QListWidgetItem* item = KindList->item(index);
    // An index with no item is ignored.
    if (!item)
        return;
    // The colours come from Sample, not from the old entry text, so callers set Sample first.
    // setCurrentRow then selects the row, and the resulting selection change runs KindListClick,
    // which reads the same colours back into Sample.
    item->setText(EntryText(name, Sample->FontColor(), Sample->Color()));
    KindList->setCurrentRow(index);
    UpdateTransparency();
}

void TKindForm::UpdateTransparency()
{
    // -1 stands for a transparent background. While it is set, the label and the button are
    // disabled and the button is drawn flat.
    const bool opaque = Sample->Color() != -1;
    Label1->setEnabled(opaque);
    TransBtn->setEnabled(opaque);
    TransBtn->setAutoRaise(!opaque);
}

void TKindForm::KindListClick()
{
    QListWidgetItem* item = KindList->currentItem();
    // Runs on every selection change, including the one WriteEntry causes. If the current item is
    // not selected, Sample keeps its state.
    if (!item || !item->isSelected())
        return;
    std::string name;
    TColor font = 0, back = -1;
    ParseKind(qtext::FromQ(item->text()), name, font, back);
    Sample->SetCaption(qtext::ToQ(name));
    Sample->SetColor(back);
    Sample->SetFontColor(font);
    UpdateTransparency();
}

void TKindForm::FontColorClick()
{
    // A cancelled colour dialog changes nothing. Otherwise the new font colour goes into Sample
    // and, when an entry is selected, into that entry under its existing name.
    const auto chosen = msgdlg::ChooseColor(colors::ToQColor(Sample->FontColor()), this);
    if (!chosen)
        return;
    Sample->SetFontColor(colors::FromQColor(*chosen));
    if (QListWidgetItem* item = KindList->currentItem(); item && item->isSelected())
        WriteEntry(KindList->row(item), EntryName(item->text()));
}

void TKindForm::BackColorClick()
{
    const TColor back = Sample->Color();
    const auto chosen = msgdlg::ChooseColor(
        back == -1 ? colors::ToQColor(colors::clWindow) : colors::ToQColor(back), this);
    if (!chosen)
        return;
    Sample->SetColor(colors::FromQColor(*chosen));
    UpdateTransparency();
    if (QListWidgetItem* item = KindList->currentItem(); item && item->isSelected())
        WriteEntry(KindList->row(item), EntryName(item->text()));
}

void TKindForm::TransBtnClick()
{
    // The button is disabled while the background is already transparent, so this runs only from
    // an opaque colour.
    Sample->SetColor(-1);
    UpdateTransparency();
    if (QListWidgetItem* item = KindList->currentItem(); item && item->isSelected())
        WriteEntry(KindList->row(item), EntryName(item->text()));
}

void TKindForm::DelBtnClick()
{
    QListWidgetItem* item = KindList->currentItem();
    if (!item || !item->isSelected())
        return;
    // takeItem hands ownership back to the caller, so the item is deleted here.
    delete KindList->takeItem(KindList->row(item));
}

void TKindForm::AddBtnClick()
{
    // The name is trimmed first. A name that is empty after trimming is ignored without any
    // message.
    const QString name = forms::TrimBlanks(KindText->text());
    if (name.isEmpty())
        return;
    if (!IsValidName(name)) {
        msgdlg::Warning(u"分類名に \" : , 空白や制御文字は使えません"_qs, this);
        KindText->setFocus();
        return;
    }
    // The edit is cleared only after the name passes the check, so a refused name stays in place
    // to be corrected.
    KindText->clear();
    for (int i = 0; i < KindList->count(); ++i) {
        // Names are compared exactly after parsing, so "Work" and "work" are different kinds.
        if (EntryName(KindList->item(i)->text()) != name)
            continue;
        // Replacing keeps the entry's place and gives it Sample's current colours. Answering no
        // leaves the list untouched. In both cases the name is not added a second time.
        if (msgdlg::AskYesNo(u"「"_qs + name + u"」は既に登録されています\r\n置き換えますか？"_qs,
                             msgdlg::Kind::Confirmation, this))
            WriteEntry(i, name);
        return;
    }
    // New names go to the top: an empty item is inserted first, then WriteEntry fills it in and
    // selects it.
    KindList->insertItem(0, QString());
    WriteEntry(0, name);
}
