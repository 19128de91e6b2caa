/*
 * Declares the widgets that present one translation ID for editing: a header, a comment field and
 * a grid of text rows, brought together by EditConceptTranslationsWidget. The project is held by
 * shared pointer, while the ID, its comment property and its translations are plain pointers that
 * do not keep their targets alive. The two Observer classes can learn of a target's end through
 * observableDestroyed(); the header has no such callback and has to be told. Focus news travels
 * outwards, from a row through the forwarding slot to a signal that also names the ID.
 */
#pragma once

#include "core/observer.h"

#include <QSharedPointer>
#include <QWidget>

class ConceptNode;
class EditSingleTranslationWidget;
class ElidedLabel;
class Project;
class PropertyString;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class ResizingTextEdit;
class TextEditTools;
class Translation;

// The moc output needs the complete types behind the pointers in signal and slot signatures, such
// as ConceptNode and Translation. These macros include the headers there, so this header can keep
// to forward declarations.
Q_MOC_INCLUDE("model/conceptnode.h")
Q_MOC_INCLUDE("model/translation.h")
Q_MOC_INCLUDE("model/treenode.h")

/// The ID's title with its plural label, description and buttons (parameters, comment).
class EditConceptHeader : public QWidget
{
    Q_OBJECT

public:
    EditConceptHeader(QWidget* parent, const QSharedPointer<Project>& project);
    ~EditConceptHeader() override;

    void setConcept(ConceptNode* node);
    ConceptNode* conceptNode() const { return m_concept; }
    void editParameters();
    /// The bound ID gone: the header keeps its texts and forgets the pointer.
    void forgetConcept() { m_concept = nullptr; }

    QLabel* titleLabel() const { return m_title; }
    ElidedLabel* pluralLabel() const { return m_plural; }
    ElidedLabel* descriptionLabel() const { return m_description; }

signals:
    void editCommentClicked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* addButton(const QString& iconPath, const QString& toolTip, std::function<void()> handler);
    void updateWordWrap(bool reset);
    void showContextMenu(const QPoint& position);

    QHBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_buttonLayout = nullptr;
    QLabel* m_title = nullptr;
    ElidedLabel* m_plural = nullptr;
    ElidedLabel* m_description = nullptr;
    QSharedPointer<Project> m_project;
    // The header is no Observer, so whoever binds it must call forgetConcept() when the node goes
    // away, or this pointer is left dangling.
    ConceptNode* m_concept = nullptr;
    bool m_embeddedSourceTexts = false;
};

/// The ID's comment: hidden while empty and unfocused, edited as undoable "change comment".
class EditCommentWidget : public QWidget, public Observer
{
    Q_OBJECT

public:
    explicit EditCommentWidget(QWidget* parent);
    ~EditCommentWidget() override;

    void setCommentProperty(PropertyString* property);
    PropertyString* commentProperty() const { return m_property; }
    void setReadOnly(bool readOnly);
    ResizingTextEdit* textEdit() const { return m_edit; }

    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;

public slots:
    void showWidget();
    void textChanged();
    void updateVisibility();

protected:
    // Returning true swallows the event, so anything the watched object must still handle itself
    // has to return false.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PropertyString* m_property = nullptr;
    ResizingTextEdit* m_edit = nullptr;
    double m_defaultMargin = 0;
};

/// One translation ID in the translation editor: separator, header, comment and one row per
/// shown translation (the source language first, then by language code).
class EditConceptTranslationsWidget : public QWidget, public Observer
{
    Q_OBJECT

public:
    EditConceptTranslationsWidget(QWidget* parent, const QSharedPointer<Project>& project, TextEditTools* tools);
    ~EditConceptTranslationsWidget() override;

    void setConcept(ConceptNode* node, const QString& sourceLanguage, bool sourceReadOnly,
                    const QStringList& visibleLanguages);
    ConceptNode* conceptNode() const { return m_concept; }
    void setVisibleLanguages(const QStringList& languages);
    void setSeparatorVisible(bool visible);
    void focusTranslation(Translation* translation);
    void showSearchMatch(Translation* translation, int position, int length);

    QList<Translation*> orderedTranslations() const;
    // This is the widget's own list and not a copy, so don't add rows while looping over it. A row
    // can exist and be hidden; ask its isShown().
    const QList<EditSingleTranslationWidget*>& rows() const { return m_rows; }
    EditConceptHeader* header() const { return m_header; }
    EditCommentWidget* commentEditor() const { return m_comment; }
    QFrame* separator() const { return m_separator; }

    void observableChanged(Observable* observable) override;
    void observableDestroyed(Observable* observable) override;

signals:
    void widgetFocusChanged(ConceptNode* node, Translation* translation, int cursorPosition, int anchorPosition);

public slots:
    // Takes the arguments of EditSingleTranslationWidget::widgetFocusChanged, where the
    // translation is null when the focus has left the edit.
    void forwardWidgetFocusChange(Translation* translation, int cursorPosition, int anchorPosition);

private:
    void observeConcept(bool observe);
    void updateTranslations();
    // A new row puts itself below the existing ones in the grid and stays there. The order on
    // screen therefore depends on which translation each row is bound to, not on moving rows.
    void ensureTranslationWidgets(int count);
    EditSingleTranslationWidget* shownRowFor(Translation* translation) const;

    QSharedPointer<Project> m_project;
    ConceptNode* m_concept = nullptr;
    QString m_sourceLanguage;
    bool m_sourceReadOnly = false;
    // The rows find this grid through their parent's layout() and assert that it is a QGridLayout,
    // so it must be installed before the first row is made.
    QGridLayout* m_grid = nullptr;
    EditCommentWidget* m_comment = nullptr;
    QList<EditSingleTranslationWidget*> m_rows;
    QFrame* m_separator = nullptr;
    QStringList m_visibleLanguages;
    TextEditTools* m_tools = nullptr;
    EditConceptHeader* m_header = nullptr;
};
