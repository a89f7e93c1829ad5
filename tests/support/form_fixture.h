#pragma once

#include "form1.h"
#include "qt_printers.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The real window, started up in a working folder of its own (the phone
// book lives in the working folder), its error boxes recorded instead of
// shown and its clock set.
class FormFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Builds the window and runs its start-up. Files the start-up should
    // find go into Folder() before this is called.
    TForm1& StartForm();
    QString Folder() const { return folder_.path(); }
    void WriteFile(const QString& name, const QByteArray& bytes) const;

    // Where the program keeps the phone book when the working folder has none.
    QString DataFolder() const;

    std::unique_ptr<TForm1> form_;
    // Runs on the window after it is built and before its start-up.
    std::function<void(TForm1&)> beforeStartUp_;
    QStringList errors_;
    QDateTime now_{QDate(2014, 10, 20), QTime(12, 30)};

private:
    QTemporaryDir folder_;
    QTemporaryDir dataHome_;
    QString previousFolder_;
};
