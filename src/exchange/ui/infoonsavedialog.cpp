/*
 * Explains what a save is about to write and remembers when the user has agreed to it. Control
 * enters through the static showIfEnabled(), which asks the global settings first and builds the
 * dialog only when the explanation is still wanted. The constructor lays out the icon, the text
 * and a single button and puts the file extension into the text. The button accepts the dialog;
 * the result goes back to the caller, and an acceptance switches the setting off.
 */
#include "exchange/ui/infoonsavedialog.h"

#include "shell/globalsettings.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gsvgiconengine.h"
#include "widgets/iconpaths.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Qt::Sheet attaches the dialog to its parent window on macOS; elsewhere it opens as a dialog
// window.
InfoOnSaveDialog::InfoOnSaveDialog(QWidget* parent, const QString& fileExtension)
    : QDialog(parent, Qt::Sheet)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("InfoOnSaveDialog"));
    resize(459, 243);
    setSizeIncrement(0, 16);
    setModal(true);
    setWindowTitle(tr("What will be saved?"));

    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    auto* textRow = new QHBoxLayout;
    textRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    textRow->setSpacing(30);
    m_iconLabel = new QLabel(this);
    m_iconLabel->setObjectName(QStringLiteral("iconLabel"));
    m_iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_iconLabel->setMargin(5);
    m_iconLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_iconLabel->setPixmap(GSvgPixmap(IconPaths::MessageBoxInfo));
    textRow->addWidget(m_iconLabel);
    m_infoText = new QLabel(this);
    m_infoText->setObjectName(QStringLiteral("infoText"));
    m_infoText->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    m_infoText->setTextFormat(Qt::RichText);
    // The marker %1 stands twice in this text and one arg() call below fills both places: with
    // "json" both sentences speak of json files. A translation has to keep the marker.
    m_infoText->setText(tr("<b>Save will...</b>\n"
                           "\n"
                           "<p>\n"
                           "1) save your translations in the %1 files you've added</li>         \n"
                           "</p>\n"
                           "\n"
                           "<p>                                                              \n"
                           "2) save a .lexon project file containing:                           \n"
                           "    <ul>\n"
                           "      <li>the path of the %1 files</li>                           \n"
                           "      <li>the comment and the 'approved' flag of each ID</li>     \n"
                           "      <li>editor + exporter configuration</li>                    \n"
                           "    </ul>\n"
                           "</p>\n"
                           "\n"
                           "Please select a file name for this project file!\n"));
    // The extension comes from a framework definition: it is text, not markup.
    m_infoText->setText(m_infoText->text().arg(fileExtension.toHtmlEscaped()));
    textRow->addWidget(m_infoText);
    layout->addLayout(textRow);
    layout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* buttonRow = new QHBoxLayout;
    buttonRow->setObjectName(QStringLiteral("horizontalLayout"));
    buttonRow->addItem(new QSpacerItem(188, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_selectButton = new QPushButton(tr("Select..."), this);
    m_selectButton->setObjectName(QStringLiteral("pushButton"));
    // This is the one button, so there is none for refusing: Escape or closing the window gives
    // QDialog::Rejected.
    connect(m_selectButton, &QPushButton::clicked, this, &QDialog::accept);
    buttonRow->addWidget(m_selectButton);
    layout->addLayout(buttonRow);
}

InfoOnSaveDialog::~InfoOnSaveDialog() = default;

int InfoOnSaveDialog::showIfEnabled(QWidget* parent, const QString& fileExtension)
{
    GlobalSettings settings;
    // Switched off, the answer is the same as after a confirmation, so the caller can go on
    // without a case of its own.
    if (!settings.showInfoOnSave())
        return QDialog::Accepted;
    InfoOnSaveDialog dialog(parent, fileExtension);
    const int result = DialogAnswerer::runModal(dialog);
    // A rejected dialog leaves the setting on, and the explanation comes again the next time.
    if (result == QDialog::Accepted)
        settings.setShowInfoOnSave(false);
    return result;
}
