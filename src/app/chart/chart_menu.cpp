/*
 * Puts the consumption chart item on the statistics table's menu and keeps the read that the item
 * opens. When the form signals TableReadShown, the table and its period texts are turned into one
 * ChartRead, stored in read_. Both the item and a visible chart window draw from that stored
 * value, so clearing the table later does not change what the chart shows.
 */
#include "chart_menu.h"

#include "consumption_chart_window.h"
#include "export/read_outputs.h"
#include "export/statistics_export.h"
#include "form1.h"
#include "meter_hours_source.h"
#include "widgets/string_grid.h"

#include <QAction>
#include <QLineEdit>
#include <QPointer>

#include <optional>

namespace {

class ConsumptionChartMenu : public QObject {
public:
    explicit ConsumptionChartMenu(TForm1& form) : QObject(&form), form_(form)
    {
        setObjectName(QStringLiteral("ConsumptionChartMenu"));
        auto* separator = new QAction(form.StringGrid1);
        separator->setSeparator(true);
        form.StringGrid1->addAction(separator);
        action_ = new QAction(QStringLiteral("График расхода…"), form.StringGrid1);
        action_->setObjectName(QStringLiteral("actionConsumptionChart"));
        action_->setEnabled(false);
        form.StringGrid1->addAction(action_);
        connect(action_, &QAction::triggered, this, [this] { Open(); });
        connect(&form, &TForm1::TableReadShown, this, &ConsumptionChartMenu::TakeRead);
        // The gate offers no way to remove an observer, so this lambda can outlast the menu; the
        // QPointer is then null and the call does nothing.
        QPointer<ConsumptionChartMenu> self(this);
        form.Gate().OnHeldChanged([self](bool held) {
            if (self)
                self->action_->setEnabled(!held && self->read_.has_value());
        });
    }

private:
    void TakeRead()
    {
        // The flow that let go has put the period texts in place.
        read_ = ReadOfWindow();
        // A hidden chart is not refreshed here, because Open hands it the current read_ before
        // showing it.
        if (window_ && window_->isVisible())
            window_->ShowRead(*read_);
    }

    // The table and what the read left, as they are now, at the read's end.
    ChartRead ReadOfWindow() const
    {
        const ShownRead& s = form_.Shown;
        const QString serial = form_.TableSerialText();
        ChartRead read;
        read.figures = ComputeConsumptionFigures(ChartTableOf(s.read));
        read.title = ChartWindowTitle(serial, s.read.fromText, s.read.toText);
        read.forward = s.read.facts.forward;
        read.dayRead = s.read.dayMode;
        read.fileName = ExportFileName(serial, s.read.records, s.read.dayMode, s.read.facts.forward, QStringLiteral("png"), QStringLiteral("chart"));
        read.records = s.read.records;
        // A meter the window could not identify has no place in the history.
        if (s.fromHistory)
            read.meterHours = HoursOfMeterInHistory(s.fromHistory->meterId, serial);
        else if (serial != QLatin1String("0000"))
            read.meterHours = HoursOfMeterInHistory(std::nullopt, serial);
        // A read from the history gets its hours by meter id even when its serial text is "0000";
        // a fresh read with that text leaves meterHours as ChartRead sets it.
        return read;
    }

    void Open()
    {
        if (!read_)
            return;
        if (!window_)
            window_ = new ConsumptionChartWindow(&form_);
        window_->ShowRead(*read_);
        window_->show();
        window_->raise();
        window_->activateWindow();
    }

    TForm1& form_;
    QAction* action_;
    // Becomes null when the window is destroyed, and Open then makes a new one.
    QPointer<ConsumptionChartWindow> window_;
    std::optional<ChartRead> read_;
};

} // namespace

void AttachConsumptionChart(TForm1& form)
{
    // The form is the QObject parent and deletes the menu, so no pointer is kept.
    new ConsumptionChartMenu(form);
}
