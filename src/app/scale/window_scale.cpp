#include "window_scale.h"

#include "logo.h"
#include "widgets/string_grid.h"
#include "window/window_room.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWindow>

#include <cmath>

namespace {

const QSize LogoSize(296, 66);

QFont ScaledFont(QFont font, double factor)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * factor))));
    else if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * factor);
    return font;
}

// The program's font for dialogs, menus and tool tips as it was before any
// scale, and the scale it is drawn at now: one for the whole program.
struct ApplicationFont {
    QFont base;
    int percent = 100;
};

ApplicationFont& ProgramFont()
{
    static ApplicationFont font{QApplication::font(), 100};
    return font;
}

} // namespace

WindowScale::WindowScale(QWidget& form, QWidget& client, TStringGrid& grid, QLabel& logo)
    : QObject(&form), form_(form), client_(client), grid_(grid), logo_(logo), formFont_(form.font()),
      clientBase_(client.size()), gridBase_(grid.geometry()), gridFont_(grid.font()),
      rowHeight_(grid.verticalHeader()->defaultSectionSize())
{
    setObjectName(QStringLiteral("WindowScale"));
    for (int column = 0; column < grid.ColCount(); ++column)
        columnWidths_.append(grid.columnWidth(column));
    // The controls at their places: those on the client area and those in
    // its group boxes. What lies inside a control is the control's own.
    for (QObject* child : client.children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget == &grid)
            continue;
        Record(widget);
        if (qobject_cast<QGroupBox*>(widget)) {
            for (QObject* inner : widget->children())
                if (auto* control = qobject_cast<QWidget*>(inner))
                    Record(control);
        }
    }
    client.installEventFilter(this);
    form.installEventFilter(this);
    QAbstractItemModel* cells = grid.model();
    connect(cells, &QAbstractItemModel::dataChanged, this, &WindowScale::FitSoon);
    connect(cells, &QAbstractItemModel::rowsInserted, this, &WindowScale::FitSoon);
    connect(cells, &QAbstractItemModel::rowsRemoved, this, &WindowScale::FitSoon);
}

void WindowScale::Record(QWidget* widget)
{
    placed_.append({widget, widget->geometry(), widget->font(), widget->testAttribute(Qt::WA_SetFont)});
}

QSize WindowScale::NaturalSize() const
{
    return ScaledRect(QRect(QPoint(0, 0), clientBase_), percent_).size();
}

void WindowScale::Apply(int percent)
{
    percent = KnownWindowScale(percent);
    const bool changed = percent != percent_;
    percent_ = percent;
    const double factor = percent / 100.0;
    form_.setFont(ScaledFont(formFont_, factor));
    for (const Placed& placed : placed_) {
        if (!placed.widget)
            continue;
        placed.widget->setGeometry(ScaledRect(placed.rect, percent));
        if (placed.ownFont)
            placed.widget->setFont(ScaledFont(placed.font, factor));
    }
    // Menus are windows of their own: they take the window's font.
    for (QMenu* menu : form_.findChildren<QMenu*>())
        menu->setFont(form_.font());
    ScaleApplicationFont();
    DrawLogo();
    client_.setMinimumSize(NaturalSize());
    if ((changed || !applied_) && !(form_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        // The client area's layout, and the menu bar above it.
        const QSize natural = NaturalSize();
        const QWidget* bar = form_.layout() ? form_.layout()->menuBar() : nullptr;
        QSize size(natural.width(), natural.height() + (bar ? bar->heightForWidth(natural.width()) : 0));
        // No larger than the screen: beyond it the client area scrolls.
        if (const QScreen* screen = form_.screen())
            size = size.boundedTo(screen->availableGeometry().size());
        form_.resize(size);
        if (form_.layout())
            form_.layout()->activate();
    }
    applied_ = true;
    FitTable();
    emit Applied(percent);
}

void WindowScale::ScaleApplicationFont()
{
    ApplicationFont& font = ProgramFont();
    if (font.percent == percent_)
        return;
    font.percent = percent_;
    QApplication::setFont(ScaledFont(font.base, percent_ / 100.0));
}

void WindowScale::DrawLogo()
{
    const QSize size = ScaledRect(QRect(QPoint(0, 0), LogoSize), percent_).size();
    // Drawn for the screen's pixels, so a HiDPI screen shows it sharp.
    logo_.setPixmap(MakeLogo(size.width(), size.height(), logo_.devicePixelRatioF()));
}

void WindowScale::FitSoon()
{
    if (fitting_ || fitPending_)
        return;
    fitPending_ = true;
    QTimer::singleShot(0, this, [this] {
        fitPending_ = false;
        FitTable();
    });
}

void WindowScale::FitTable()
{
    if (fitting_)
        return;
    fitting_ = true;
    const double factor = percent_ / 100.0;
    const QRect natural = ScaledRect(gridBase_, percent_);
    const QSize extra = (client_.size() - NaturalSize()).expandedTo(QSize(0, 0));
    const QSize room = natural.size() + extra;
    grid_.setGeometry(QRect(natural.topLeft(), room));

    const double zoom = TableZoom(natural.size(), room);
    const QFont font = ScaledFont(gridFont_, factor * zoom);
    const int rowHeight = std::max(1, int(std::lround(rowHeight_ * factor * zoom)));
    QList<int> widths, contents;
    // A cell's text has the delegate's margin on either side and the grid line.
    const int margin = 2 * (grid_.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid_) + 1)
                       + (grid_.showGrid() ? 1 : 0);
    for (int column = 0; column < columnWidths_.size(); ++column)
        widths.append(std::max(1, int(std::lround(columnWidths_[column] * factor * zoom))));
    // The room beyond the columns' zoomed widths that the zoomed natural
    // table leaves, so at its natural size the widths stay as laid out.
    const int spare = room.width() - int(std::lround(natural.width() * zoom));
    if (spare > 0) {
        const QFontMetrics metrics(font);
        for (int column = 0; column < columnWidths_.size(); ++column) {
            int widest = 0;
            for (int row = 0; row < grid_.RowCount(); ++row)
                widest = std::max(widest, metrics.horizontalAdvance(grid_.Cells(column, row)));
            contents.append(widest + margin);
        }
        widths = WidenedColumns(widths, contents, spare);
    }

    bool changed = grid_.font() != font || grid_.verticalHeader()->defaultSectionSize() != rowHeight;
    for (int column = 0; column < widths.size() && !changed; ++column)
        changed = grid_.columnWidth(column) != widths[column];
    if (changed) {
        grid_.setFont(font);
        grid_.verticalHeader()->setDefaultSectionSize(rowHeight);
        for (int column = 0; column < widths.size(); ++column)
            grid_.setColumnWidth(column, widths[column]);
        // A text cut at one width may fit at another, and the other way round.
        grid_.RefitCells();
    }
    fitting_ = false;
}

bool WindowScale::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &client_ && event->type() == QEvent::Resize)
        FitTable();
    // Another screen may have other pixels to the point.
    if (watched == &form_ && event->type() == QEvent::ScreenChangeInternal)
        DrawLogo();
    return false;
}
