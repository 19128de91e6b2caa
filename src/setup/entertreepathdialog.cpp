#include "setup/entertreepathdialog.h"

#include "model/project.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

EnterTreePathDialog::EnterTreePathDialog(QWidget* parent, QSharedPointer<Project> project, const QStringList& startPath)
    : QDialog(parent)
    , m_project(std::move(project))
    , m_label(new QLabel(this))
    , m_pathEdit(new QLineEdit(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    auto* layout = new QVBoxLayout(this);
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
    layout->addWidget(m_pathEdit);
    layout->addWidget(m_buttons);
    QString start = startPath.join(QLatin1Char('/'));
    if (!start.isEmpty())
        start += QLatin1Char('/');
    m_pathEdit->setText(start);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

EnterTreePathDialog::~EnterTreePathDialog() = default;

QStringList EnterTreePathDialog::treePath() const
{
    return m_pathEdit->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
}
