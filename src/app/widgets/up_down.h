#pragma once

#include <QWidget>

// An up-down spinner that is not attached to an edit box: it only holds a
// position within [Min, Max]. A press on its upper half moves the position up
// by one, on its lower half down by one (never past the limits); the press and
// the release are reported so the window can act on either.
class TUpDown : public QWidget {
    Q_OBJECT
public:
    TUpDown(int min, int max, int position, QWidget* parent = nullptr);

    int Position() const { return position_; }
    void SetPosition(int position);
    int Min() const { return min_; }
    int Max() const { return max_; }

    // A whole click, as the mouse gives it: press then release.
    void Click(bool up);

    QSize sizeHint() const override { return {17, 21}; }

signals:
    void MouseDown();
    void MouseUp();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Press(bool up);

    int min_;
    int max_;
    int position_;
    int pressedHalf_ = 0; // +1 upper, -1 lower, 0 none: drawn sunken while held
};
