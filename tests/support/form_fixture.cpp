/*
 * Gives a test its own working folder and data folder, then builds the window on request. The
 * current directory and XDG_DATA_HOME belong to the whole process, so SetUp puts both in place
 * before a test calls StartForm.
 */
#include "form_fixture.h"

#include "last_port.h"

#include <QFile>
#include <QStandardPaths>

void FormFixture::SetUp()
{
    ASSERT_TRUE(folder_.isValid());
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
    // Each test starts with nothing remembered and its own data folder.
    RememberConnectedPort(QString());
    ASSERT_TRUE(dataHome_.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_.path()));
}

QString FormFixture::DataFolder() const
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void FormFixture::TearDown()
{
    form_.reset();
    QDir::setCurrent(previousFolder_);
}

TForm1& FormFixture::StartForm()
{
    form_ = std::make_unique<TForm1>();
    // Both hooks are set before FormCreate, so they already serve the start-up. now_ is read at
    // each call: a test can move the clock later.
    form_->ShowErrorMessage = [this](const QString& text) { errors_.append(text); };
    form_->Now = [this] { return now_; };
    if (beforeStartUp_)
        beforeStartUp_(*form_);
    form_->FormCreate();
    return *form_;
}

void FormFixture::WriteFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(QDir(folder_.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}
