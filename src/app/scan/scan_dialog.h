#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
struct LineScanResult;

// The scan of the line as the technician follows it: the address asked,
// the meters found as they answer, "Стоп" while it runs; then a meter is
// picked from the list ("Выбрать" or a double click) for the address box.
class ScanDialog : public QDialog {
    Q_OBJECT
public:
    explicit ScanDialog(QWidget* parent = nullptr);

    // A scan begins: the list emptied, "Стоп" usable.
    void Begin();
    void ShowAsking(int address);
    void ShowFound(int address, const QString& serialText);
    void ShowDiameter(int address, const QString& diameterText);
    // The scan is over: what it came to, and the list to pick from.
    void End(const LineScanResult& result);
    bool Running() const { return running_; }

signals:
    void StopPressed();
    // The technician picked the meter at `address`.
    void Chosen(int address);

protected:
    void reject() override;

private:
    void Choose();
    void UpdateButtons();
    int RowOf(int address) const;
    void SetItemText(int row);

    QLabel* status_;
    QProgressBar* progress_;
    QListWidget* meters_;
    QPushButton* stop_;
    QPushButton* choose_;
    QPushButton* close_;
    bool running_ = false;
};
