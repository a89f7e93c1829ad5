/*
 * Edits a phone book in a two-column table while rows_ holds the entries themselves; the cells are
 * derived from them and matched by row index. An edit runs from the delegate's line edit through
 * the table's itemChanged to CellEdited, which updates the entry and has ShowRow fill both cells
 * again. MarkTyped checks the text on the way without storing it. The buttons beside the table,
 * Entries, Changed and Save call CommitOpenEdit first, so text still in an editor is counted. Save
 * writes the file and then takes the written bytes as the new book_ to compare with.
 */
#include "phonebook_dialog.h"

#include "phonebook/phonebook_entry.h"
#include "phonebook/phonebook_file.h"
#include "phonebook_location.h"
#include "qlm_error.h"
#include "save_file.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kNumberColumn = 0;
constexpr int kNoteColumn = 1;

const QColor kRefusedText(0xB0, 0x00, 0x00);
const QColor kRefusedBase(0xFF, 0xE4, 0xE1);

} // namespace

// The cells' editor: a line edit whose every keystroke is checked.
class PhoneBookCellDelegate : public QStyledItemDelegate {
public:
    explicit PhoneBookCellDelegate(PhoneBookDialog* dialog) : QStyledItemDelegate(dialog), dialog_(dialog) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const int row = index.row();
        const int column = index.column();
        // textEdited fires for the user's typing but not for setText, so setEditorData marks the
        // starting text itself. The row and column are fixed when the editor opens; they stay
        // right because the buttons that add, remove or move rows close an open editor first.
        QObject::connect(editor, &QLineEdit::textEdited, dialog_,
                         [this, editor, row, column](const QString& typed) { dialog_->MarkTyped(editor, row, column, typed); });
        dialog_->openEditor_ = editor;
        Q_UNUSED(option);
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        QStyledItemDelegate::setEditorData(editor, index);
        auto* line = static_cast<QLineEdit*>(editor);
        dialog_->MarkTyped(line, index.row(), index.column(), line->text());
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Compared first because another editor may already be recorded here; clearing the pointer
        // then would hide that edit from CommitOpenEdit.
        if (dialog_->openEditor_ == editor)
            dialog_->openEditor_ = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

private:
    PhoneBookDialog* dialog_;
};

PhoneBookDialog::PhoneBookDialog(const QString& path, const PhoneBookLines& book, bool exists, QWidget* parent)
    : QDialog(parent), path_(path), book_(book), exists_(exists)
{
    setObjectName(QStringLiteral("PhoneBookDialog"));
    setWindowTitle(QStringLiteral("Телефонная книга"));

    Table = new QTableWidget(0, 2, this);
    Table->setObjectName(QStringLiteral("PhoneBookTable"));
    Table->setHorizontalHeaderLabels({QStringLiteral("Номер"), QStringLiteral("Примечание")});
    Table->horizontalHeader()->setSectionResizeMode(kNumberColumn, QHeaderView::ResizeToContents);
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setItemDelegate(new PhoneBookCellDelegate(this));
    Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);

    AddButton = new QPushButton(QStringLiteral("Добавить"), this);
    ChangeButton = new QPushButton(QStringLiteral("Изменить"), this);
    RemoveButton = new QPushButton(QStringLiteral("Удалить"), this);
    UpButton = new QPushButton(QStringLiteral("Вверх"), this);
    DownButton = new QPushButton(QStringLiteral("Вниз"), this);
    // Push buttons in a dialog are auto-default, so without this Enter could press one of them.
    for (QPushButton* button : {AddButton, ChangeButton, RemoveButton, UpButton, DownButton})
        button->setAutoDefault(false);

    auto* hint = new QLabel(QStringLiteral("Номер набирается цифрами и + * # , W P T, не больше 12 знаков; "
                                           "примечание (название объекта) не набирается."),
                            this);
    hint->setWordWrap(true);
    CheckLabel = new QLabel(this);
    CheckLabel->setObjectName(QStringLiteral("PhoneBookCheck"));
    CheckLabel->setWordWrap(true);
    QPalette refused = CheckLabel->palette();
    refused.setColor(QPalette::WindowText, kRefusedText);
    CheckLabel->setPalette(refused);

    Buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Save)->setText(QStringLiteral("Сохранить"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));

    auto* side = new QVBoxLayout;
    for (QPushButton* button : {AddButton, ChangeButton, RemoveButton, UpButton, DownButton})
        side->addWidget(button);
    side->addStretch();
    auto* middle = new QHBoxLayout;
    middle->addWidget(Table, 1);
    middle->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(middle, 1);
    layout->addWidget(CheckLabel);
    layout->addWidget(hint);
    layout->addWidget(Buttons);
    resize(520, 400);

    // The line number ties a row to its place in book_. The separator is kept from the entry as
    // read, so a later edit joins the number and note with the same one.
    for (const PhoneBookRow& row : PhoneBookRows(book_))
        rows_.append({row.text, row.line, SplitPhoneBookEntry(row.text).separator});
    Table->setRowCount(int(rows_.size()));
    for (int row = 0; row < rows_.size(); ++row)
        ShowRow(row);

    // ShowRow's own changes of text, tool tip, colour and icon raise itemChanged too; showing_
    // keeps them from coming back as edits.
    connect(Table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!showing_)
            CellEdited(item->row(), item->column());
    });
    connect(Table, &QTableWidget::currentCellChanged, this, [this](int row) {
        ShowCheck(row >= 0 && row < rows_.size() ? rows_.at(row).text : QString());
        UpdateButtons();
    });
    connect(AddButton, &QPushButton::clicked, this, [this] {
        CommitOpenEdit();
        // rows_ grows before the table does, so a handler raised by the lines below finds an entry
        // at the new index. With 3 entries the new one is row 3. Its line stays -1, as it has no
        // place in book_ yet.
        rows_.append(Row{});
        const int row = int(rows_.size()) - 1;
        Table->insertRow(row);
        ShowRow(row);
        Table->setCurrentCell(row, kNumberColumn);
        Table->editItem(Table->item(row, kNumberColumn));
    });
    connect(ChangeButton, &QPushButton::clicked, this, [this] {
        CommitOpenEdit();
        if (QTableWidgetItem* item = Table->currentItem())
            Table->editItem(item);
    });
    connect(RemoveButton, &QPushButton::clicked, this, [this] {
        CommitOpenEdit();
        const int row = Table->currentRow();
        if (row < 0 || row >= rows_.size())
            return;
        rows_.removeAt(row);
        Table->removeRow(row);
        // A removal can change which moves are possible even where the current row keeps its
        // number, so the buttons are worked out again at the end.
        UpdateButtons();
    });
    connect(UpButton, &QPushButton::clicked, this, [this] { MoveCurrent(-1); });
    connect(DownButton, &QPushButton::clicked, this, [this] { MoveCurrent(+1); });
    connect(Buttons, &QDialogButtonBox::accepted, this, &PhoneBookDialog::Save);
    connect(Buttons, &QDialogButtonBox::rejected, this, &PhoneBookDialog::reject);

    // The handlers are connected by now, so choosing the first cell also shows its check. An empty
    // book has no cell to choose, hence the direct call to UpdateButtons.
    if (!rows_.isEmpty())
        Table->setCurrentCell(0, kNumberColumn);
    UpdateButtons();
}

// An empty result means either that the entry passes the check or that there is no such row.
QString PhoneBookDialog::Refusal(int row) const
{
    return row >= 0 && row < rows_.size() ? PhoneBookEntryRefusal(rows_.at(row).text) : QString();
}

// The cells of a row from its entry, marked when it cannot be dialled.
void PhoneBookDialog::ShowRow(int row)
{
    // The earlier value is put back at the end instead of false, so a fill inside another fill
    // would not lift the outer one's guard.
    const bool wasShowing = std::exchange(showing_, true);
    const PhoneBookEntryParts parts = SplitPhoneBookEntry(rows_.at(row).text);
    const QString refusal = Refusal(row);
    for (int column : {kNumberColumn, kNoteColumn}) {
        QTableWidgetItem* item = Table->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            Table->setItem(row, column, item);
        }
        item->setText(column == kNumberColumn ? parts.number : parts.note);
        item->setToolTip(refusal);
        // The empty brush, like the empty icon below, takes back the mark of an earlier refusal
        // once the entry passes.
        item->setForeground(refusal.isEmpty() ? QBrush() : QBrush(kRefusedText));
        if (column == kNumberColumn)
            item->setIcon(refusal.isEmpty() ? QIcon() : style()->standardIcon(QStyle::SP_MessageBoxWarning));
    }
    showing_ = wasShowing;
}

// Reads both cells, whichever was edited, since the entry is one text made of the two. If the
// stored number is "123" and the cell now says " 123 ", the trimmed texts match, the entry stays
// untouched and ShowRow puts "123" back in the cell.
void PhoneBookDialog::CellEdited(int row, int column)
{
    Q_UNUSED(column);
    if (row < 0 || row >= rows_.size())
        return;
    Row& edited = rows_[row];
    const QString number = Table->item(row, kNumberColumn) ? Table->item(row, kNumberColumn)->text() : QString();
    const QString note = Table->item(row, kNoteColumn) ? Table->item(row, kNoteColumn)->text() : QString();
    const PhoneBookEntryParts parts = SplitPhoneBookEntry(edited.text);
    // An edit that gave a cell its own text back leaves the entry as it was
    // written, blanks and separator included.
    if (number.trimmed() != parts.number || note.trimmed() != parts.note)
        edited.text = TypedPhoneBookEntry(JoinPhoneBookEntry(number, note, edited.separator));
    ShowRow(row);
    if (row == Table->currentRow())
        ShowCheck(edited.text);
}

// Builds the entry as it would be if the edit ended now: the typed text for one cell, the stored
// part for the other. It passes through TypedPhoneBookEntry as in CellEdited, so the check sees
// the same form that would be stored. rows_ is not changed.
void PhoneBookDialog::MarkTyped(QLineEdit* editor, int row, int column, const QString& typed)
{
    if (row < 0 || row >= rows_.size())
        return;
    const PhoneBookEntryParts parts = SplitPhoneBookEntry(rows_.at(row).text);
    const QString entry = column == kNumberColumn ? JoinPhoneBookEntry(typed, parts.note, parts.separator)
                                                  : JoinPhoneBookEntry(parts.number, typed, parts.separator);
    const QString refusal = PhoneBookEntryRefusal(TypedPhoneBookEntry(entry));
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Base, refusal.isEmpty() ? Table->palette().color(QPalette::Base) : kRefusedBase);
    editor->setPalette(palette);
    editor->setToolTip(refusal);
    CheckLabel->setText(refusal);
}

void PhoneBookDialog::ShowCheck(const QString& entry)
{
    CheckLabel->setText(PhoneBookEntryRefusal(entry));
}

// The target is checked against both ends: with 3 rows, moving row 2 by +1 gives 3 and nothing
// happens. With no current row, the row is -1 and nothing moves either.
void PhoneBookDialog::MoveCurrent(int by)
{
    CommitOpenEdit();
    const int row = Table->currentRow();
    const int to = row + by;
    if (row < 0 || to < 0 || to >= rows_.size())
        return;
    // The whole Row is swapped, so line and separator travel with their text. The current cell
    // moves last, when its handler already finds the moved entry at the new index.
    rows_.swapItemsAt(row, to);
    ShowRow(row);
    ShowRow(to);
    Table->setCurrentCell(to, std::max(Table->currentColumn(), 0));
}

// An edit still open counts as typed: it goes into its cell.
void PhoneBookDialog::CommitOpenEdit()
{
    if (!openEditor_)
        return;
    // The signals drive the table as if the user had ended the edit: commitData writes the cell,
    // which leads to CellEdited and updates rows_, and closeEditor then gives up the editor. The
    // reverse order would close it before its text was taken.
    QLineEdit* editor = openEditor_;
    QAbstractItemDelegate* delegate = Table->itemDelegate();
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

// The last row cannot go down: with 3 rows and row 2 current, 2 + 1 < 3 is false. A single row can
// go neither way.
void PhoneBookDialog::UpdateButtons()
{
    const int row = Table->currentRow();
    const bool chosen = row >= 0 && row < rows_.size();
    ChangeButton->setEnabled(chosen);
    RemoveButton->setEnabled(chosen);
    UpButton->setEnabled(chosen && row > 0);
    DownButton->setEnabled(chosen && row + 1 < rows_.size());
}

// Does not take up an open edit itself; Changed and Save do that before calling it.
QList<PhoneBookRow> PhoneBookDialog::BookRows() const
{
    QList<PhoneBookRow> rows;
    for (const Row& row : rows_)
        rows.append({row.text, row.line});
    return rows;
}

QStringList PhoneBookDialog::Entries()
{
    CommitOpenEdit();
    QStringList entries;
    for (const Row& row : rows_)
        entries.append(row.text);
    return entries;
}

// Not const, because asking ends an open edit and may thereby change rows_.
bool PhoneBookDialog::Changed()
{
    CommitOpenEdit();
    return PhoneBookRowsChanged(book_, BookRows());
}

void PhoneBookDialog::Save()
{
    CommitOpenEdit();
    // A book as it was in its file is left alone, byte for byte.
    if (exists_ && !PhoneBookRowsChanged(book_, BookRows())) {
        // Saved is not emitted on this path, since nothing was written.
        accept();
        return;
    }
    // A first book is written as this program always wrote one.
    const QByteArray bytes = exists_ ? WritePhoneBookLines(book_, BookRows()) : EncodePhoneBook(Entries());
    try {
        MakePhoneBookFolder(path_); // the user's data folder, at the first save
        SaveFileAtomically(path_, bytes);
    } catch (const QlmError& error) {
        // The failure leaves book_, exists_ and rows_ as they were, so the user can try again from
        // the open dialog.
        if (ShowError)
            ShowError(error.fullText());
        else
            QMessageBox::critical(this, windowTitle(), error.fullText());
        return;
    }
    // What was saved is now the file: further edits are told against it.
    book_ = ReadPhoneBookLines(bytes);
    exists_ = true;
    // The rows were written in their present order, so each one's place in the new book_ is its
    // index. Old numbers would point at the wrong lines after a move or removal.
    for (qsizetype i = 0; i < rows_.size(); ++i)
        rows_[i].line = i;
    emit Saved(book_.Entries());
    accept();
}

// Cancel, Escape and closing the window all arrive here. With changes it returns while the dialog
// is still open, and the answer decides later.
void PhoneBookDialog::reject()
{
    if (!Changed()) {
        QDialog::reject();
        return;
    }
    auto* ask = new QMessageBox(QMessageBox::Question, windowTitle(),
                                QStringLiteral("Сохранить изменения в телефонной книге?"),
                                QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    ask->button(QMessageBox::Save)->setText(QStringLiteral("Сохранить"));
    ask->button(QMessageBox::Discard)->setText(QStringLiteral("Не сохранять"));
    ask->button(QMessageBox::Cancel)->setText(QStringLiteral("Отмена"));
    ask->setDefaultButton(QMessageBox::Save);
    ask->setAttribute(Qt::WA_DeleteOnClose);
    // Discard calls the base class directly, as this class's reject would find the changes and ask
    // again. Cancel matches neither branch and leaves the dialog open, as does a Save that fails.
    connect(ask, &QMessageBox::finished, this, [this](int answer) {
        if (answer == QMessageBox::Save)
            Save();
        else if (answer == QMessageBox::Discard)
            QDialog::reject();
    });
    // open() does not wait for the answer, so the box lives on the heap and deletes itself when
    // closed.
    ask->open();
}
