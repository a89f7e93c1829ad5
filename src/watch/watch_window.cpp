/*
 * Builds the labels, buttons and plot once, in the constructor, and afterwards only overwrites
 * their texts and enabled states. Readings reach their row through a hash keyed by the quantity's
 * index, while the flows, call, status and log each have a label of their own. Button presses
 * leave as signals and change nothing here; captions follow when ShowRunning or ShowLog is called.
 * Those two share the running and logging flags, which together decide whether the log button is
 * enabled.
 */
#include "watch_window.h"

#include "flow_plot.h"

#include <QCloseEvent>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The parent owns the label; the object name lets findChild reach it.
QLabel* NamedLabel(const QString& name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

} // namespace

WatchWindow::WatchWindow(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("WatchWindow"));
    setWindowTitle(QStringLiteral("Наблюдение: текущие данные QLM"));

    auto* readings = new QGridLayout;
    QFont valueFont = font();
    valueFont.setPointSizeF(valueFont.pointSizeF() * 1.6);
    valueFont.setBold(true);
    int line = 0;
    // Grid lines follow the list's order, but rows_ and the object names use quantity.index: index
    // 3 gives "WatchValue3" on whatever line it stands.
    for (const WatchedQuantity& quantity : WatchedQuantities()) {
        const QString suffix = QString::number(quantity.index);
        auto* name = NamedLabel(QStringLiteral("WatchName") + suffix, this);
        name->setText(quantity.name);
        Row row{NamedLabel(QStringLiteral("WatchValue") + suffix, this), NamedLabel(QStringLiteral("WatchTime") + suffix, this),
                NamedLabel(QStringLiteral("WatchNote") + suffix, this)};
        row.value->setFont(valueFont);
        row.value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Measured after setFont, so the width is that of the enlarged bold digits; the columns
        // beside it then hold still as values up to this long change.
        row.value->setMinimumWidth(row.value->fontMetrics().horizontalAdvance(QStringLiteral("000000.000")));
        row.value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Disabled only to draw the note in grey.
        row.note->setEnabled(false);
        if (!quantity.about.isEmpty()) {
            name->setToolTip(quantity.about);
            row.value->setToolTip(quantity.about);
        }
        readings->addWidget(name, line, 0);
        readings->addWidget(row.value, line, 1);
        readings->addWidget(row.time, line, 2);
        readings->addWidget(row.note, line, 3);
        rows_.insert(quantity.index, row);
        ++line;
    }
    readings->setColumnStretch(3, 1);

    counterFlow_ = NamedLabel(QStringLiteral("WatchCounterFlow"), this);
    comparison_ = NamedLabel(QStringLiteral("WatchComparison"), this);
    call_ = NamedLabel(QStringLiteral("WatchCall"), this);
    status_ = NamedLabel(QStringLiteral("WatchStatus"), this);
    log_ = NamedLabel(QStringLiteral("WatchLogFile"), this);
    log_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    plot_ = new FlowPlot(this);
    plot_->setObjectName(QStringLiteral("WatchPlot"));

    startStop_ = new QPushButton(QStringLiteral("Стоп"), this);
    startStop_->setObjectName(QStringLiteral("WatchStartStop"));
    logButton_ = new QPushButton(QStringLiteral("Записать…"), this);
    logButton_->setObjectName(QStringLiteral("WatchLog"));
    connect(startStop_, &QPushButton::clicked, this, &WatchWindow::StartStopPressed);
    connect(logButton_, &QPushButton::clicked, this, &WatchWindow::LogPressed);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_, 1);
    buttons->addWidget(logButton_);
    buttons->addWidget(startStop_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(readings);
    layout->addWidget(counterFlow_);
    layout->addWidget(comparison_);
    layout->addWidget(call_);
    layout->addWidget(plot_, 1);
    layout->addWidget(log_);
    layout->addLayout(buttons);
    resize(560, 560);
    // Must come last: it writes to the rows, the flow labels and the plot made above.
    Clear();
}

// The call, status and log texts are left as they are.
void WatchWindow::Clear()
{
    for (const Row& row : rows_) {
        row.value->setText(QStringLiteral("—"));
        // An earlier kept reading may have left the value greyed.
        row.value->setEnabled(true);
        row.time->clear();
        row.note->clear();
    }
    ShowFlows(std::nullopt, std::nullopt, std::nullopt);
    plot_->Clear();
}

void WatchWindow::ShowReading(int index, const WatchedReading& reading)
{
    // An index with no row yields a Row of null pointers, and the reading is dropped.
    const Row row = rows_.value(index);
    if (!row.value)
        return;
    row.value->setText(reading.value ? reading.value->text : QStringLiteral("—"));
    // A value that is not of the last request is greyed; its time stays.
    row.value->setEnabled(!reading.Kept());
    row.time->setText(reading.value ? reading.readAt.toString(QStringLiteral("HH:mm:ss")) : QString());
    row.note->setText(ReadingNote(reading));
}

void WatchWindow::ShowFlows(const std::optional<CounterFlow>& counter, const std::optional<double>& meanFlow,
                            const std::optional<FlowComparison>& comparison)
{
    counterFlow_->setText(QStringLiteral("ΔV/Δt по счетчику V прямой: ")
                          + (counter ? CounterFlowText(*counter) : QStringLiteral("—")));
    // Needs both flows: with a counter flow but no mean flow, the line above shows its value and
    // this one is blank.
    comparison_->setText(meanFlow && counter ? ComparisonText(*meanFlow, comparison) : QString());
}

void WatchWindow::ShowCall(const QString& text)
{
    call_->setText(text);
}

void WatchWindow::ShowStatus(const QString& text)
{
    status_->setText(text);
}

void WatchWindow::ShowRunning(bool running)
{
    running_ = running;
    startStop_->setText(running ? QStringLiteral("Стоп") : QStringLiteral("Пуск"));
    // An open log keeps the button enabled after the watch stops, so that it can still be ended;
    // ShowLog with an empty path then disables it.
    logButton_->setEnabled(running || logging_);
}

void WatchWindow::ShowLog(const QString& path)
{
    logging_ = !path.isEmpty();
    logButton_->setText(logging_ ? QStringLiteral("Остановить запись") : QStringLiteral("Записать…"));
    log_->setText(logging_ ? QStringLiteral("Запись в ") + QDir::toNativeSeparators(path) : QString());
    // The same rule as in ShowRunning, so the two may be called in either order.
    logButton_->setEnabled(running_ || logging_);
}

void WatchWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Sent from within the close event, so its receivers run before Qt hides the window.
    emit Closed();
}
