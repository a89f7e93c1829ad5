#pragma once

#include "phonebook/phonebook_lines.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>

#include <functional>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The phone book editor: the entries in two columns, number and note, with
// add, change, remove and move. What a number would dial is checked as it
// is typed, with the connect's own check, and an entry that cannot be
// dialled is marked with the reason. "Сохранить" writes the book back to
// its file, each line the user did not change as it was; a failed save
// keeps the dialog and everything in it. Closing it with changes asks first.
class PhoneBookDialog : public QDialog {
    Q_OBJECT
public:
    // `book` is the file at `path` as read now (empty when there is none yet;
    // `exists` says which).
    PhoneBookDialog(const QString& path, const PhoneBookLines& book, bool exists, QWidget* parent = nullptr);

    // Where a failed save is told: a message box unless set.
    std::function<void(const QString&)> ShowError;

    // The entries as the editor holds them, with an edit still open.
    QStringList Entries();
    bool Changed();

    // The book's file and the reason of the entry at `row` (empty when it can be dialled).
    QString Path() const { return path_; }
    QString Refusal(int row) const;

    QTableWidget* Table;
    QPushButton* AddButton;
    QPushButton* ChangeButton;
    QPushButton* RemoveButton;
    QPushButton* UpButton;
    QPushButton* DownButton;
    QLabel* CheckLabel; // why the entry typed or chosen cannot be dialled
    QDialogButtonBox* Buttons;

    void Save();
    void reject() override;

signals:
    // The book was written; the entries are the file's, blank lines and all.
    void Saved(const QStringList& entries);

private:
    struct Row {
        QString text;
        qsizetype line = -1;
        QString separator;
    };

    void ShowRow(int row);
    void MoveCurrent(int by);
    void CommitOpenEdit();
    void ShowCheck(const QString& entry);
    void CellEdited(int row, int column);
    QList<PhoneBookRow> BookRows() const;
    void UpdateButtons();
    void MarkTyped(QLineEdit* editor, int row, int column, const QString& typed);

    QString path_;
    PhoneBookLines book_;
    bool exists_;
    QList<Row> rows_;
    bool showing_ = false; // the program fills the cells: no edit to take up
    friend class PhoneBookCellDelegate;
    QPointer<QLineEdit> openEditor_;
};
