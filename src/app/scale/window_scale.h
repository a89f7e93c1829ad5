#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

class QLabel;
class TStringGrid;

// The window drawn at a scale, and its statistics table taking the room of
// a larger window. The controls' places, sizes and fonts as the window is
// built are its 100 % layout; at another scale every one of them is that
// layout scaled (Qt's own scaling, QT_SCALE_FACTOR or a HiDPI screen, comes
// on top, as for any window). The client area is never smaller than the
// layout at its scale (the form scrolls it instead); where it is larger, the
// table grows to its right and bottom edges, its rows and font as much larger
// as both its height and width allow, its columns widened first where their
// texts are cut, then all of them to fill its width. The other controls keep
// their places and sizes. At the layout's own size nothing of it changes.
class WindowScale : public QObject {
    Q_OBJECT
public:
    WindowScale(QWidget& form, QWidget& client, TStringGrid& grid, QLabel& logo);

    int Percent() const { return percent_; }
    // Scales the window; a window that is neither maximised nor full screen
    // takes the size of the layout at the new scale.
    void Apply(int percent);
    // The client area's layout at the scale applied.
    QSize NaturalSize() const;
    // Lays the table out in the room the client area has now.
    void FitTable();

signals:
    void Applied(int percent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        QPointer<QWidget> widget;
        QRect rect;
        QFont font;
        bool ownFont;
    };
    void Record(QWidget* widget);
    void ScaleApplicationFont();
    void DrawLogo();
    // After a change of the table's cells: one fit once the events in hand
    // are done, however many cells changed.
    void FitSoon();

    QWidget& form_;
    QWidget& client_;
    TStringGrid& grid_;
    QLabel& logo_;
    QList<Placed> placed_;
    QFont formFont_;
    QSize clientBase_;
    QRect gridBase_;
    QFont gridFont_;
    int rowHeight_;
    QList<int> columnWidths_;
    int percent_ = 100;
    bool applied_ = false;
    bool fitPending_ = false;
    bool fitting_ = false;
};
