#include "scan_dialog.h"

#include "line_scan.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int AddressRole = Qt::UserRole;
constexpr int SerialRole = Qt::UserRole + 1;
constexpr int DiameterRole = Qt::UserRole + 2;

QString StatusAtEnd(const LineScanResult& result)
{
    const int found = int(result.meters.size());
    if (result.failure != ReadFailure::None && result.failure != ReadFailure::DialCancelled)
        return result.FailureText().section(QLatin1Char('\n'), 0, 0);
    if (result.stopped)
        return QStringLiteral("Остановлено, найдено счётчиков: %1").arg(found);
    if (found == 0)
        return QStringLiteral("Ни один счётчик на линии не ответил");
    return QStringLiteral("Найдено счётчиков: %1. Выберите счётчик для поля адреса").arg(found);
}

} // namespace

ScanDialog::ScanDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ScanDialog"));
    setWindowTitle(QStringLiteral("Счётчики на линии"));
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("ScanStatus"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("ScanProgress"));
    progress_->setRange(0, LineScan::LastAddress);
    meters_ = new QListWidget(this);
    meters_->setObjectName(QStringLiteral("ScanMeters"));
    stop_ = new QPushButton(QStringLiteral("Стоп"), this);
    stop_->setObjectName(QStringLiteral("ScanStop"));
    choose_ = new QPushButton(QStringLiteral("Выбрать"), this);
    choose_->setObjectName(QStringLiteral("ScanChoose"));
    close_ = new QPushButton(QStringLiteral("Закрыть"), this);
    close_->setObjectName(QStringLiteral("ScanClose"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(stop_);
    buttons->addStretch();
    buttons->addWidget(choose_);
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addWidget(meters_);
    layout->addLayout(buttons);
    resize(360, 320);

    connect(stop_, &QPushButton::clicked, this, &ScanDialog::StopPressed);
    connect(choose_, &QPushButton::clicked, this, &ScanDialog::Choose);
    connect(close_, &QPushButton::clicked, this, &ScanDialog::reject);
    connect(meters_, &QListWidget::itemDoubleClicked, this, [this] {
        if (!running_)
            Choose();
    });
    connect(meters_, &QListWidget::currentRowChanged, this, &ScanDialog::UpdateButtons);
    UpdateButtons();
}

void ScanDialog::Begin()
{
    running_ = true;
    meters_->clear();
    progress_->setValue(0);
    status_->setText(QStringLiteral("Соединение…"));
    UpdateButtons();
}

void ScanDialog::ShowAsking(int address)
{
    progress_->setValue(address - 1);
    status_->setText(QStringLiteral("Опрос адреса %1 из %2…").arg(address).arg(LineScan::LastAddress));
}

void ScanDialog::ShowFound(int address, const QString& serialText)
{
    // In the order of the addresses, a late answer among the others.
    int row = 0;
    while (row < meters_->count() && meters_->item(row)->data(AddressRole).toInt() < address)
        ++row;
    auto* item = new QListWidgetItem;
    item->setData(AddressRole, address);
    item->setData(SerialRole, serialText.trimmed());
    meters_->insertItem(row, item);
    SetItemText(row);
    if (meters_->currentRow() < 0)
        meters_->setCurrentRow(0);
}

void ScanDialog::ShowDiameter(int address, const QString& diameterText)
{
    const int row = RowOf(address);
    if (row < 0)
        return;
    meters_->item(row)->setData(DiameterRole, diameterText.trimmed());
    SetItemText(row);
}

void ScanDialog::End(const LineScanResult& result)
{
    running_ = false;
    if (!result.stopped && result.failure == ReadFailure::None)
        progress_->setValue(LineScan::LastAddress);
    status_->setText(StatusAtEnd(result));
    UpdateButtons();
    if (meters_->count() > 0)
        meters_->setFocus();
}

void ScanDialog::reject()
{
    // Closing the dialog while it runs stops the scan first.
    if (running_)
        emit StopPressed();
    QDialog::reject();
}

void ScanDialog::Choose()
{
    const QListWidgetItem* item = meters_->currentItem();
    if (running_ || !item)
        return;
    const int address = item->data(AddressRole).toInt();
    accept();
    emit Chosen(address);
}

void ScanDialog::UpdateButtons()
{
    stop_->setEnabled(running_);
    choose_->setEnabled(!running_ && meters_->currentItem() != nullptr);
}

int ScanDialog::RowOf(int address) const
{
    for (int row = 0; row < meters_->count(); ++row)
        if (meters_->item(row)->data(AddressRole).toInt() == address)
            return row;
    return -1;
}

void ScanDialog::SetItemText(int row)
{
    QListWidgetItem* item = meters_->item(row);
    QString text = QStringLiteral("Адрес %1: № %2")
                       .arg(item->data(AddressRole).toInt())
                       .arg(item->data(SerialRole).toString());
    const QString diameter = item->data(DiameterRole).toString();
    if (!diameter.isEmpty())
        text += QStringLiteral(", диаметр %1 мм").arg(diameter);
    item->setText(text);
}
