/*
 * Shows a project's settings in a form and records the changes as one undo step. The constructor
 * lays out the widgets, binds the framework's options to the project's configuration and copies
 * the other current values into the fields. Those options and the custom languages take effect on
 * the project during the run, while the remaining fields are written back only on acceptance.
 * `exec` puts a bulk operation and an undo macro around all this, converts the translation tree if
 * the nesting option changed, and reverts the macro on rejection, so the dialog has to be run
 * through it.
 */
#include "setup/projectconfigurationdialog.h"

#include "core/changemanager.h"
#include "model/customlanguagelist.h"
#include "model/editorconfiguration.h"
#include "model/frameworkfileformat.h"
#include "model/iframeworkinfo.h"
#include "model/project.h"
#include "model/treemanipulator.h"
#include "properties/gundomacroguard.h"
#include "properties/gundostack.h"
#include "properties/propertybool.h"
#include "properties/propertydescriptionenum.h"
#include "properties/propertyenum.h"
#include "properties/propertyfilename.h"
#include "properties/propertylistt.h"
#include "properties/propertystring.h"
#include "project/translationloadtools.h"
#include "propertyedit/propertystructedit.h"
#include "setup/customlanguagesdialog.h"
#include "shell/errorreporter.h"
#include "shell/globalsettings.h"
#include "shell/themestylesheets.h"
#include "translation/translationmessages.h"
#include "translation/translationservice.h"
#include "widgets/colorscheme.h"
#include "widgets/dialoganswerer.h"
#include "widgets/gerrordialog.h"
#include "widgets/gsimplefilepathedit.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

/// The texts of the dialog's form, translated under the form's own name.
QString formText(const char* text)
{
    // The context name is part of the lookup key. Other texts here use `QDialog::tr` and so belong
    // to another context; moving a text from one to the other loses its translation.
    return QCoreApplication::translate("ProjectConfigurationDialog", text);
}

QLabel* boldLabel(const QString& text, const QString& name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QString changeText(const QString& label)
{
    // Gives the text of an undo step: "Source root" becomes "'Source root' change".
    return QStringLiteral("'%1' change").arg(label);
}

// Equal values are skipped in this and the following overloads, because each `setValue` would add
// a step. If nothing differs, the macro opened in `exec` can stay empty and be dropped.
void setIfChanged(PropertyBool* property, bool value, const QString& label)
{
    if (property->value() != value)
        property->setValue(value, changeText(label));
}

void setIfChanged(PropertyString* property, const QString& value, const QString& label)
{
    if (property->value() != value)
        property->setValue(value, changeText(label));
}

void setIfChanged(PropertyFilename* property, const GFileName& value, const QString& label)
{
    if (property->value().path() != value.path())
        property->setValue(value, changeText(label));
}

void setIfChanged(PropertyEnum* property, const PropertyEnumElement& value, const QString& label)
{
    // Elements are compared by label and name together, the same test loadSettings uses to find
    // the current entry.
    const PropertyEnumElement current = property->value();
    if (current.label() != value.label() || current.name() != value.name())
        property->setValue(value, changeText(label));
}

QString highlightStyleSheet()
{
    // `%1` occurs twice, and a single `arg` call replaces both, so labels and line edits get the
    // same colour.
    return QStringLiteral("QLabel { background-color: %1 }QLineEdit { background-color: %1 }")
        .arg(isDarkMode() ? QStringLiteral("#404020") : QStringLiteral("#ffffe0"));
}

} // namespace

ProjectConfigurationDialog::ProjectConfigurationDialog(QWidget* parent, QSharedPointer<Project> project)
    : QDialog(parent, Qt::Sheet)
    , m_project(std::move(project))
    , m_translationService(std::make_unique<TranslationService>())
{
    // The widgets must exist before anything below fills them. From here on only `m_project` may
    // be used, since the parameter has been moved from.
    setupForm();
    const IFrameworkInfo* info = m_project->frameworkInfo();
    const QList<PropertyDescription*> descriptions =
        info ? info->configurationDescriptions() : QList<PropertyDescription*>();
    // Without a framework, or with one that has no options, no editor is created and the heading
    // is hidden. `m_configEditor` then stays null, which updateTabOrder checks for.
    if (!descriptions.isEmpty()) {
        m_configEditor = std::make_unique<PropertyStructEdit>(this, descriptions, m_project.data());
        m_fileFormatLayout->addWidget(m_configEditor->widget());
        m_configEditor->setStruct(m_project->configuration());
    } else {
        m_configLabel->hide();
    }
    updateCustomLanguagesLabel();
    connect(m_customLanguagesLink, &QLabel::linkActivated, this, [this] {
        // The custom languages dialog pushes its changes onto the stack: they join this run's step.
        CustomLanguagesDialog dialog(this, m_project);
        DialogAnswerer::runModal(dialog);
        // Refreshed whatever the result was, so that the count shown matches the project's list.
        updateCustomLanguagesLabel();
    });
    loadSettings();
    // Connected before the request is sent, so the answer cannot be missed. The limit arrives from
    // outside the form, which is why the label is recomputed here as well as on each edit.
    connect(m_translationService.get(), &TranslationService::accountInfo, this, [this](const AccountInfo& account) {
        m_maxContextLength = account.maxContextLength;
        updateContextLength();
    });
    m_translationService->requestAccountInfo();
    fillChoices();
}

ProjectConfigurationDialog::~ProjectConfigurationDialog() = default;

void ProjectConfigurationDialog::setupForm()
{
    setObjectName(QStringLiteral("ProjectConfigurationDialog"));
    setWindowTitle(formText("Settings"));
    resize(464, 514);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));

    // Kept as a member because the constructor appends the options editor to it later, below the
    // heading.
    m_fileFormatLayout = new QVBoxLayout;
    m_configLabel = boldLabel(formText("File format"), QStringLiteral("configLabel"), this);
    m_fileFormatLayout->addWidget(m_configLabel);
    layout->addLayout(m_fileFormatLayout);

    layout->addLayout(setupLanguageCodes());

    layout->addWidget(boldLabel(formText("Editor"), QStringLiteral("label2"), this));
    setupEditorForm();
    layout->addLayout(m_editorFormLayout);

    auto* machineTranslationRow = new QHBoxLayout;
    machineTranslationRow->addWidget(
        boldLabel(formText("Machine Translation"), QStringLiteral("machineTranslationLabel"), this));
    machineTranslationRow->addStretch(1);
    layout->addLayout(machineTranslationRow);
    layout->addLayout(setupMachineTranslationForm());
    layout->addStretch(1);

    layout->addLayout(setupButtons());
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
}

QVBoxLayout* ProjectConfigurationDialog::setupLanguageCodes()
{
    auto* languageCodesLayout = new QVBoxLayout;
    languageCodesLayout->addWidget(boldLabel(formText("Language Codes"), QStringLiteral("configLabel_2"), this));
    auto* customRow = new QHBoxLayout;
    customRow->setSpacing(6);
    customRow->setContentsMargins(12, 12, 12, 12);
    // This text is only a filler: the constructor calls updateCustomLanguagesLabel before the
    // dialog is shown.
    m_customLanguagesLabel = new QLabel(formText("CUSTOM LANGUAGES LABEL"), this);
    m_customLanguagesLabel->setObjectName(QStringLiteral("customLanguagesLabel"));
    // The target "#" leads nowhere; it only makes the label clickable, and the handler of
    // `linkActivated` opens the dialog.
    m_customLanguagesLink = new QLabel(formText("<a href=\"#\">Configure...</a>"), this);
    m_customLanguagesLink->setObjectName(QStringLiteral("customLanguagesLink"));
    m_customLanguagesLink->setTextFormat(Qt::RichText);
    customRow->addWidget(m_customLanguagesLabel);
    customRow->addWidget(m_customLanguagesLink);
    customRow->addStretch(1);
    languageCodesLayout->addLayout(customRow);
    return languageCodesLayout;
}

void ProjectConfigurationDialog::setupEditorForm()
{
    m_editorFormLayout = new QFormLayout;
    m_editorFormLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_editorFormLayout->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_editorFormLayout->setHorizontalSpacing(6);
    m_editorFormLayout->setVerticalSpacing(3);
    m_editorFormLayout->setContentsMargins(12, 12, 12, 12);
    // Names the field and its label as a pair, such as "sourceRoot" and "sourceRootLabel".
    // highlightSetting finds both by these names, so renaming one side breaks the highlight.
    const auto addRow = [this](const QString& name, const char* label, QWidget* field, const char* toolTip) {
        auto* labelWidget = new QLabel(formText(label), this);
        labelWidget->setObjectName(name + QStringLiteral("Label"));
        field->setObjectName(name);
        field->setToolTip(formText(toolTip));
        m_editorFormLayout->addRow(labelWidget, field);
        return labelWidget;
    };
    m_saveEmptyTranslations = new QCheckBox(this);
    addRow(QStringLiteral("saveEmptyTranslations"), "Save empty translations", m_saveEmptyTranslations,
           "If checked an empty string is written to file for empty translations. Otherwise empty translations are "
           "omitted.");
    m_translationOrder = new QComboBox(this);
    m_translationOrderLabel = addRow(QStringLiteral("translationOrder"), "Translation order", m_translationOrder,
                                     "Sort order of translation IDs in saved files.");
    // This row serves as a pattern only: loadSettings takes its position, label text and tool tip,
    // then replaces it with numbered rows.
    m_copyTemplate = new QLineEdit(this);
    m_copyTemplateLabel = addRow(QStringLiteral("copyTemplate"), "Copy template %1", m_copyTemplate,
                                 "Configure text which should be copied to clipboard when using <b>Copy...</b> in "
                                 "context menu of an ID.<br><br>\nUse %1 as placeholder for ID.");
    m_sourceRoot = new GSimpleFilePathEdit(this);
    addRow(QStringLiteral("sourceRoot"), "Source root", m_sourceRoot,
           "Set source directory to search for language ID references");
    m_sourceCodeEditor = new GSimpleFilePathEdit(this);
    addRow(QStringLiteral("sourceCodeEditor"), "Source code editor", m_sourceCodeEditor,
           "Select the editor to open when a source code file is double-clicked.");
    m_sourceCodeEditorParameters = new QLineEdit(this);
    m_sourceCodeEditorParameters->setPlaceholderText(formText("%1 = file,  %2 = line"));
    addRow(QStringLiteral("sourceCodeEditorParameters"), "Editor parameters", m_sourceCodeEditorParameters,
           "Set command line parameters which should be passed to the source code editor.<br><br>\nUse %1 as "
           "placeholder for file path and %2 for line number.");
}

QFormLayout* ProjectConfigurationDialog::setupMachineTranslationForm()
{
    auto* machineTranslationForm = new QFormLayout;
    machineTranslationForm->setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
    machineTranslationForm->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const QString serviceHint = formText("not all translation services support this feature");
    auto* formalityLabel = new QLabel(formText("Formality"), this);
    formalityLabel->setObjectName(QStringLiteral("formalityLabel"));
    m_formalityCombobox = new QComboBox(this);
    m_formalityCombobox->setObjectName(QStringLiteral("formalityCombobox"));
    auto* contextLabel = new QLabel(formText("Context"), this);
    contextLabel->setObjectName(QStringLiteral("contextLabel"));
    m_contextEdit = new QPlainTextEdit(this);
    m_contextEdit->setObjectName(QStringLiteral("contextEdit"));
    m_contextEdit->setMinimumHeight(43);
    m_contextEdit->setMaximumHeight(150);
    for (QWidget* widget :
         std::initializer_list<QWidget*>{formalityLabel, m_formalityCombobox, contextLabel, m_contextEdit})
        widget->setToolTip(serviceHint);
    // Another filler text, replaced by updateContextLength at the end of fillChoices.
    m_contextLengthLabel = new QLabel(formText("len"), this);
    m_contextLengthLabel->setObjectName(QStringLiteral("contextLengthLabel"));
    m_contextLengthLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_contextLengthLabel->setIndent(3);
    machineTranslationForm->addRow(formalityLabel, m_formalityCombobox);
    machineTranslationForm->addRow(contextLabel, m_contextEdit);
    machineTranslationForm->addRow(QString(), m_contextLengthLabel);
    return machineTranslationForm;
}

QHBoxLayout* ProjectConfigurationDialog::setupButtons()
{
    auto* buttonLayout = new QHBoxLayout;
    buttonLayout->addStretch(1);
    m_cancelButton = new QPushButton(formText("Cancel"), this);
    m_cancelButton->setObjectName(QStringLiteral("pushButton"));
    // Without this, Cancel would become the default button when it gets the focus, and Enter would
    // then press it instead of OK.
    m_cancelButton->setAutoDefault(false);
    m_okButton = new QPushButton(formText("OK"), this);
    m_okButton->setObjectName(QStringLiteral("pushButton_2"));
    m_okButton->setDefault(true);
    buttonLayout->addWidget(m_cancelButton);
    buttonLayout->addWidget(m_okButton);
    return buttonLayout;
}

void ProjectConfigurationDialog::updateCustomLanguagesLabel()
{
    const int count = m_project->editorConfiguration()->customLanguages()->count();
    if (count == 0)
        m_customLanguagesLabel->setText(tr("No custom language codes defined."));
    else if (count == 1)
        m_customLanguagesLabel->setText(tr("One custom language code defined."));
    else
        m_customLanguagesLabel->setText(QStringLiteral("%1 custom language codes defined.").arg(count));
}

void ProjectConfigurationDialog::loadSettings()
{
    EditorConfiguration* configuration = m_project->editorConfiguration();
    if (m_project->hasPrimaryLanguage()) {
        m_saveEmptyTranslations->setChecked(configuration->saveEmptyTranslationsProperty()->value());
        // Where the application shows an empty entry as it is, an empty entry is no gap.
        const IFrameworkInfo* framework = m_project->frameworkInfo();
        if (framework && framework->runtimeShowsEmptyTexts())
            m_saveEmptyTranslations->setToolTip(
                QDialog::tr("If checked an empty string is written to file for empty translations. Otherwise empty "
                            "translations are omitted.\nThe application shows an empty entry as it is, a blank "
                            "text, instead of the source language's text: leave this off unless blanks are "
                            "wanted. Empty entries the files hold stay."));
    } else {
        m_saveEmptyTranslations->setChecked(true);
        m_saveEmptyTranslations->setEnabled(false);
        m_saveEmptyTranslations->setToolTip(
            QDialog::tr("You have to select a source language before using this option"));
        m_saveEmptyTranslations->setText(QDialog::tr("(no source language set)"));
    }

    const PropertyEnumElement order = configuration->translationOrderProperty()->value();
    // The label is what the user sees, and the name travels as item data, from which
    // applyProjectSettings reads the choice back. If the stored order matches no element, the
    // first entry stays selected, as a combo box selects the first item added to it.
    for (const PropertyEnumElement& element : EditorConfiguration::translationOrderDescription()->elements()) {
        m_translationOrder->addItem(element.label(), element.name());
        if (element.label() == order.label() && element.name() == order.name())
            m_translationOrder->setCurrentIndex(m_translationOrder->count() - 1);
    }
    const IFrameworkInfo* info = m_project->frameworkInfo();
    // The order is hidden for frameworks that modify existing files. With no framework it is
    // shown.
    const bool showOrder = !(info && info->modifiesExistingFiles());
    m_translationOrderLabel->setVisible(showOrder);
    m_translationOrder->setVisible(showOrder);

    // One row per stored template, at least three, numbered from 1 where the form's row was.
    const QString pattern = m_copyTemplateLabel->text();
    const QString toolTip = m_copyTemplate->toolTip();
    int position = 0;
    QFormLayout::ItemRole role;
    // The position is looked up while the field is still in the layout. In the form as built it is
    // 2, after the rows for empty translations and order.
    m_editorFormLayout->getWidgetPosition(m_copyTemplate, &position, &role);
    m_editorFormLayout->removeRow(position);
    // Both widgets have just been deleted, so the members are cleared rather than left dangling.
    m_copyTemplateLabel = nullptr;
    m_copyTemplate = nullptr;
    const PropertyListT<PropertyString>* templates = configuration->copyTemplates();
    // Numbers start at 1 while the row offset starts at 0: with position 2, template 1 goes to row
    // 2 and template 3 to row 4, pushing the source root row down each time. The list's size
    // supplies the next number, so each edit has to be appended before the next call.
    const auto addTemplateRow = [&](const QString& text) {
        const int number = int(m_copyTemplateEdits.size()) + 1;
        auto* edit = new QLineEdit(this);
        edit->setText(text);
        edit->setToolTip(toolTip);
        edit->setObjectName(QStringLiteral("copyTemplate%1").arg(number));
        m_editorFormLayout->insertRow(position + number - 1, pattern.arg(number), edit);
        m_copyTemplateEdits.append(edit);
    };
    for (int i = 0; i < templates->count(); ++i)
        addTemplateRow(templates->at(i)->value());
    // Pads with empty rows: one stored template gives one filled and two empty rows, while five
    // stored ones give five rows and no padding.
    while (m_copyTemplateEdits.size() < 3)
        addTemplateRow(QString());

    m_sourceRoot->setValue(m_project->sourceRootDirProperty()->value());
    m_sourceRoot->setDialogMode(GSimpleFilePathEdit::Directory);
    m_sourceRoot->setSettingsKey(QStringLiteral("last_source_root_dir"));
    m_sourceRoot->setDialogTitle(QDialog::tr("Select root directory of sources"));

    // The editor and its parameters come from the global settings, not from the project.
    const GlobalSettings settings;
    m_sourceCodeEditor->setValue(GFileName(settings.sourceCodeEditor()));
    m_sourceCodeEditor->setDialogMode(GSimpleFilePathEdit::OpenFile);
    m_sourceCodeEditor->setSettingsKey(QStringLiteral("last_source_code_editor"));
    m_sourceCodeEditor->setDialogTitle(QDialog::tr("Select editor application"));
    // `value(0)` yields an empty string if the platform reports no applications location, where
    // `first()` would need a non-empty list.
    m_sourceCodeEditor->setDefaultDirectory(
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation).value(0));
    m_sourceCodeEditorParameters->setText(settings.sourceCodeEditorParameters());
    // Has to follow the template rows: their edits were created last, and without this Tab would
    // reach them only after the fields created before them.
    updateTabOrder();
}

void ProjectConfigurationDialog::updateTabOrder()
{
    // Links each field to the one in the next row and stops one short of the end. With three
    // templates the form has eight rows, which makes seven links. A row without a field widget is
    // passed over.
    for (int row = 0; row + 1 < m_editorFormLayout->rowCount(); ++row) {
        QLayoutItem* from = m_editorFormLayout->itemAt(row, QFormLayout::FieldRole);
        QLayoutItem* to = m_editorFormLayout->itemAt(row + 1, QFormLayout::FieldRole);
        if (from && to && from->widget() && to->widget())
            QWidget::setTabOrder(from->widget(), to->widget());
    }
    // With an options editor present, the focus starts there, at the top of the dialog.
    if (m_configEditor && m_configEditor->widget())
        m_configEditor->widget()->setFocus(Qt::OtherFocusReason);
}

void ProjectConfigurationDialog::fillChoices()
{
    // The second argument is the value stored in the configuration. It must stay untranslated, or
    // the lookup below would fail after a change of the interface language.
    m_formalityCombobox->addItem(QDialog::tr("Default"), QStringLiteral("default"));
    m_formalityCombobox->addItem(QDialog::tr("Prefer formal language"), QStringLiteral("prefer_formal"));
    m_formalityCombobox->addItem(QDialog::tr("Prefer informal language"), QStringLiteral("prefer_informal"));
    const int index = m_formalityCombobox->findData(m_project->editorConfiguration()->machineTranslationFormality(),
                                                    Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // `findData` returns -1 for a value that is not in the list, such as one never set; "Default"
    // is selected then.
    m_formalityCombobox->setCurrentIndex(index < 0 ? 0 : index);
    m_contextEdit->setPlainText(m_project->editorConfiguration()->machineTranslationContext());
    // The sheet must be in place before updateContextLength runs below, since that method sets the
    // label's current sheet again to refresh it.
    setThemeAwareStyleSheet(m_contextLengthLabel, smallStatusTextStyleSheet);
    // Connected after the stored text has been filled in, so the call below does the first update
    // and the signal reports later edits.
    connect(m_contextEdit, &QPlainTextEdit::textChanged, this, [this] { updateContextLength(); });
    updateContextLength();
}

void ProjectConfigurationDialog::updateContextLength()
{
    // This counts UTF-16 units of the text as typed, including outer blanks that are trimmed when
    // the settings are applied.
    const int length = int(m_contextEdit->toPlainText().size());
    // With a limit of 1000 and 1200 units typed the label reads "1200 / 1000" and its mode is
    // "error"; at exactly 1000 it is still "ok". Without a positive limit the text is empty, so
    // the mode has nothing to colour.
    m_contextLengthLabel->setText(m_maxContextLength > 0 ? QStringLiteral("%1 / %2").arg(length).arg(m_maxContextLength)
                                                         : QString());
    m_contextLengthLabel->setProperty("mode",
                                      m_maxContextLength >= length ? QStringLiteral("ok") : QStringLiteral("error"));
    // The property selector is read when the sheet is set.
    m_contextLengthLabel->setStyleSheet(m_contextLengthLabel->styleSheet());
}

void ProjectConfigurationDialog::highlightSetting(const QString& name)
{
    // An unknown name finds no widget and changes nothing. The template rows have labels that the
    // layout created without a name, so for "copyTemplate1" only the field is highlighted.
    if (auto* widget = findChild<QWidget*>(name))
        setThemeAwareStyleSheet(widget, highlightStyleSheet);
    if (auto* label = findChild<QLabel*>(name + QStringLiteral("Label"))) {
        // The blanks give the coloured background a margin on both sides of the text.
        label->setText(QLatin1Char(' ') + label->text() + QLatin1Char(' '));
        setThemeAwareStyleSheet(label, highlightStyleSheet);
    }
}

bool ProjectConfigurationDialog::hasNestedKeys() const
{
    // A framework without a "format" option has no nesting to switch.
    try {
        const FrameworkFileFormat* format = m_project->fileFormat();
        // A project without a file format counts as not nested, like one whose format cannot be
        // determined.
        return format && format->nestedKeys();
    } catch (const Error&) {
        return false;
    }
}

int ProjectConfigurationDialog::exec()
{
    // Opened before the macro and the dialog, so the changes made during the run and those made
    // after acceptance fall into one bulk operation.
    ChangeManager::instance()->beginBulkOperation();
    // Whatever leaves this function, the views must not stay frozen.
    const auto endBulk = qScopeGuard([] { ChangeManager::instance()->endBulkOperation(); });
    // Declared after the scope guard, so it is destroyed before it: the macro is finished first
    // and the bulk operation ends last. Swapping the two declarations would end the bulk operation
    // while the macro is still open.
    GUndoMacroGuard guard(m_project->undoStack(), tr("change settings"), true);
    // Has to be read before the dialog runs, because the options editor works on the project's
    // configuration directly and the old value is gone afterwards.
    const bool nestedBefore = hasNestedKeys();
    // The qualified `QDialog::exec` is required here: an unqualified call would enter this
    // override again without end.
    int result = DialogAnswerer::current() ? DialogAnswerer::runModal(*this) : QDialog::exec();
    if (result == QDialog::Accepted) {
        applyProjectSettings();
        applyMachineTranslationSettings();
        const bool nestedAfter = hasNestedKeys();
        // Only a real switch converts the tree: from nested to flat it is flattened, from flat to
        // nested it is built. Switching the option there and back during the run leaves the tree
        // alone.
        if (nestedAfter != nestedBefore) {
            TreeManipulator manipulator(m_project.data());
            if (!nestedAfter) {
                const LexonError error = manipulator.flattenTree();
                if (error.isSet()) {
                    GErrorDialog(this).showError(error);
                    // A failed conversion is treated like Cancel: the changed result leads to the
                    // revert below, which takes back the settings just applied along with the
                    // option that caused the conversion.
                    result = QDialog::Rejected;
                } else {
                    // Flat IDs hold what the files' loads had to leave out of the tree: the
                    // project shows it now, as the next open will; an entry it cannot add
                    // is named, as at the open.
                    ErrorReporter reporter(this);
                    TranslationLoadTools(m_project, &reporter).takeInLeftOutEntries();
                }
            } else {
                const LexonError error = manipulator.buildTree();
                if (error.isSet()) {
                    GErrorDialog(this).showError(error);
                    result = QDialog::Rejected;
                }
            }
        }
        m_project->fixFileFormat();
        // Pressing OK without having changed anything should leave no "change settings" entry on
        // the undo stack.
        guard.dropIfEmpty();
    }
    // Tested separately rather than as an `else`, because an accepted run may have become a
    // rejected one above. Changes made during the run are already on the stack, so Cancel needs
    // this as well.
    if (result == QDialog::Rejected)
        guard.revert();
    // Keeps `result()` in line with the returned value when a failed conversion has overruled the
    // user's OK.
    setResult(result);
    return result;
}

void ProjectConfigurationDialog::applyProjectSettings()
{
    EditorConfiguration* configuration = m_project->editorConfiguration();
    // Without a source language the translation files alone hold the IDs: empty translations
    // are written then, and accepting stores that (the box is checked and disabled).
    setIfChanged(configuration->saveEmptyTranslationsProperty(), m_saveEmptyTranslations->isChecked(),
                 QStringLiteral("Save empty translation"));
    // This is the name stored as item data, not the visible label. It is empty if the combo box
    // has no current entry, and the stored order is left alone then.
    const QString orderName = m_translationOrder->currentData().toString();
    if (!orderName.isEmpty())
        setIfChanged(configuration->translationOrderProperty(),
                     EditorConfiguration::translationOrderDescription()->element(orderName),
                     QStringLiteral("TranslationOrder"));
    PropertyListT<PropertyString>* templates = configuration->copyTemplates();
    // Rows that stand for a stored template update it, even to an empty text; the rows after those
    // add a template only if something was typed. With one stored template and the rows "a", ""
    // and "c", row 1 updates the entry, row 2 is skipped and row 3 is appended as the second
    // entry, so "c" appears in row 2 the next time.
    for (int i = 0; i < m_copyTemplateEdits.size(); ++i) {
        const QString text = m_copyTemplateEdits.at(i)->text();
        const QString label = QStringLiteral("'Copy template %1'").arg(i + 1);
        if (i < templates->count())
            setIfChanged(templates->at(i), text, label);
        else if (!text.isEmpty())
            templates->append(new PropertyString(m_project.data(), text), label);
    }
    setIfChanged(m_project->sourceRootDirProperty(), m_sourceRoot->value(), QStringLiteral("Source root"));
    // These two values go to the global settings instead of project properties, so they are not
    // part of the undo step.
    GlobalSettings settings;
    settings.setSourceCodeEditor(m_sourceCodeEditor->value().path());
    settings.setSourceCodeEditorParameters(m_sourceCodeEditorParameters->text());
}

void ProjectConfigurationDialog::applyMachineTranslationSettings()
{
    EditorConfiguration* configuration = m_project->editorConfiguration();
    // Passes the untranslated item data, such as "prefer_formal", which fillChoices looks up
    // again.
    configuration->setMachineTranslationFormality(m_formalityCombobox->currentData().toString());
    // Blanks and line breaks around the text are dropped, so a context made only of them is stored
    // as empty.
    configuration->setMachineTranslationContext(m_contextEdit->toPlainText().trimmed());
}
