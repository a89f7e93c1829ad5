#pragma once

#include <QComboBox>

// The editable port box. It says when its list is about to open, so the
// list can be read afresh from the system first.
class TPortBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void showPopup() override;

signals:
    void DropDown();
};
