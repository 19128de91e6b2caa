/*
 * Builds the parameter form and keeps three things in step: the list widget, the edit fields and
 * the working copy of the parameters, tied together by the current index. Selecting a row loads
 * that parameter into the fields; editing a field writes it back to the copy and renames the row.
 * Both paths end in validate(), which shows the first error and decides whether Ok is enabled.
 * Structural changes alter the copy and the index first and then rebuild the list, which reselects
 * the row and so reloads the form. The model is written only in accept(), so cancelling just drops
 * the copy.
 */
#include "views/conceptparametersdialog.h"

#include "model/conceptparameters.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Neither class here has the Q_OBJECT macro, so the translation context is given by hand. It must
// match the context in the QT_TRANSLATE_NOOP entries below, or the type names would not be found.
QString tr(const char* text)
{
    return QCoreApplication::translate("ConceptParametersDialog", text);
}

// The placeholder is for display only: the parameter's name stays empty, and validate() and
// accept() still see it as unnamed.
QString itemText(const ConceptParameter& parameter)
{
    return parameter.name().isEmpty() ? QStringLiteral("<unnamed>") : parameter.name();
}

QString stringValue(const QJsonObject& attributes, const QString& key)
{
    // A number or other non-string value shows as an empty field. It survives in the attributes
    // until the user edits that very field.
    const QJsonValue value = attributes.value(key);
    return value.isString() ? value.toString() : QString();
}

// The text as a JSON object; false for empty text, invalid JSON or JSON of another kind.
bool parseObject(const QString& text, QJsonObject* object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    // Callers that only want to know whether the text is valid, such as validate(), pass null.
    if (object)
        *object = document.object();
    return true;
}

// The macro only marks the strings for translation and leaves them as they are, so the array holds
// the names to store and tr() is applied when the box is filled.
const char* const typeNames[] = {
    QT_TRANSLATE_NOOP("ConceptParametersDialog", "String"), QT_TRANSLATE_NOOP("ConceptParametersDialog", "int"),
    QT_TRANSLATE_NOOP("ConceptParametersDialog", "double"), QT_TRANSLATE_NOOP("ConceptParametersDialog", "DateTime")};

QPushButton* makeButton(QDialog* dialog, const QString& text, const QString& name, int minimumWidth)
{
    auto* button = new QPushButton(text, dialog);
    button->setObjectName(name);
    button->setMinimumWidth(minimumWidth);
    return button;
}

} // namespace

void Ui_ConceptParametersDialog::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("ConceptParametersDialog"));
    dialog->resize(560, 315);
    dialog->setWindowTitle(tr("Translation ID parameters"));

    auto* verticalLayout_2 = new QVBoxLayout(dialog);
    // The title keeps its %1 here; the dialog's constructor reads the text back and fills in the
    // name.
    titleLabel = new QLabel(tr("<b>Parameters of \"%1\"</b>"), dialog);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    verticalLayout_2->addWidget(titleLabel);

    auto* verticalLayout = new QVBoxLayout;
    verticalLayout->setSpacing(6);
    auto* horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setSpacing(30);
    paramList = new QListWidget(dialog);
    paramList->setObjectName(QStringLiteral("paramList"));
    paramList->setMaximumWidth(200);
    horizontalLayout_2->addWidget(paramList);
    // The fields take the extra width, while the list stays at 200 pixels or less.
    horizontalLayout_2->addLayout(setupFields(dialog), 100);
    verticalLayout->addLayout(horizontalLayout_2);
    verticalLayout->addLayout(setupListButtons(dialog));
    verticalLayout_2->addLayout(verticalLayout);
    verticalLayout_2->addLayout(setupFooter(dialog));

    // The footer has created both buttons by now, so these connections and the tab order must come
    // after the setup calls.
    QObject::connect(cancelButton, &QPushButton::clicked, dialog, &QDialog::reject);
    // accept() is virtual, so this reaches the override that stores the working copy.
    QObject::connect(okButton, &QPushButton::clicked, dialog, &QDialog::accept);
    setupTabOrder();
}

QGridLayout* Ui_ConceptParametersDialog::setupFields(QDialog* dialog)
{
    auto* gridLayout = new QGridLayout;
    gridLayout->setSpacing(10);
    auto addRow = [&](int row, const char* labelText, const QString& labelName, QWidget* field) {
        auto* label = new QLabel(tr(labelText), dialog);
        label->setObjectName(labelName);
        gridLayout->addWidget(label, row, 0);
        gridLayout->addWidget(field, row, 1);
    };
    nameEdit = new QLineEdit(dialog);
    nameEdit->setObjectName(QStringLiteral("nameEdit"));
    addRow(0, "Name:", QStringLiteral("label"), nameEdit);
    descriptionEdit = new QLineEdit(dialog);
    descriptionEdit->setObjectName(QStringLiteral("descriptionEdit"));
    addRow(1, "Description:", QStringLiteral("label_2"), descriptionEdit);
    typeEdit = new QComboBox(dialog);
    typeEdit->setObjectName(QStringLiteral("typeEdit"));
    // Editable, so types outside the list can be typed in. The empty first item means "no type",
    // which is why other methods treat only an index above 0 as a known type.
    typeEdit->setEditable(true);
    typeEdit->addItem(QString(), QString());
    // The item data keeps the untranslated name, which is what gets stored.
    for (const char* name : typeNames)
        typeEdit->addItem(tr(name), QString::fromLatin1(name));
    addRow(2, "Type:", QStringLiteral("label_3"), typeEdit);
    formatEdit = new QLineEdit(dialog);
    formatEdit->setObjectName(QStringLiteral("formatEdit"));
    addRow(3, "Format:", QStringLiteral("label_4"), formatEdit);
    formatParamsEdit = new QLineEdit(dialog);
    formatParamsEdit->setObjectName(QStringLiteral("formatParamsEdit"));
    addRow(4, "Format params:", QStringLiteral("label_6"), formatParamsEdit);
    exampleEdit = new QLineEdit(dialog);
    exampleEdit->setObjectName(QStringLiteral("exampleEdit"));
    addRow(5, "Example:", QStringLiteral("label_7"), exampleEdit);
    return gridLayout;
}

QHBoxLayout* Ui_ConceptParametersDialog::setupListButtons(QDialog* dialog)
{
    auto* horizontalLayout = new QHBoxLayout;
    horizontalLayout->setSpacing(6);
    addButton = makeButton(dialog, QStringLiteral("+"), QStringLiteral("addButton"), 45);
    removeButton = makeButton(dialog, QStringLiteral("\u2212"), QStringLiteral("removeButton"), 45);
    upButton = makeButton(dialog, QStringLiteral("\u2B06\uFE0E"), QStringLiteral("upButton"), 45);
    downButton = makeButton(dialog, QStringLiteral("\u2B07\uFE0E"), QStringLiteral("downButton"), 45);
    horizontalLayout->addWidget(addButton);
    horizontalLayout->addWidget(removeButton);
    horizontalLayout->addWidget(upButton);
    horizontalLayout->addWidget(downButton);
    horizontalLayout->addStretch();
    return horizontalLayout;
}

QHBoxLayout* Ui_ConceptParametersDialog::setupFooter(QDialog* dialog)
{
    auto* horizontalLayout_3 = new QHBoxLayout;
    errorLabel = new QLabel(tr("Error message."), dialog);
    errorLabel->setObjectName(QStringLiteral("errorLabel"));
    errorLabel->setStyleSheet(QStringLiteral("color: red"));
    horizontalLayout_3->addWidget(errorLabel, 100);
    cancelButton = makeButton(dialog, tr("Cancel"), QStringLiteral("cancelButton"), 80);
    okButton = makeButton(dialog, tr("Ok"), QStringLiteral("okButton"), 80);
    okButton->setAutoDefault(false);
    // Enter presses Ok unless another auto-default button has the focus.
    okButton->setDefault(true);
    horizontalLayout_3->addWidget(cancelButton);
    horizontalLayout_3->addWidget(okButton);
    return horizontalLayout_3;
}

// Each call places the second widget right after the first, so the pairs form one chain and have
// to stay in this sequence.
void Ui_ConceptParametersDialog::setupTabOrder()
{
    QWidget::setTabOrder(paramList, addButton);
    QWidget::setTabOrder(addButton, removeButton);
    QWidget::setTabOrder(removeButton, nameEdit);
    QWidget::setTabOrder(nameEdit, descriptionEdit);
    QWidget::setTabOrder(descriptionEdit, typeEdit);
    QWidget::setTabOrder(typeEdit, formatEdit);
    QWidget::setTabOrder(formatEdit, formatParamsEdit);
    QWidget::setTabOrder(formatParamsEdit, exampleEdit);
    QWidget::setTabOrder(exampleEdit, cancelButton);
    QWidget::setTabOrder(cancelButton, okButton);
}

// The parameters are dereferenced at once and must not be null; they also have to live until
// accept() writes to them. The signals are connected before the first refreshList(), because
// selecting the first row is what sets the state of the up and down buttons.
ConceptParametersDialog::ConceptParametersDialog(QWidget* parent, ConceptParameters* parameters, const QString& name)
    : QDialog(parent, Qt::Sheet)
    , m_property(parameters)
    , m_parameters(parameters->parameters())
{
    m_ui.setupUi(this);
    // The name goes into rich text.
    m_ui.titleLabel->setText(m_ui.titleLabel->text().arg(name.toHtmlEscaped()));

    connect(m_ui.paramList, &QListWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
    connect(m_ui.addButton, &QPushButton::clicked, this, [this] { addParameter(); });
    connect(m_ui.removeButton, &QPushButton::clicked, this, [this] { removeParameter(); });
    connect(m_ui.upButton, &QPushButton::clicked, this, [this] { moveUp(); });
    connect(m_ui.downButton, &QPushButton::clicked, this, [this] { moveDown(); });
    // textEdited reports only the user's typing, so filling the line edits from loadForm() does
    // not store anything.
    connect(m_ui.nameEdit, &QLineEdit::textEdited, this, [this] { storeForm(NameField); });
    connect(m_ui.descriptionEdit, &QLineEdit::textEdited, this, [this] { storeForm(DescriptionField); });
    connect(m_ui.exampleEdit, &QLineEdit::textEdited, this, [this] { storeForm(ExampleField); });
    connect(m_ui.formatEdit, &QLineEdit::textEdited, this, [this] { storeForm(FormatField); });
    connect(m_ui.formatParamsEdit, &QLineEdit::textEdited, this, [this] { storeForm(FormatParamsField); });
    // This signal also fires when the text is set by code, so loadForm() needs m_updating to keep
    // storeForm() from writing half-loaded values back.
    connect(m_ui.typeEdit, &QComboBox::currentTextChanged, this, [this] { storeForm(TypeField); });

    m_current = m_parameters.isEmpty() ? -1 : 0;
    refreshList();
    loadForm();
    validate();
}

ConceptParametersDialog::~ConceptParametersDialog() = default;

// Rebuilds the rows from the working copy and selects the current one again. Callers set m_current
// beforehand; selecting the row then runs onSelectionChanged(), which reloads the form and
// validates.
void ConceptParametersDialog::refreshList()
{
    // Read before the list is cleared and limited to the last row; an empty list gives -1.
    const int row = std::min(m_current, int(m_parameters.size()) - 1);
    {
        // Clearing the list must not move the current index before it is restored.
        const QSignalBlocker blocker(m_ui.paramList);
        m_ui.paramList->clear();
        for (const ConceptParameter& parameter : std::as_const(m_parameters))
            m_ui.paramList->addItem(itemText(parameter));
    }
    m_ui.paramList->setCurrentRow(row);
    // Setting row -1 on a freshly cleared list changes no selection and sends no signal, so the
    // form is emptied and disabled by a direct call.
    if (row < 0)
        onSelectionChanged();
    m_ui.removeButton->setEnabled(!m_parameters.isEmpty());
}

void ConceptParametersDialog::onSelectionChanged()
{
    const QList<QListWidgetItem*> selected = m_ui.paramList->selectedItems();
    // The widget's selection decides the current index, and losing the selection makes it -1.
    m_current = selected.isEmpty() ? -1 : m_ui.paramList->row(selected.first());
    m_ui.upButton->setEnabled(m_current > 0);
    // With three parameters, index 0 enables only "down", 1 enables both and 2 only "up". The test
    // for -1 is needed because -1 is also less than size - 1 once there is a parameter.
    m_ui.downButton->setEnabled(m_current != -1 && m_current < m_parameters.size() - 1);
    loadForm();
    validate();
}

void ConceptParametersDialog::loadForm()
{
    // Stays set until the end of the method, so that changes to the type box are not taken for
    // user input.
    m_updating = true;
    if (!hasCurrent()) {
        m_ui.nameEdit->clear();
        m_ui.descriptionEdit->clear();
        m_ui.exampleEdit->clear();
        m_ui.formatEdit->clear();
        m_ui.formatParamsEdit->clear();
        m_ui.typeEdit->setEditText(QString());
    } else {
        const ConceptParameter& parameter = m_parameters.at(m_current);
        const QJsonObject attributes = parameter.attributes();
        m_ui.nameEdit->setText(parameter.name());
        m_ui.descriptionEdit->setText(stringValue(attributes, QStringLiteral("description")));
        const QString type = stringValue(attributes, QStringLiteral("type"));
        const int typeIndex = type.isEmpty() ? -1 : m_ui.typeEdit->findData(type);
        // A known type is shown by its translated label, any other text as it is stored. Setting
        // the edit text does not move the box's current index, which storeForm() has to allow for.
        m_ui.typeEdit->setEditText(typeIndex > 0 ? m_ui.typeEdit->itemText(typeIndex) : type);
        m_ui.exampleEdit->setText(stringValue(attributes, QStringLiteral("example")));
        m_ui.formatEdit->setText(stringValue(attributes, QStringLiteral("format")));
        // Anything but a non-empty object leaves the field blank. Compact output keeps the JSON on
        // one line, as a line edit needs.
        const QJsonValue options = attributes.value(QStringLiteral("optionalParameters"));
        if (options.isObject() && !options.toObject().isEmpty())
            m_ui.formatParamsEdit->setText(
                QString::fromUtf8(QJsonDocument(options.toObject()).toJson(QJsonDocument::Compact)));
        else
            m_ui.formatParamsEdit->clear();
    }
    const bool enabled = hasCurrent();
    for (QWidget* field : {static_cast<QWidget*>(m_ui.nameEdit), static_cast<QWidget*>(m_ui.descriptionEdit),
                           static_cast<QWidget*>(m_ui.typeEdit), static_cast<QWidget*>(m_ui.formatEdit),
                           static_cast<QWidget*>(m_ui.formatParamsEdit), static_cast<QWidget*>(m_ui.exampleEdit)})
        field->setEnabled(enabled);
    m_updating = false;
}

// Writes one edited field to the current parameter. Name and attributes are copied, changed and
// put back as a new ConceptParameter, after which the row text and the error state are brought up
// to date.
void ConceptParametersDialog::storeForm(Field field)
{
    if (m_updating || !hasCurrent())
        return;
    const ConceptParameter& current = m_parameters.at(m_current);
    QJsonObject attributes = current.attributes();
    QString name = current.name();
    // Only the attribute of the edited field is rewritten: other keys, and values that are
    // not strings, stay as they are.
    auto setText = [&attributes](const QString& key, const QString& text) {
        // Clearing a field removes its key, so no empty strings are stored.
        if (text.isEmpty())
            attributes.remove(key);
        else
            attributes.insert(key, text);
    };
    switch (field) {
    case NameField:
        name = m_ui.nameEdit->text();
        break;
    case DescriptionField:
        setText(QStringLiteral("description"), m_ui.descriptionEdit->text());
        break;
    case TypeField: {
        const QString text = m_ui.typeEdit->currentText();
        // The index may still point at an item chosen earlier. If "int" (index 2) was chosen and
        // the text is now "int64", the texts differ and "int64" is stored as typed.
        const int index = m_ui.typeEdit->currentIndex();
        // A chosen item is stored under its untranslated name.
        const bool chosen = index > 0 && m_ui.typeEdit->itemText(index) == text;
        setText(QStringLiteral("type"), chosen ? m_ui.typeEdit->itemData(index).toString() : text);
        break;
    }
    case ExampleField:
        setText(QStringLiteral("example"), m_ui.exampleEdit->text());
        break;
    case FormatField:
        setText(QStringLiteral("format"), m_ui.formatEdit->text());
        break;
    case FormatParamsField: {
        QJsonObject object;
        const QString text = m_ui.formatParamsEdit->text();
        // Text that is not a JSON object removes the key from the copy; while it stands in the
        // field, validate() keeps Ok disabled.
        if (!text.isEmpty() && parseObject(text, &object))
            attributes.insert(QStringLiteral("optionalParameters"), object);
        else
            attributes.remove(QStringLiteral("optionalParameters"));
        break;
    }
    }
    m_parameters[m_current] = ConceptParameter(name, attributes);
    updateCurrentItem();
    validate();
}

// Changes the row's text in place. A full refreshList() would reload the form and move the cursor
// while the user types.
void ConceptParametersDialog::updateCurrentItem()
{
    if (QListWidgetItem* item = m_ui.paramList->item(m_current))
        item->setText(itemText(m_parameters.at(m_current)));
}

// Goes through the parameters in order and stops at the first error. For the names "a", "b", "a"
// the third one is reported as a duplicate of the first. An empty list is valid.
void ConceptParametersDialog::validate()
{
    QString error;
    QStringList names;
    for (int i = 0; i < m_parameters.size() && error.isEmpty(); ++i) {
        const QString name = m_parameters.at(i).name();
        if (name.isEmpty()) {
            // The exemption holds only for the current row and is used up here, so Ok can be
            // enabled with one unnamed entry, which accept() then drops. The next validation
            // reports the name if it is still empty.
            if (i == m_current && m_newParameter) {
                // A freshly added parameter is spared this error once.
                m_newParameter = false;
            } else {
                error = QStringLiteral("Empty parameter name.");
                break;
            }
        }
        if (names.contains(name)) {
            error = QStringLiteral("Duplicate parameter name '%1'.").arg(name);
            break;
        }
        // This is the text in the form, not the stored value of parameter i, so the outcome is the
        // same for each row. It is checked after the first row's name and thus reported before
        // errors in later rows.
        const QString paramsText = m_ui.formatParamsEdit->text();
        if (!paramsText.trimmed().isEmpty() && !parseObject(paramsText, nullptr)) {
            error = QStringLiteral("Format parameters must be JSON object.");
            break;
        }
        names << name;
    }
    m_ui.errorLabel->setText(error);
    m_ui.okButton->setEnabled(error.isEmpty());
}

void ConceptParametersDialog::addParameter()
{
    m_parameters.append(ConceptParameter(QString(), QJsonObject()));
    // Must be set before refreshList(), whose validation uses it up. Another validate() call in
    // this method would show the error for the empty name at once.
    m_newParameter = true;
    m_current = int(m_parameters.size()) - 1;
    refreshList();
    m_ui.nameEdit->setFocus(Qt::OtherFocusReason);
}

void ConceptParametersDialog::removeParameter()
{
    if (!hasCurrent())
        return;
    m_parameters.removeAt(m_current);
    // The next parameter moves into the freed place, so the index changes only when the last one
    // was removed: of three, removing index 2 selects 1. Removing the sole parameter gives -1,
    // meaning none.
    if (m_current == m_parameters.size())
        --m_current;
    refreshList();
    validate();
}

void ConceptParametersDialog::moveUp()
{
    if (m_current <= 0 || !hasCurrent())
        return;
    m_parameters.swapItemsAt(m_current, m_current - 1);
    // The index follows the moved parameter, so it stays selected and repeated clicks carry it
    // further up.
    --m_current;
    refreshList();
}

void ConceptParametersDialog::moveDown()
{
    // The last parameter has nothing below it to swap with, and -1 means nothing is selected.
    if (m_current == -1 || m_current >= m_parameters.size() - 1)
        return;
    m_parameters.swapItemsAt(m_current, m_current + 1);
    ++m_current;
    refreshList();
}

void ConceptParametersDialog::removeUnnamedParameters()
{
    // remove_if keeps the order of the named parameters, and erase cuts off the leftover tail.
    m_parameters.erase(std::remove_if(m_parameters.begin(), m_parameters.end(),
                                      [](const ConceptParameter& p) { return p.name().isEmpty(); }),
                       m_parameters.end());
}

void ConceptParametersDialog::accept()
{
    // Has to come before storing, since a just added parameter may still be unnamed while Ok is
    // enabled. List and form are not refreshed, as the dialog closes right after.
    removeUnnamedParameters();
    m_property->setParameters(m_parameters, QStringLiteral("Change translation ID parameters"));
    QDialog::accept();
}
