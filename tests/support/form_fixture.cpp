#include "form_fixture.h"

#include <QFile>

void FormFixture::SetUp()
{
    ASSERT_TRUE(folder_.isValid());
    previousFolder_ = QDir::currentPath();
    QDir::setCurrent(folder_.path());
}

void FormFixture::TearDown()
{
    form_.reset();
    QDir::setCurrent(previousFolder_);
}

TForm1& FormFixture::StartForm()
{
    form_ = std::make_unique<TForm1>();
    form_->ShowErrorMessage = [this](const QString& text) { errors_.append(text); };
    form_->Now = [this] { return now_; };
    form_->FormCreate();
    return *form_;
}

void FormFixture::WriteFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(QDir(folder_.path()).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}
